/*
 * Edits the prjconf record buffer of the projects file for one of four actions. The constructor
 * adds the items, prefills the buffer (New) or renames it (Copy), loads it into the form, and then
 * shows, hides or disables items according to the action and the target's row in kTargets. A
 * target radio change passes through onSet to applyTarget, which clears the options of the other
 * kind, sets the installer name and shows the matching items again. OK checks the name and
 * language, saves according to the action, and afterSave makes the project current or copies or
 * removes its three per-project files.
 */
#include "authoring/projects/project_form.h"

#include "authoring/projects/languages.h"
#include "authoring/records/record_saving.h"
#include "platform/files.h"
#include "ui/ui.h"
#include "store/copying.h"
#include "store/location.h"
#include "store/messages.h"
#include "store/project_layouts.h"

#include <array>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <new>

namespace vorn::authoring {

namespace prj = store::prj;

namespace {

// Each row holds the OS, whether it takes the DOS options, the installer name set when the target
// is chosen, and the installer name greyed for it. W32, for example, sets Setup.exe and greys
// Setup16.exe.
constexpr std::array<TargetRules, 4> kTargets{{
    {"DOS", true, "Install.exe", "Setup32.exe"},
    {"W16", false, "Setup.exe", "Setup32.exe"},
    {"W32", false, "Setup.exe", "Setup16.exe"},
    {"OS2", false, "Install.exe", "Setup16.exe"},
}};
// These are the installer radio buttons, whose keys equal their names so that showForTarget can
// compare them with disabledInstaller.
constexpr std::array<std::string_view, 4> kInstallerNames{"Install.exe", "Setup16.exe", "Setup.exe", "Setup32.exe"};
// The DOS options, cleared and hidden for the other targets.
constexpr std::array<std::string_view, 6> kDosOptions{"dirpurge", "patcher",   "rebuilder",
                                                      "unzipper", "configsys", "autoexec"};
// The Windows options, hidden for DOS.
constexpr std::array<std::string_view, 2> kWindowsOptions{"enhanced", "uninstall"};

// New and Copy both add a record, so they share the "Added" title.
std::string_view titleFor(ProjectAction action) {
    switch (action) {
        case ProjectAction::Reconfigure: return "Project will be Changed";
        case ProjectAction::Delete: return "Project will be Deleted";
        default: return "Project will be Added";
    }
}

// Accepts ASCII letters, digits and the listed punctuation only. Dots, spaces and path separators
// are refused.
bool allowedInFileName(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("_-$!#%&{}~^'()@").find(c) != std::string_view::npos;
}

}  // namespace

// The match is exact: "w32" gives null.
const TargetRules* targetRules(std::string_view os) {
    for (const TargetRules& rules : kTargets)
        if (rules.os == os) return &rules;
    return nullptr;
}

// "" is refused, "PROJECT1" is accepted (8 characters), "PROJECT12" is refused (9) and "MY.PRJ" is
// refused for its dot.
bool validProjectName(std::string_view name) {
    if (name.empty() || name.size() > 8) return false;
    for (char c : name)
        if (!allowedInFileName(c)) return false;
    return true;
}

bool checkProjectName(std::string_view name) {
    if (validProjectName(name)) return true;
    ui::message("Invalid Project Name",
                "A project name is 1 to 8 letters, digits or the characters _-$!#%&{}~^'()@, "
                "as the project's file names are made of it.");
    return false;
}

// The items must exist before load can fill them. For Copy the source name is read before the
// buffer's name is overwritten with the new one. The target is taken from the buffer after
// prefilling, so a new project starts as W32.
ProjectForm::ProjectForm(Workspace& workspace, ProjectAction action, std::string copyName)
    : RecordForm("Project Choices", std::string(titleFor(action)), store::prjconfLayout()),
      workspace_(workspace),
      projects_(workspace.projects()),
      languages_(workspace.languages()),
      action_(action) {
    addItems();
    store::Record& record = workspace_.projects().record();
    if (action_ == ProjectAction::New) prefillNew();
    if (action_ == ProjectAction::Copy) {
        sourceProject_ = std::string(record.text(prj::PRJNAME));
        record.setText(prj::PRJNAME, copyName);
    }
    load(record);
    targetOs_ = std::string(record.text(prj::PINSTALLER));
    switch (action_) {
        // A new project shows no target options and calls no showForTarget, so every installer
        // name stays enabled until a target is chosen.
        case ProjectAction::New:
            for (std::string_view key : kDosOptions) showItem(key, false);
            for (std::string_view key : kWindowsOptions) showItem(key, false);
            for (std::string_view key : {"uninstalltext", "files", "shellgroup"}) showItem(key, false);
            break;
        case ProjectAction::Reconfigure:
            // The name cannot be changed, and ok skips its check for Reconfigure.
            enableItem("name", false);
            showForTarget(targetOs_);
            break;
        case ProjectAction::Delete:
        case ProjectAction::Copy:
            // The target's items are shown first and then made read-only, so only buttons and
            // labels stay usable. For Copy the name came from the dialog.
            showForTarget(targetOs_);
            disableAll();
            break;
    }
}

// Each addField binds an item to a record field. The target and installer radio groups are bound
// to their fields as groups.
void ProjectForm::addItems() {
    using namespace ui;
    setPage("Project Choices");
    addField(editItem("name", "Project Name:", {}, 8), prj::PRJNAME).tip = "An 8 letter Name For This Project";
    add(labelItem("targetlabel", "Target OS"));
    add(radioItem("DOS", "DOS", "target")).tip = "For Dos Versions 3.1 and Above";
    add(radioItem("W16", "W16", "target")).tip = "For All Windows 3.1 and Above (includes WINOS2 and Win32s)";
    add(radioItem("W32", "W32", "target")).tip = "NT 3.51 NT4.0 and Windows 95 (Not Win32S)";
    add(radioItem("OS2", "OS2", "target")).tip = "OS2 Version 2.1 and Above";
    bindRadioGroup("target", prj::PINSTALLER);
    addField(editItem("language", "*Target Language:", {}, 3), prj::TLANG);
    addField(editItem("masterdrive", "Master Disk Drive:", {}, 1), prj::PDISKDIR).tip = "Drive For Master Diskettes";
    add(labelItem("lfnnote", "Only W32 Supports Long File Names"));
    add(labelItem("installerlabel", "Installer Name"));
    // The key of each radio button is the installer name itself.
    for (std::string_view name : kInstallerNames) add(radioItem(std::string(name), std::string(name), "installer"));
    bindRadioGroup("installer", prj::DESTINSTNAME);
    addField(editItem("description", "Description:", {}, 28), prj::DESCRIPTION).tip =
        "Description Of This Project For Installer Display";
    addField(editItem("directory", "Default Directory:", {}, 40), prj::DEFIDIR).tip =
        "Default Target Directory On End User's Computer";
    addField(editItem("installdrive", "Install Drive:", {}, 1), prj::DEFINSTDRIVE).tip =
        "Default Install Drive On End User's Computer";
    addField(checkItem("enhanced", "Enhanced"), prj::PLUSVER).tip = "Includes Unzip, Patch and File Rebuild Support";
    addField(checkItem("uninstall", "Uninstall"), prj::PUNSTALLER).tip = "Provide Uninstall Support";
    addField(checkItem("dirpurge", "DIRPURGE.EXE"), prj::DOSDELDIR).tip = "'include directory tree deletion support'";
    addField(checkItem("patcher", "Patcher"), prj::DOSPATCH).tip = "Include Patch Support";
    addField(checkItem("rebuilder", "Rebuilder"), prj::DOSREBUILD).tip = "Include Rebuild File Support";
    addField(checkItem("unzipper", "Unzipper"), prj::KVUNZIPPER).tip =
        "'include unzip support - can combine with rebuilder'";
    addField(checkItem("configsys", "Modify Config.sys"), prj::CONFILES).tip = "Change Files= Line";
    addField(checkItem("autoexec", "Modify Autoexec.bat"), prj::MODAUTO).tip =
        "Place Default Directory In Path Statement";
    addField(editItem("uninstalltext", "Uninstaller Text:", {}, 29), prj::UNINSTNAME).tip =
        "Name For Uninstaller In Group\\TaskBar";
    addField(spinItem("files", "Files=", {}, 3), prj::NUMCONFILES).tip =
        "Set Files= Statement In Config.sys To This Number";
    addField(editItem("shellgroup", "Shell Group Name:", {}, 28), prj::DEFSHELL).tip = "PM\\Task Bar\\WPS Group Name";
    add(defaultButtonItem("ok", "&OK")).tip = "Create, Reconfigure,Destroy This Project";
    addHelpButton("help", "&Help", action_ == ProjectAction::Copy ? "Add Copied Project" : "Project Choices").tip =
        "Call The Help File";
    add(cancelButtonItem("cancel", "&Cancel")).tip = "Return To Main Menu Cancel This Action";
}

// The buffer is cleared and filled with defaults; W32 with Setup.exe matches the W32 row.
void ProjectForm::prefillNew() {
    store::Record& record = workspace_.projects().record();
    record.clear();
    record.setText(prj::DESCRIPTION, "Project Description");
    record.setText(prj::DEFSHELL, "Program Group");
    record.setText(prj::PINSTALLER, "W32");
    record.setText(prj::PDISKDIR, "A");
    record.setText(prj::DESTINSTNAME, "Setup.exe");
    record.setText(prj::UNINSTNAME, "Remove Application");
    record.setText(prj::DEFINSTDRIVE, "C");
    record.setText(prj::TLANG, "ENG");
}

// An unknown target changes nothing. For DOS the six DOS options are shown, Enhanced, Uninstall,
// the shell group and the uninstaller text are hidden, Files= is shown only while Config.sys is
// on, and Setup32.exe is greyed.
void ProjectForm::showForTarget(std::string_view os) {
    const TargetRules* rules = targetRules(os);
    if (!rules) return;
    for (std::string_view key : kDosOptions) showItem(key, rules->dos);
    for (std::string_view key : kWindowsOptions) showItem(key, !rules->dos);
    showItem("shellgroup", !rules->dos);
    showItem("uninstalltext", !rules->dos && isOn("uninstall"));
    showItem("files", rules->dos && isOn("configsys"));
    for (std::string_view name : kInstallerNames) enableItem(name, name != rules->disabledInstaller);
}

// The options of the kind that will be hidden are set off so that the record keeps none of them.
// targetOs_ is updated before the items are shown again.
void ProjectForm::applyTarget(const TargetRules& rules) {
    if (rules.dos)
        for (std::string_view key : kWindowsOptions) item(key)->value = "off";
    else
        for (std::string_view key : kDosOptions) item(key)->value = "off";
    setFieldValue(prj::PINSTALLER, rules.os);
    setFieldValue(prj::DESTINSTNAME, rules.installer);
    targetOs_ = std::string(rules.os);
    showForTarget(rules.os);
}

// Every item except buttons and labels is disabled.
void ProjectForm::disableAll() {
    for (const DialogItem& each : items())
        if (each.kind != DialogItem::Kind::Button && each.kind != DialogItem::Kind::Label) enableItem(each.key, false);
}

// The question is asked only when reconfiguring a project whose target was not DOS, and it
// defaults to No. For example, choosing DOS for a W32 project asks, and No returns false.
bool ProjectForm::confirmReset(std::string_view previous) {
    if (action_ != ProjectAction::Reconfigure || previous == "DOS") return true;
    return ui::message("Reset?", "Do You Want To Reset All Project Defaults?", ui::Buttons::YesNo, ui::Icon::Question,
                       ui::Answer::No) == ui::Answer::Yes;
}

// Returning false refuses the change. A target radio being turned off is let through; the one
// turned on decides. Its label must name a row of kTargets, and only a move to DOS can be refused
// by the reset question.
bool ProjectForm::onSet(DialogItem& changed) {
    if (changed.kind == DialogItem::Kind::Radio && changed.group == "target") {
        if (changed.value != "on") return true;
        const TargetRules* rules = targetRules(withoutMnemonic(changed.label));
        if (!rules) return false;
        if (rules->dos && !confirmReset(targetOs_)) return false;
        applyTarget(*rules);
        return true;
    }
    if (changed.key == "uninstall") {
        showItem("uninstalltext", changed.value == "on");
    } else if (changed.key == "configsys") {
        // strtol gives 0 for empty or non-numeric text, so "" or "abc" becomes 30 while "40" is
        // kept.
        if (changed.value == "on" && std::strtol(value("files").c_str(), nullptr, 10) == 0) item("files")->value = "30";
        showItem("files", changed.value == "on");
    } else if (changed.key == "language" && !languageLeavingReported_) {
        onLanguageLeft();
    }
    return true;
}

// The result is whatever set returns for the target radio.
bool ProjectForm::onTargetOs(std::string_view os) { return set(os, "on"); }
void ProjectForm::onUninstall(bool on) { set("uninstall", on ? "on" : "off"); }
void ProjectForm::onConfigSys(bool on) { set("configsys", on ? "on" : "off"); }

bool ProjectForm::languageKnown() { return languageExists(workspace_, value("language")); }

// A known code needs nothing. An unknown one opens the language list in select mode, and a pick
// copies the code from the languages buffer into the field. Without a pick the unknown code stays,
// and ok refuses it.
void ProjectForm::onLanguageLeft() {
    if (languageKnown()) return;
    LanguageList list(workspace_, true);
    ui::host().run(list);
    if (list.picked()) item("language")->value = std::string(workspace_.languages().record().text(store::tgt::TLANG));
}

// The flag is never cleared, so one report is enough to switch the look-up to leave.
void ProjectForm::enter(std::string_view key) {
    if (key == "language") languageLeavingReported_ = true;
}

// Only a language field the user can change triggers the look-up, so read-only Delete and Copy
// forms never open the list.
void ProjectForm::leave(std::string_view key) {
    if (key == "language" && offers("language")) onLanguageLeft();
}

// The value is set directly, so no look-up runs; ok checks it instead.
void ProjectForm::typeLanguage(std::string_view code) { item("language")->value = std::string(code); }

bool ProjectForm::offers(std::string_view key) const {
    const DialogItem* control = item(key);
    return control && control->visible && control->enabled;
}

// Other buttons go to FormModel's handling.
ui::Dialog::Reaction ProjectForm::onPress(const DialogItem& button) {
    if (button.key == "ok") return ok();
    if (button.key == "cancel") return cancel();
    return FormModel::onPress(button);
}

// Scripts are removed on every press, before any check. Delete skips both checks, and Reconfigure
// skips the name check because the name is fixed. A Stay from save keeps the form; Failed closes
// it without afterSave.
ui::Dialog::Reaction ProjectForm::ok() {
    workspace_.removeScripts();
    if (action_ != ProjectAction::Delete) {
        if (action_ != ProjectAction::Reconfigure && !checkProjectName(value("name"))) return Reaction::Stay;
        if (!languageKnown()) {
            ui::host().message(store::messages::fieldContentsError("prj:Tlang", "TGTLANGS"));
            return Reaction::Stay;
        }
    }
    switch (save()) {
        case SaveOutcome::Stay: return Reaction::Stay;
        case SaveOutcome::Failed: return Reaction::Close;
        case SaveOutcome::Saved: break;
    }
    afterSave();
    return Reaction::Close;
}

// New and Copy store the form into a cleared buffer and add it. Reconfigure stores over the record
// that was read and puts it back, reloading the form from the buffer on Stay. Delete has only
// Saved or Failed. saved_ records the outcome for the caller.
SaveOutcome ProjectForm::save() {
    store::KeyedFile& projects = workspace_.projects();
    SaveOutcome outcome = SaveOutcome::Failed;
    switch (action_) {
        case ProjectAction::New:
        case ProjectAction::Copy:
            projects.clear();
            store(projects.record());
            outcome = addRecord(projects);
            break;
        case ProjectAction::Reconfigure:
            store(projects.record());
            outcome = putBackRecord(projects);
            if (outcome == SaveOutcome::Stay) load(projects.record());
            break;
        case ProjectAction::Delete: outcome = deleteRecord(projects) ? SaveOutcome::Saved : SaveOutcome::Failed; break;
    }
    saved_ = outcome == SaveOutcome::Saved;
    return outcome;
}

// The name is read from the buffer after saving. Copy and Delete follow the record change with the
// project's files and a message.
void ProjectForm::afterSave() {
    const store::Record& record = workspace_.projects().record();
    std::string name(record.text(prj::PRJNAME));
    switch (action_) {
        case ProjectAction::New:
        case ProjectAction::Reconfigure: workspace_.makeCurrent(record); break;
        case ProjectAction::Copy:
            workspace_.makeCurrent(record);
            copyProjectFiles(sourceProject_, name);
            ui::message(name, "Has Been Created And Is Now The Current Project");
            break;
        case ProjectAction::Delete:
            workspace_.clearProject();
            removeProjectFiles(name);
            ui::message("Delete Project", "Operation Completed");
            break;
    }
}

// Each layout is paired with the Workspace member that gives that file's path for a project name.
void ProjectForm::copyProjectFiles(std::string_view from, std::string_view to) const {
    // A failed copy leaves the new record in place and is not reported.
    const std::pair<const store::FileLayout*, fs::path (Workspace::*)(std::string_view) const> files[] = {
        {&store::multsetfLayout(), &Workspace::sourceFilePath},
        {&store::multsetdLayout(), &Workspace::diskettePath},
        {&store::multsetpLayout(), &Workspace::targetPathPath},
    };
    // Files in the home are copied byte for byte; a server's tables record for record.
    const bool onServer = store::storeLocationOf(workspace_.home()).onServer();
    // Home files are copied with copyProjectFile, and its result is not checked; on a server each
    // keyed file is opened under its layout and copied record by record.
    for (const auto& [layout, path] : files) {
        if (!onServer) {
            copyProjectFile((workspace_.*path)(from), (workspace_.*path)(to));
            continue;
        }
        store::KeyedFile source(*layout, (workspace_.*path)(from));
        store::KeyedFile copy(*layout, (workspace_.*path)(to));
        store::copyKeyedFile(source, copy);
    }
}

// The three per-project files are removed under their layouts; the results are not checked.
void ProjectForm::removeProjectFiles(std::string_view name) const {
    store::KeyedFile(store::multsetfLayout(), workspace_.sourceFilePath(name)).remove();
    store::KeyedFile(store::multsetdLayout(), workspace_.diskettePath(name)).remove();
    store::KeyedFile(store::multsetpLayout(), workspace_.targetPathPath(name)).remove();
}

// Only Copy clears the project that the manager made current before opening the form.
ui::Dialog::Reaction ProjectForm::cancel() {
    if (action_ == ProjectAction::Copy) workspace_.clearProject();
    return Reaction::Close;
}

// The source is opened first, so a missing source leaves the target untouched. Any existing target
// is removed, and its error ignored, before it is created exclusively. Both files are closed on
// every return by their deleters. A short write returns 2.
int copyProjectFile(const fs::path& from, const fs::path& to) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> source(std::fopen(from.c_str(), "rb"), std::fclose);
    if (!source) return 1;
    std::error_code error;
    platform::removeEntry(to, error);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> target(platform::createExclusive(to, error), std::fclose);
    if (!target) return 2;
    constexpr std::size_t kBufferSize = 64 * 1024;
    // A 64 KiB heap buffer is used, with nothrow so that a failed allocation returns 3 instead of
    // throwing.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferSize]);
    if (!buffer) return 3;
    std::size_t got = 0;
    while ((got = std::fread(buffer.get(), 1, kBufferSize, source.get())) > 0)
        if (std::fwrite(buffer.get(), 1, got, target.get()) != got) return 2;
    // A zero read ends the loop at end of file or on error; ferror tells them apart.
    return std::ferror(source.get()) ? 1 : 0;
}

CopyProjectDialog::CopyProjectDialog() : FormModel("Copy Project To", "Copy Project To") {
    add(ui::labelItem("group", "Copy To"));
    add(ui::editItem("name", "Name For New Project:", {}, 8)).tip = "Name Of The New Derived Project";
    add(ui::defaultButtonItem("ok", "OK"));
    addHelpButton("help", "&Help", "Copy Project To");
    add(ui::cancelButtonItem("cancel", "Cancel"));
}

// Only trailing spaces are cut: "NEWPRJ  " gives "NEWPRJ". Leading spaces stay, and
// checkProjectName then refuses the name.
std::string CopyProjectDialog::newName() const {
    std::string name = value("name");
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

}  // namespace vorn::authoring
