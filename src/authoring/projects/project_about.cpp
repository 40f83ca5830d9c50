/*
 * Builds the About window as a list of read-only items filled from the current project. The two
 * helpers make disabled edit and check items. Which items are visible depends on whether the
 * target is DOS and on which options are set.
 */
#include "authoring/projects/project_about.h"

#include <string>

namespace vorn::authoring {

using ui::DialogItem;

namespace {

// A disabled edit item shows its value without letting it be edited; it stays visible unless the
// caller hides it.
DialogItem shown(std::string key, std::string label, std::string value) {
    DialogItem item = ui::editItem(std::move(key), std::move(label), std::move(value));
    item.enabled = false;
    return item;
}

// Like shown, but a check box whose visibility the caller decides.
DialogItem ticked(std::string key, std::string label, bool on, bool visible) {
    DialogItem item = ui::checkItem(std::move(key), std::move(label), on);
    item.enabled = false;
    item.visible = visible;
    return item;
}

}  // namespace

ProjectAbout::ProjectAbout(const CurrentProject& project) : FormModel("About", "About") {
    const bool dos = project.isDos();
    // The option is held as text, and only "1" counts as set.
    const bool configSys = project.configSys == "1";
    add(ui::labelItem("product", "VORN2"));
    add(ui::labelItem("version", "Version 2 For Windows NT and 95"));
    add(shown("project", "Current Project:", project.name));
    add(shown("masterdrive", "Master Disk Drive:", project.masterDrive));
    add(shown("directory", "Default Directory:", project.defaultDirectory));
    add(shown("installdrive", "Install Drive:", project.installDrive));
    // Shell group names apply only to the non-DOS targets.
    add(shown("group", "Group Name:", project.shellGroup)).visible = !dos;
    add(shown("targetos", "Target OS:", project.targetOs));
    add(shown("language", "Target Language:", project.language));
    add(shown("installer", "Installer Name", project.installerName));
    add(shown("description", "Project Description", project.description));
    // Shown only for a non-DOS project that has uninstall set.
    add(shown("uninstalltext", "Uninstaller Text:", project.uninstallerText)).visible = !dos && project.uninstall;
    // A DOS project shows the DOS options that are set; the others show none of them.
    add(ticked("autoexec", "Autoexec.bat", project.autoexec, dos && project.autoexec));
    add(ticked("configsys", "Config.sys", configSys, dos && configSys));
    // A DOS project with Config.sys set shows its Files= number, for example 30 as "30".
    add(shown("files", "Files=", std::to_string(project.filesValue))).visible = dos && configSys;
    add(ticked("patch", "Patch", project.patch, dos && project.patch));
    add(ticked("rebuilder", "Rebuilder", project.rebuild, dos && project.rebuild));
    add(ticked("unzipper", "Unzipper", project.unzip, dos && project.unzip));
    add(ticked("dirpurge", "DIRPURGE.EXE", project.treeDeletion, dos && project.treeDeletion));
    // Unlike the other options, Uninstall is shown for every non-DOS project, whether set or not.
    add(ticked("uninstall", "Uninstall", project.uninstall, !dos));
    add(ticked("enhanced", "Enhanced", project.enhanced, !dos && project.enhanced));
    add(ui::defaultButtonItem("ok", "&OK"));
}

}  // namespace vorn::authoring
