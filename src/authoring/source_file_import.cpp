/*
 * Runs the "Select Directory For Import" window: an entry for the directory, a "..." button that
 * fills it from the platform's directory chooser, and an OK that closes only once the entry is
 * non-empty.
 */
#include "authoring/source_file_import.h"

#include "platform/dospath.h"

namespace vorn::authoring {

namespace dos = platform::dos;
using platform::DialogItem;

namespace {

// Wide enough for any directory MSF:FPATH can hold.
constexpr int kDirectoryWidth = 260;

}  // namespace

ImportDirectoryForm::ImportDirectoryForm() : FormModel("Select Directory For Import", "Select Directory For Import") {
    add(platform::editItem("directory", "Directory", {}, kDirectoryWidth));
    add(platform::buttonItem("browse", "..."));
    add(platform::labelItem("hint", "Use The ... Button For Selection"));
    add(platform::defaultButtonItem("ok", "&OK"));
    add(platform::cancelButtonItem("cancel", "&Cancel"));
}

void ImportDirectoryForm::browse() {
    platform::FileRequest request;
    request.kind = platform::FileRequest::Kind::Directory;
    request.title = "Select Directory For Import";
    // The chooser opens on whatever the entry holds now, whether it was typed or chosen before.
    request.initialDir = value("directory");
    const auto chosen = platform::ui().chooseFile(request);
    if (!chosen) return;
    std::string directory = dos::toDos(dos::resolve(*chosen));
    if (directory.empty() || directory.back() != '\\') directory += '\\';
    set("directory", directory);
}

platform::Dialog::Reaction ImportDirectoryForm::ok() {
    // Only emptiness is tested; typed text is not checked against the disk.
    if (!value("directory").empty()) return Reaction::Close;
    platform::message("Select A Directory To Import", "Select A Directory With The ... Button OR Select Cancel");
    return Reaction::Stay;
}

platform::Dialog::Reaction ImportDirectoryForm::onPress(const DialogItem& button) {
    if (button.key == "browse") {
        browse();
        return Reaction::Stay;
    }
    if (button.key == "ok") return ok();
    // Every other button, Cancel among them, gets the base form's handling.
    return FormModel::onPress(button);
}

}  // namespace vorn::authoring
