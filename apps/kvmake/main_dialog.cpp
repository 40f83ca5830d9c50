/*
 * Builds KVMAKE's main dialog from four buttons. Each tool button runs its dialog modally through
 * the dialog host, and the main dialog stays open until Exit. The about box is a fixed form of two
 * labels and an OK button.
 */
#include "main_dialog.h"

#include "patch/make_patch_dialog.h"
#include "unzip/join_sfx.h"

namespace vorn::kvmake {

using namespace ui;

MainDialog::MainDialog(std::filesystem::path toolDirectory)
    : FormModel("ALMainDialog", "KV Tools For  Win32"), toolDirectory_(std::move(toolDirectory)) {
    add(buttonItem("sfxi", "&Sfxi"));
    add(buttonItem("patch", "&Patch"));
    add(buttonItem("about", "&About"));
    add(cancelButtonItem("exit", "E&xit"));
}

// Each tool dialog is a local that lives only for its host().run. Exit returns Close, and every
// other key, unknown ones included, returns Stay.
Dialog::Reaction MainDialog::onPress(const DialogItem& pressed) {
    if (pressed.key == "sfxi") {
        unzip::CreateSfxDialog dialog(unzip::StubFamily::InstallerStarting, toolDirectory_);
        host().run(dialog);
    } else if (pressed.key == "patch") {
        patch::MakePatchDialog dialog;
        host().run(dialog);
    } else if (pressed.key == "about") {
        AboutDialog dialog;
        host().run(dialog);
    } else if (pressed.key == "exit") {
        return Reaction::Close;
    }
    return Reaction::Stay;
}

AboutDialog::AboutDialog() : FormModel("ALAboutDialog", "About KV Tools") {
    add(labelItem("name", "KV Tools For Win32"));
    add(labelItem("version", "Version 1.0"));
    add(defaultButtonItem("ok", "OK"));
}

}  // namespace vorn::kvmake
