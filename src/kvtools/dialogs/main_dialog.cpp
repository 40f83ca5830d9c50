/*
 * Builds the main tool menu: each row of the button table becomes a grouped button on the
 * "PLNMAIN" form, and a press is mapped by its key to a new tool dialog that the host runs, after
 * which the menu stays open. A key in the table with no branch in toolDialog yields nullptr, so
 * its button does nothing; only "exit" closes the menu.
 */
#include "kvtools/dialogs/main_dialog.h"

#include <memory>

#include "kvtools/dialogs/file_tool_dialogs.h"
#include "kvtools/dialogs/zip_dialogs.h"
#include "unzip/join_sfx.h"

namespace vorn::kvtools::dialogs {

namespace {

using namespace ui;
namespace fs = std::filesystem;

// One menu button: the item key toolDialog dispatches on, its label, and the group it is added to.
struct ToolButton {
    const char* key;
    const char* label;
    const char* group;
};

constexpr const char* kZipGroup = "Zip - with long file name support";
constexpr const char* kInternetGroup = "Internet";
constexpr const char* kUtilitiesGroup = "Utilities";

constexpr ToolButton kToolButtons[] = {
    {"NEWZIP", "&Zip create", kZipGroup},
    {"ADDZIP", "&File add", kZipGroup},
    {"DELZIP", "&Comp del", kZipGroup},
    {"UNZIPPER", "&Unzip", kZipGroup},
    {"LISTZIP", "&List", kZipGroup},
    {"SENDZIP", "&Transfer", kZipGroup},
    {"CRSFX", "Sf&x", kZipGroup},
    {"UUE", "&Encode", kInternetGroup},
    {"UUD", "&Decode", kInternetGroup},
    {"MIME", "&Mime64", kInternetGroup},
    {"SPLITFILE", "&Split", kUtilitiesGroup},
    {"REBUILD", "&Build", kUtilitiesGroup},
    {"APAT", "&Patch", kUtilitiesGroup},
    {"ABOUTPLN", "&About", kUtilitiesGroup},
};

// The zip dialogs that need a start directory get the process's current directory, read anew on
// each call; only the self-extractor dialog gets the tool directory, where its stubs lie.
std::unique_ptr<Dialog> toolDialog(std::string_view key, const fs::path& toolDirectory) {
    const fs::path here = fs::current_path();
    if (key == "NEWZIP") return std::make_unique<NewZipDialog>(here);
    if (key == "ADDZIP") return std::make_unique<AddZipDialog>(here);
    if (key == "DELZIP") return std::make_unique<DelZipDialog>();
    if (key == "UNZIPPER") return std::make_unique<UnzipperDialog>(here);
    if (key == "LISTZIP") return std::make_unique<ListZipDialog>();
    if (key == "SENDZIP") return std::make_unique<SendZipDialog>();
    if (key == "CRSFX") return std::make_unique<unzip::CreateSfxDialog>(unzip::StubFamily::Plain, toolDirectory);
    if (key == "UUE") return std::make_unique<UueDialog>();
    if (key == "UUD") return std::make_unique<UudDialog>();
    if (key == "MIME") return std::make_unique<MimeDialog>();
    if (key == "SPLITFILE") return std::make_unique<SplitFileDialog>();
    if (key == "REBUILD") return std::make_unique<RebuildDialog>();
    if (key == "APAT") return std::make_unique<ApplyPatchDialog>();
    if (key == "ABOUTPLN") return std::make_unique<AboutDialog>();
    return nullptr;
}

}  // namespace

MainDialog::MainDialog(fs::path toolDirectory)
    : FormModel("PLNMAIN", "Pellane For Win32"), toolDirectory_(std::move(toolDirectory)) {
    // Table order is the order of adding; the exit button comes last and joins the Utilities
    // group.
    for (const ToolButton& button : kToolButtons) add(buttonItem(button.key, button.label)).group = button.group;
    add(cancelButtonItem("exit", "E&xit")).group = kUtilitiesGroup;
}

Dialog::Reaction MainDialog::onPress(const DialogItem& pressed) {
    if (pressed.key == "exit") return Reaction::Close;
    // The dialog lives only for this call, so each press opens the tool afresh.
    if (auto dialog = toolDialog(pressed.key, toolDirectory_)) host().run(*dialog);
    return Reaction::Stay;
}

AboutDialog::AboutDialog() : FormModel("ABOUTPLN", "About PLN") {
    add(labelItem("name", "Pellane For Win32"));
    add(labelItem("version", "Version 1.0"));
    add(defaultButtonItem("ok", "&OK"));
}

}  // namespace vorn::kvtools::dialogs
