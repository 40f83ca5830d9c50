/*
 * Checks proposed names against the project, where form names, control TagIDs and table, menu and
 * dictionary names share one namespace. The object being renamed is excluded by address, not by
 * value, so keeping an unchanged name never conflicts; a null self excludes nothing.
 */
#include "designer/names.h"

#include <algorithm>

namespace vorn::designer {

namespace {

// Only ASCII letters, digits and underscore count.
bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Calls `visit(name, address)` for each form, table, menu and dictionary name.
template <typename Visit>
void forEachName(const CProject& project, Visit visit) {
    // The visitor gets the stored string itself, so callers can compare its address with self;
    // menus without a header add no name.
    for (const auto& form : project.forms.items) visit(form->common.tagId);
    for (const auto& table : project.tables.items) visit(table->name);
    for (const auto& menu : project.menus.items)
        if (menu->header) visit(menu->header->name);
    for (const auto& dict : project.dictionaries.items) visit(dict->name);
}

}  // namespace

bool isIdentifier(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isNameCharacter);
}

TagIdCheck checkTagId(const CProject& project, std::string_view id, const CCtrlData* self) {
    if (!isIdentifier(id)) return TagIdCheck::NotIdentifier;
    bool conflict = false;
    for (const auto& form : project.forms.items) {
        if (&form->common != self && form->common.tagId == id) conflict = true;
        for (const auto& control : form->controls)
            if (&control->common != self && control->common.tagId == id) conflict = true;
    }
    // Form names are met a second time here; comparing addresses with self->tagId keeps a form
    // from conflicting with its own name.
    forEachName(project, [&](const std::string& name) {
        if (name == id && !(self && &name == &self->tagId)) conflict = true;
    });
    return conflict ? TagIdCheck::Conflict : TagIdCheck::Ok;
}

bool nameInUse(const CProject& project, std::string_view name, const std::string* self) {
    bool used = false;
    forEachName(project, [&](const std::string& other) {
        if (&other != self && other == name) used = true;
    });
    return used;
}

std::string checkTabId(const CFormData& form, const Control& self, std::string_view tabId) {
    // Empty is tested first so it gets its own message. TabIDs need only be unique within one
    // form.
    if (tabId.empty()) return kTabIdEmpty;
    if (!isIdentifier(tabId)) return kTabIdNotAlphanumeric;
    for (const auto& control : form.controls)
        if (control.get() != &self && control->tabId == tabId) return kTabIdConflict;
    return {};
}

}  // namespace vorn::designer
