/*
 * Lays out the KVMAKE patch dialog and reacts to its buttons. The two choosers fill the latest and
 * older fields, and choosing the older file also proposes a patch name. Create runs createPatch
 * under the dialog's progress display.
 */
#include "patch/make_patch_dialog.h"

#include "patch/create_patch.h"
#include "ui/program.h"

namespace vorn::patch {

namespace {
constexpr const char* kAllFiles = "All files (*.*)|*.*|";
}

MakePatchDialog::MakePatchDialog() : ToolDialog("MAKPAT", "Create A KV Patch") {
    using namespace ui;
    add(buttonItem("select", "1. &Select"));
    add(labelItem("latest", "Latest File:")).captioned = true;
    add(buttonItem("pick", "2. &Pick"));
    add(labelItem("older", "Older File:")).captioned = true;
    add(editItem("patchName", "Patch Name:"));
    add(defaultButtonItem("create", "3. &Create"));
    add(cancelButtonItem("finished", "4. &Finished"));
    add(labelItem("status", ""));
}

void MakePatchDialog::create() {
    // The fields are read once, so the run uses what they held when Create was pressed.
    const std::string older = value("older"), latest = value("latest"), patchName = value("patchName");
    showStatus("status", "");
    std::optional<MakeResult> result;
    runOperation([&](ui::Progress& progress) {
        result =
            createPatch(older, latest, patchName, [&](const std::string& text) { progress.setStatus("status", text); });
    });
    // Left unchanged when the user declined to erase an existing patch.
    if (result) lastResult_ = result;
    // Ends the whole program with status 1 after the out-of-memory box, as createPatch's contract
    // asks.
    if (result == MakeResult::OutOfMemory) ui::endProgram(1);
}

ui::Dialog::Reaction MakePatchDialog::onPress(const ui::DialogItem& pressed) {
    if (pressed.key == "select") {
        // A cancelled chooser leaves the field empty.
        item("latest")->value = chooseExistingFile("Select New File Version", kAllFiles).value_or("");
        showStatus("status", "");
    } else if (pressed.key == "pick") {
        const std::string older = chooseExistingFile("Select Updated File", kAllFiles).value_or("");
        item("older")->value = older;
        item("patchName")->value = older.empty() ? std::string() : defaultPatchName(older);
        showStatus("status", "");
    } else if (pressed.key == "create") {
        create();
    } else if (pressed.key == "finished") {
        return Reaction::Close;
    }
    // Every press other than Finished keeps the dialog open.
    return Reaction::Stay;
}

}  // namespace vorn::patch
