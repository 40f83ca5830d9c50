/*
 * Keeps the target-language codes in the languages keyed file. languageCodeOf derives a code from
 * a chosen file's name; languageExists and addLanguage look a code up or add it through the unique
 * key, holding the file in use for the call. LanguageList browses the codes, adds them through
 * LanguageForm, refuses changes and deletes a code only if no project refers to it. In select mode
 * a Select press or a double-click picks a code for the caller. LanguageForm takes a typed code or
 * one derived from a chosen file and adds it on OK.
 */
#include "authoring/projects/languages.h"

#include "authoring/records/record_saving.h"
#include "platform/dospath.h"
#include "ui/ui.h"
#include "store/messages.h"
#include "store/project_layouts.h"
#include "store/referential.h"

namespace vorn::authoring {

namespace prj = store::prj;
namespace tgt = store::tgt;

std::string languageCodeOf(std::string_view chosenPath) {
    // Only the file name: a dot in a folder name must not give the code.
    std::string_view name = chosenPath.substr(platform::dos::fileNameStart(chosenPath));
    // Only the first dot counts: "kvid.a.b" gives "A.B".
    std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return {};
    // The code is at most three characters and fewer if the name ends sooner: "kvid.de" gives
    // "DE", and "kvid." gives an empty code.
    std::string code(name.substr(dot + 1, 3));
    while (!code.empty() && code.back() == ' ') code.pop_back();
    // Only the ASCII letters a to z are raised; digits and other characters stay as they are.
    for (char& c : code)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return code;
}

// Clears the record buffer, sets the code as the key value and reads by the unique key. The result
// is true only when that read ends without error.
bool languageExists(Workspace& workspace, std::string_view code) {
    store::KeyedFile& languages = workspace.languages();
    store::FileUse use(languages);
    languages.clear();
    languages.record().setText(tgt::TLANG, code);
    return languages.get(tgt::TLUNIQ) == store::Error::None;
}

// Builds the record from the code alone and returns true only when addRecord reports Saved.
bool addLanguage(Workspace& workspace, std::string_view code) {
    store::KeyedFile& languages = workspace.languages();
    store::FileUse use(languages);
    languages.clear();
    languages.record().setText(tgt::TLANG, code);
    return addRecord(languages) == SaveOutcome::Saved;
}

// One column, the code, with the list sorted on it.
LanguageList::LanguageList(Workspace& workspace, bool selectMode)
    : BrowseList("Plug In Languages", "VORN2 Language Support", workspace.languages(), tgt::TLUNIQ,
                 {{"Targets", tgt::TLANG}}, tgt::TLANG, selectMode),
      workspace_(workspace),
      languages_(workspace.languages()),
      projects_(workspace.projects()) {
    add(ui::labelItem("group", "Language Support"));
    addEditingButtons();  // Select picks a language only for a caller that asked for one
    add(ui::cancelButtonItem("close", "Close"));
    addHelpButton("help", "Help", "Plug In Languages");
    refresh();
}

// "list" is the double-click. In select mode it picks, so this test must come before the plain
// "list" test, which sends a double-click to onChange and so refuses it.
ui::Dialog::Reaction LanguageList::onPress(const DialogItem& button) {
    if (button.key == "add") return onAdd();
    if (button.key == "change") return onChange();
    if (button.key == "delete") return onDelete();
    if (button.key == "select" || (button.key == "list" && selectMode())) return pick();
    if (button.key == "list") return onChange();
    return BrowseList::onPress(button);
}

ui::Dialog::Reaction LanguageList::onAdd() {
    LanguageForm form(workspace_);
    ui::host().run(form);
    refresh();
    return Reaction::Stay;
}

ui::Dialog::Reaction LanguageList::onChange() {
    ui::message("Invalid Request", kChangesNotAllowed);
    return Reaction::Stay;
}

// The delete runs only if no project record holds the code in its language field. Only a Failed
// result gets a message here, built from the error's description and the file's label. The list is
// refreshed whatever the result.
ui::Dialog::Reaction LanguageList::onDelete() {
    if (!readHighlighted()) return Reaction::Stay;
    store::Error error = store::Error::None;
    store::DeleteResult result =
        store::deleteUnlessReferenced(file(), tgt::TLANG, {workspace_.projects(), prj::LANGKEY, prj::TLANG}, error);
    if (result == store::DeleteResult::Failed)
        ui::host().message(store::messages::deleteOperationError(store::describe(error), file().label()));
    refresh();
    return Reaction::Stay;
}

// The languages buffer is cleared and loaded so the form opens with an empty code of up to three
// characters.
LanguageForm::LanguageForm(Workspace& workspace)
    : RecordForm("Plug In Languages", "Target Language Will Be Added", store::tgtlangsLayout()), workspace_(workspace) {
    addField(ui::editItem("language", "Target Language:", {}, 3), tgt::TLANG);
    add(ui::buttonItem("choose", "..."));
    add(ui::defaultButtonItem("ok", "OK"));
    add(ui::cancelButtonItem("cancel", "Cancel"));
    addHelpButton("help", "Help", "Plug In Languages");
    workspace_.languages().clear();
    load(workspace_.languages().record());
}

ui::Dialog::Reaction LanguageForm::onPress(const DialogItem& button) {
    if (button.key == "choose") return choose();
    if (button.key == "ok") return ok();
    return RecordForm::onPress(button);
}

// The home is made current again whether or not a file was chosen. A cancel blanks the code and
// closes the form without adding anything, while a chosen file fills in the derived code and
// leaves the form open.
ui::Dialog::Reaction LanguageForm::choose() {
    ui::FileRequest request;
    request.title = "Select Language To Add";
    request.filter = "Language Files|KVID.*";
    request.initialDir = workspace_.homeDos();
    std::optional<std::string> chosen = ui::host().chooseFile(request);
    workspace_.makeHomeCurrent();
    if (!chosen) {
        item("language")->value.clear();
        return Reaction::Close;
    }
    item("language")->value = languageCodeOf(*chosen);
    return Reaction::Stay;
}

// The form's fields are stored into a cleared buffer and added. Any other outcome than Saved keeps
// the form open.
ui::Dialog::Reaction LanguageForm::ok() {
    store::KeyedFile& languages = workspace_.languages();
    store::FileUse use(languages);
    languages.clear();
    store(languages.record());
    return addRecord(languages) == SaveOutcome::Saved ? Reaction::Close : Reaction::Stay;
}

}  // namespace vorn::authoring
