/*
 * Holds a dialog's item table and implements the Dialog calls over it, with factory functions that
 * build each kind of item. set checks a value against the item's kind, switches off the other
 * radios of its group, stores the value and asks the onSet hook; when the hook refuses, it
 * restores every value. press sends help buttons to the host's help, passes the others to onPress,
 * and remembers the key of a press that closed. Values of multiple lists are entries joined by
 * '\n'.
 */
#include "ui/form_model.h"

#include <algorithm>

namespace vorn::ui {

namespace {

DialogItem make(DialogItem::Kind kind, std::string key, std::string label, std::string value = {}) {
    DialogItem item;
    item.kind = kind;
    item.key = std::move(key);
    item.label = std::move(label);
    item.value = std::move(value);
    return item;
}

const char* onOff(bool on) { return on ? "on" : "off"; }

}  // namespace

// "A\nB" gives {"A","B"}, "A\n" gives {"A"}, "" gives nothing, and "A\n\nB" keeps the empty middle
// entry.
std::vector<std::string> chosenEntries(std::string_view value) {
    std::vector<std::string> chosen;
    while (!value.empty()) {
        const size_t end = value.find('\n');
        chosen.emplace_back(value.substr(0, end));
        if (end == std::string_view::npos) break;
        value.remove_prefix(end + 1);
    }
    return chosen;
}

FormModel::FormModel(std::string id, std::string title) : id_(std::move(id)), title_(std::move(title)) {}

// Returns a copy, so later changes to the form do not show in it.
std::vector<DialogItem> FormModel::items() const { return {items_.begin(), items_.end()}; }

DialogItem& FormModel::add(DialogItem item) {
    // Non-button items without a page join the current page_; buttons keep an empty page.
    if (item.page.empty() && item.kind != DialogItem::Kind::Button) item.page = page_;
    return items_.emplace_back(std::move(item));
}

DialogItem& FormModel::addHelpButton(std::string key, std::string label, std::string topic) {
    // Adding the same key again replaces its topic.
    helpTopics_.insert_or_assign(key, std::move(topic));
    return add(buttonItem(std::move(key), std::move(label)));
}

DialogItem* FormModel::item(std::string_view key) {
    // If keys repeat, the first item with the key wins; nullptr when no item has it.
    auto found = std::find_if(items_.begin(), items_.end(), [&](const DialogItem& i) { return i.key == key; });
    return found == items_.end() ? nullptr : &*found;
}

// The const overload reuses the mutable lookup, which changes nothing.
const DialogItem* FormModel::item(std::string_view key) const { return const_cast<FormModel*>(this)->item(key); }

const std::string& FormModel::value(std::string_view key) const {
    // An unknown key yields a reference to an empty string that outlives the call, so isOn is
    // false for it.
    static const std::string none;
    const DialogItem* found = item(key);
    return found ? found->value : none;
}

bool FormModel::isOn(std::string_view key) const { return value(key) == "on"; }

bool FormModel::set(std::string_view key, std::string_view value) {
    DialogItem* target = item(key);
    if (!target) return false;
    using K = DialogItem::Kind;
    std::string text(value);
    switch (target->kind) {
        case K::Label:
        case K::Button:
        case K::Gauge: return false;
        case K::Check:
        case K::Radio:
            // Case matters here: only "on" and "off" are taken.
            if (text != "on" && text != "off") return false;
            break;
        case K::List:
            // Empty entries are skipped, so "" is accepted for single and multiple lists alike;
            // every other entry must match an entry exactly.
            for (const std::string& chosen : target->multiple ? chosenEntries(text) : std::vector{text})
                if (!chosen.empty() &&
                    std::find(target->entries.begin(), target->entries.end(), chosen) == target->entries.end())
                    return false;
            break;
        case K::Spin:
            // Only digits pass, and the empty text too; the width then cuts the value as it does
            // for an edit field.
            if (text.find_first_not_of("0123456789") != std::string::npos) return false;
            [[fallthrough]];
        case K::Edit:
            if (target->width > 0 && text.size() > static_cast<size_t>(target->width))
                text.resize(static_cast<size_t>(target->width));
            break;
        case K::Combo: break;
    }
    std::vector<std::string> saved;
    // Every value is saved before the radio group is touched, so a refusal can restore the whole
    // table.
    for (const DialogItem& each : items_) saved.push_back(each.value);
    // Switching one radio on first sets every radio of its group off, itself included; setting one
    // off leaves the others as they are.
    if (target->kind == K::Radio && text == "on")
        for (DialogItem& other : items_)
            if (other.kind == K::Radio && other.group == target->group) other.value = onOff(false);
    target->value = std::move(text);
    if (onSet(*target)) return true;
    // When onSet refuses, every value returns, including ones the hook changed. For radios a and b
    // of one group with a on, a refused "b on" leaves a on and b off.
    for (size_t i = 0; i < items_.size(); ++i) items_[i].value = std::move(saved[i]);
    return false;
}

Dialog::Reaction FormModel::press(std::string_view key) {
    const DialogItem* target = item(key);
    if (!target) return Reaction::Stay;
    // A help button only shows its topic; it never reaches onPress and never closes the dialog.
    if (auto help = helpTopics_.find(key); help != helpTopics_.end()) {
        host().showHelp(help->second);
        return Reaction::Stay;
    }
    DialogItem pressedItem = *target;  // the handler may change the table
    Reaction reaction = onPress(pressedItem);
    // Only a press that closes is remembered as pressed_.
    if (reaction == Reaction::Close) pressed_ = pressedItem.key;
    return reaction;
}

Dialog::Reaction FormModel::onPress(const DialogItem& pressed) {
    // Without an override, only the default and cancel buttons close.
    return pressed.isDefault || pressed.isCancel ? Reaction::Close : Reaction::Stay;
}

DialogItem labelItem(std::string key, std::string text) {
    return make(DialogItem::Kind::Label, std::move(key), std::move(text));
}

DialogItem editItem(std::string key, std::string label, std::string value, int width) {
    DialogItem item = make(DialogItem::Kind::Edit, std::move(key), std::move(label), std::move(value));
    item.width = width;
    return item;
}

DialogItem checkItem(std::string key, std::string label, bool on) {
    return make(DialogItem::Kind::Check, std::move(key), std::move(label), onOff(on));
}

DialogItem radioItem(std::string key, std::string label, std::string group, bool on) {
    DialogItem item = make(DialogItem::Kind::Radio, std::move(key), std::move(label), onOff(on));
    item.group = std::move(group);
    return item;
}

DialogItem listItem(std::string key, std::string label, std::vector<std::string> entries, std::string value) {
    DialogItem item = make(DialogItem::Kind::List, std::move(key), std::move(label), std::move(value));
    item.entries = std::move(entries);
    return item;
}

DialogItem multipleListItem(std::string key, std::string label, std::vector<std::string> entries) {
    DialogItem item = listItem(std::move(key), std::move(label), std::move(entries));
    item.multiple = true;
    return item;
}

DialogItem comboItem(std::string key, std::string label, std::vector<std::string> entries, std::string value) {
    DialogItem item = make(DialogItem::Kind::Combo, std::move(key), std::move(label), std::move(value));
    item.entries = std::move(entries);
    return item;
}

// The digit count becomes the field width that set cuts values to.
DialogItem spinItem(std::string key, std::string label, std::string value, int digits) {
    DialogItem item = make(DialogItem::Kind::Spin, std::move(key), std::move(label), std::move(value));
    item.width = digits;
    return item;
}

// A gauge has no label and starts at "0".
DialogItem gaugeItem(std::string key) { return make(DialogItem::Kind::Gauge, std::move(key), {}, "0"); }

DialogItem buttonItem(std::string key, std::string label) {
    return make(DialogItem::Kind::Button, std::move(key), std::move(label));
}

DialogItem defaultButtonItem(std::string key, std::string label) {
    DialogItem item = buttonItem(std::move(key), std::move(label));
    item.isDefault = true;
    return item;
}

DialogItem cancelButtonItem(std::string key, std::string label) {
    DialogItem item = buttonItem(std::move(key), std::move(label));
    item.isCancel = true;
    return item;
}

}  // namespace vorn::ui
