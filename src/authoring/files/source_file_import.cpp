/*
 * Provides the "Select Directory For Import" dialog: a directory entry, a "..." button that opens
 * the host's directory chooser and writes the result back in DOS form ending with a backslash, and
 * OK, which closes only when the entry is not empty. After the host has run the dialog, the caller
 * reads directory() and accepted().
 */
#include "authoring/files/source_file_import.h"

#include "platform/dospath.h"

namespace vorn::authoring {

namespace dos = platform::dos;
using ui::DialogItem;

namespace {

// Wide enough for any directory MSF:FPATH can hold.
constexpr int kDirectoryWidth = 260;

}  // namespace

ImportDirectoryForm::ImportDirectoryForm() : FormModel("Select Directory For Import", "Select Directory For Import") {
    add(ui::editItem("directory", "Directory", {}, kDirectoryWidth));
    add(ui::buttonItem("browse", "..."));
    add(ui::labelItem("hint", "Use The ... Button For Selection"));
    add(ui::defaultButtonItem("ok", "&OK"));
    add(ui::cancelButtonItem("cancel", "&Cancel"));
}

void ImportDirectoryForm::browse() {
    ui::FileRequest request;
    request.kind = ui::FileRequest::Kind::Directory;
    request.title = "Select Directory For Import";
    // The chooser starts from whatever the entry holds; a cancelled chooser leaves the entry
    // unchanged.
    request.initialDir = value("directory");
    const auto chosen = ui::host().chooseFile(request);
    if (!chosen) return;
    std::string directory = dos::toDos(dos::resolve(*chosen));
    // The backslash is added only when missing, so a chosen "C:\SRC" becomes "C:\SRC\".
    if (directory.empty() || directory.back() != '\\') directory += '\\';
    set("directory", directory);
}

ui::Dialog::Reaction ImportDirectoryForm::ok() {
    // Any non-empty text is accepted; it is not checked to exist.
    if (!value("directory").empty()) return Reaction::Close;
    ui::message("Select A Directory To Import", "Select A Directory With The ... Button OR Select Cancel");
    return Reaction::Stay;
}

ui::Dialog::Reaction ImportDirectoryForm::onPress(const DialogItem& button) {
    if (button.key == "browse") {
        browse();
        // The dialog stays open so the chosen directory can be seen before OK.
        return Reaction::Stay;
    }
    if (button.key == "ok") return ok();
    return FormModel::onPress(button);
}

}  // namespace vorn::authoring
