// The project, language and tool commands, and the -p selector: each runs the window's
// model through its reactions, then OK.
#include "cli/command_line.h"
#include "authoring/projects/languages.h"
#include "authoring/projects/project_about.h"
#include "authoring/projects/project_form.h"
#include "authoring/projects/project_manager.h"
#include "authoring/projects/projects.h"
#include "authoring/projects/user_tools.h"
#include "authoring/records/record_saving.h"
#include "platform/ascii_case.h"
#include "store/messages.h"
#include "store/project_layouts.h"

#include <iostream>

namespace vorn::vorn32 {

using namespace authoring;

namespace prj = store::prj;
namespace use = store::use;
using Args = std::vector<std::string>;

namespace {

// Writes the text of every row in the list, from row 0 to rowCount() - 1, one row per line, so an
// empty list prints nothing; the project and language listings both use it.
void printRows(const BrowseList& list) {
    for (std::size_t i = 0; i < list.rowCount(); ++i) std::cout << list.rowText(i) << "\n";
}

// The arguments are ignored, and the command always succeeds once the manager's rows are printed.
bool listProjects(Workspace& workspace, const Args&) {
    ProjectManager manager(workspace);
    printRows(manager);
    return true;
}

// Prints the About summary of a project: the items shown, with their values.
bool showProject(Workspace& workspace, const Args& args) {
    CLI::App app("Shows a project as the About window summarises it", "project show");
    std::string name;
    app.add_option("NAME", name)->required();
    // When parseArguments returns a value, the command ends with it before the projects file is
    // opened.
    if (auto done = parseArguments(app, args)) return *done;
    store::FileUse inUse(workspace.projects());
    // fillFrom reads the projects file's current record, so it relies on findProject having loaded
    // the named project while the FileUse guard is still held.
    if (!findProject(workspace, name)) return false;
    CurrentProject project;
    project.fillFrom(workspace.projects().record(), workspace.homeDos());
    // Buttons and hidden items are skipped. A label prints alone, a check prints as "[x]" only
    // when its value is "on" and as "[ ]" otherwise, and any other item prints as label, space,
    // value. For example, a check labelled "Uninstall" with value "on" prints "Uninstall [x]".
    for (const DialogItem& item : ProjectAbout(project).items()) {
        if (!item.visible || item.kind == DialogItem::Kind::Button) continue;
        if (item.kind == DialogItem::Kind::Label)
            std::cout << item.label << "\n";
        else if (item.kind == DialogItem::Kind::Check)
            std::cout << item.label << " [" << (item.value == "on" ? "x" : " ") << "]\n";
        else
            std::cout << item.label << " " << item.value << "\n";
    }
    return true;
}

// The named project is found first, then a Delete form is confirmed as the window's OK would
// confirm it. The command succeeds only when the form reports that it saved.
bool deleteProject(Workspace& workspace, const Args& args) {
    CLI::App app("Deletes a project and its files", "project delete");
    std::string name;
    app.add_option("NAME", name)->required();
    if (auto done = parseArguments(app, args)) return *done;
    store::FileUse inUse(workspace.projects());
    if (!findProject(workspace, name)) return false;
    ProjectForm form(workspace, ProjectAction::Delete);
    form.ok();
    return form.saved();
}

bool copyProject(Workspace& workspace, const Args& args) {
    CLI::App app("Copies a project with its files to a new name", "project copy");
    std::string name, newName;
    app.add_option("NAME", name)->required();
    app.add_option("NEWNAME", newName)->required();
    if (auto done = parseArguments(app, args)) return *done;
    // The new name is checked before the projects file is opened, so a bad name fails without
    // touching the store.
    if (!checkProjectName(newName)) return false;
    store::FileUse inUse(workspace.projects());
    if (!findProject(workspace, name)) return false;
    // The found project is made current so that the Copy form starts from it.
    workspace.makeCurrent(workspace.projects().record());
    ProjectForm form(workspace, ProjectAction::Copy, newName);
    // If OK leaves the form open, cancel closes it, and the command's result still comes from
    // saved().
    if (form.ok() == ui::Dialog::Reaction::Stay) form.cancel();
    return form.saved();
}

// Applies one option through the form's reaction; false (with a reason on standard error)
// when the form does not offer it for the project's target.
class OptionApplier {
public:
    // Only a reference is kept, so the form must outlive the applier.
    explicit OptionApplier(ProjectForm& form) : form_(form) {}

    // offered is checked first, and the && means set is never called for a key the form does not
    // offer.
    bool text(std::string_view option, std::string_view key, const std::string& value) {
        return offered(option, key) && form_.set(key, value);
    }
    // Ticks a checkbox key by setting it to "on"; it is never used to clear one.
    bool tick(std::string_view option, std::string_view key) { return offered(option, key) && form_.set(key, "on"); }
    bool target(const std::string& os) {
        // The OS string itself is the key checked: target("DOS") asks form_.offers("DOS").
        if (!offered("--target", os)) return false;
        // "Reset?" answered No keeps the target, as in the window.
        form_.onTargetOs(os);
        // The result is true whenever the OS is offered, whatever onTargetOs then decides.
        return true;
    }
    bool configFiles(const std::string& count) {
        // Needs "configsys" to be offered, then switches CONFIG.SYS handling on before setting the
        // "files" count. The result is that of the set call.
        if (!offered("--config-files", "configsys")) return false;
        form_.onConfigSys(true);
        return form_.set("files", count);
    }

private:
    // On refusal, stderr gets, for example, "vorn32: --dir does not apply to this project".
    bool offered(std::string_view option, std::string_view key) {
        if (form_.offers(key)) return true;
        std::cerr << "vorn32: " << option << " does not apply to this project\n";
        return false;
    }
    ProjectForm& form_;
};

// `project new` and `project reconfigure`: the options in the order given, then OK.
bool configureProject(Workspace& workspace, const Args& args, ProjectAction action) {
    // Any action other than New is treated as a reconfigure.
    const bool adding = action == ProjectAction::New;
    CLI::App app(adding ? "Creates a project and makes it current" : "Changes a project and makes it current",
                 adding ? "project new" : "project reconfigure");
    // target starts as "W32", so a new project gets that target when --target is not given.
    std::string name, target = "W32", description, dir, drive, group, language, installer, masterDrive, uninstallText,
                      configFiles;
    app.add_option("NAME", name)->required();
    // The target option is kept so the loop can skip it when adding, because the target has
    // already been applied. IsMember limits it to DOS, W16, W32 or OS2.
    CLI::Option* targetOption =
        app.add_option("--target", target, "Target OS")->check(CLI::IsMember({"DOS", "W16", "W32", "OS2"}));
    app.add_option("--description", description);
    app.add_option("--dir", dir, "Default target directory");
    app.add_option("--drive", drive, "Default install drive");
    app.add_option("--group", group, "Shell group name");
    app.add_option("--language", language, "Target language code");
    app.add_option("--installer", installer, "Installer name on the distribution disk");
    app.add_option("--master-drive", masterDrive, "Drive of the master diskettes");
    app.add_flag("--uninstall")->description("Provide uninstall support");
    app.add_option("--uninstall-text", uninstallText, "Text of the uninstaller item");
    app.add_flag("--enhanced")->description("Use the enhanced installer");
    app.add_flag("--dos-patch")->description("Include patch support");
    app.add_flag("--dos-rebuild")->description("Include file-rebuild support");
    app.add_flag("--dos-unzip")->description("Include unzip support");
    app.add_flag("--dos-dirpurge")->description("Include DIRPURGE.EXE");
    app.add_option("--config-files", configFiles, "Change the FILES= line of CONFIG.SYS to N");
    app.add_flag("--autoexec")->description("Put the default directory into the PATH of AUTOEXEC.BAT");
    if (auto done = parseArguments(app, args)) return *done;

    // Only a new name is validated; a reconfigure instead requires the project to exist.
    if (adding && !checkProjectName(name)) return false;
    store::FileUse inUse(workspace.projects());
    if (!adding && !findProject(workspace, name)) return false;
    ProjectForm form(workspace, action);
    OptionApplier apply(form);
    bool ok = true;
    // The name and target are applied before every other option, so each later option is checked
    // against the chosen target.
    if (adding) {
        ok = form.set("name", name) && apply.target(target);
    }
    // Options are applied in the order they were typed, so each one acts on the form as the
    // options before it left it.
    for (CLI::Option* option : app.parse_order()) {
        // The first refused option stops the loop, so no later option is applied.
        if (!ok) break;
        const std::string flag = option->get_name();
        // NAME is positional and never a form field. When adding, --target was already applied
        // above.
        if (flag == "NAME" || (adding && option == targetOption)) continue;
        if (flag == "--target")
            ok = apply.target(target);
        else if (flag == "--description")
            ok = apply.text(flag, "description", description);
        else if (flag == "--dir")
            ok = apply.text(flag, "directory", dir);
        else if (flag == "--drive")
            ok = apply.text(flag, "installdrive", drive);
        else if (flag == "--group")
            ok = apply.text(flag, "shellgroup", group);
        else if (flag == "--language")
            form.typeLanguage(language);
        else if (flag == "--installer")
            ok = apply.tick(flag, installer);
        else if (flag == "--master-drive")
            ok = apply.text(flag, "masterdrive", masterDrive);
        else if (flag == "--uninstall")
            ok = apply.tick(flag, "uninstall");
        else if (flag == "--uninstall-text")
            ok = apply.text(flag, "uninstalltext", uninstallText);
        else if (flag == "--enhanced")
            ok = apply.tick(flag, "enhanced");
        else if (flag == "--dos-patch")
            ok = apply.tick(flag, "patcher");
        else if (flag == "--dos-rebuild")
            ok = apply.tick(flag, "rebuilder");
        else if (flag == "--dos-unzip")
            ok = apply.tick(flag, "unzipper");
        else if (flag == "--dos-dirpurge")
            ok = apply.tick(flag, "dirpurge");
        else if (flag == "--config-files")
            ok = apply.configFiles(configFiles);
        else if (flag == "--autoexec")
            ok = apply.tick(flag, "autoexec");
    }
    // OK is pressed only when every option was applied; otherwise nothing is confirmed.
    if (!ok) return false;
    form.ok();
    return form.saved();
}

// Ignores its arguments and always succeeds after printing the language rows.
bool listLanguages(Workspace& workspace, const Args&) {
    LanguageList list(workspace);
    printRows(list);
    return true;
}

// The code is set on a fresh LanguageForm.
bool addLanguageCommand(Workspace& workspace, const Args& args) {
    CLI::App app("Adds a target language", "language add");
    std::string code;
    app.add_option("CODE", code)->required();
    if (auto done = parseArguments(app, args)) return *done;
    LanguageForm form(workspace);
    form.set("language", code);
    // The command succeeds only if OK closes the form; a form that stays open counts as failure.
    return form.ok() == ui::Dialog::Reaction::Close;
}

// The code is compared with the first column of each row, ignoring case.
bool deleteLanguage(Workspace& workspace, const Args& args) {
    CLI::App app("Deletes a target language no project uses", "language delete");
    std::string code;
    app.add_option("CODE", code)->required();
    if (auto done = parseArguments(app, args)) return *done;
    LanguageList list(workspace);
    for (std::size_t i = 0; i < list.rowCount(); ++i) {
        if (!platform::equalsNoCase(list.row(i)[0], code)) continue;
        // The match is highlighted and Delete is triggered, as in the window. Success is judged
        // afterwards by whether the language is gone, since onDelete returns nothing. Only the
        // first matching row is acted on.
        list.highlight(i);
        list.onDelete();
        return !languageExists(workspace, code);
    }
    // Reached only when no row's code matches.
    std::cerr << "vorn32: no language " << code << "\n";
    return false;
}

// Walks the tools file by the TOOLNAME key under a FileUse guard.
bool listTools(Workspace& workspace, const Args&) {
    store::KeyedFile& tools = workspace.tools();
    store::FileUse inUse(tools);
    tools.set(use::TOOLNAME);
    // Any result other than None ends the loop, and the command still returns true. Each line is
    // "menu | path", followed by " | ask parameter" when COMLINARG is nonzero.
    while (tools.next() == store::Error::None) {
        const store::Record& tool = tools.record();
        std::cout << tool.text(use::MENUNAME) << " | " << tool.text(use::TOOLPATH)
                  << (tool.number(use::COMLINARG) ? " | ask parameter" : "") << "\n";
    }
    return true;
}

// The flag becomes "on" or "off" in the form's parameters field. The command succeeds only when
// the form reports that it saved.
bool addTool(Workspace& workspace, const Args& args) {
    CLI::App app("Adds a user tool", "tool add");
    std::string menu, path;
    bool ask = false;
    app.add_option("MENU", menu)->required();
    app.add_option("PATH", path)->required();
    app.add_flag("--ask-parameter", ask, "Ask for a parameter when the tool is run");
    if (auto done = parseArguments(app, args)) return *done;
    ToolForm form(workspace, true);
    form.set("menuname", menu);
    form.set("toolpath", path);
    form.set("parameters", ask ? "on" : "off");
    form.ok();
    return form.saved();
}

// Reads the tool of `menu` (and `path` when given) into the Usertools buffer.
bool findTool(Workspace& workspace, const std::string& menu, const std::string* path) {
    // Clears the buffer and fills the key fields. With a path, the UNIQTOOL key is used; without
    // one, the TOOLNAME key. A failed get is reported through the host's message and returns
    // false. Callers hold the FileUse guard.
    store::KeyedFile& tools = workspace.tools();
    tools.clear();
    tools.record().setText(use::MENUNAME, menu);
    if (path) tools.record().setText(use::TOOLPATH, *path);
    store::Error error = tools.get(path ? use::UNIQTOOL : use::TOOLNAME);
    if (error == store::Error::None) return true;
    ui::host().message(store::messages::recordRetrievalError(store::describe(error), tools.label()));
    return false;
}

bool deleteTool(Workspace& workspace, const Args& args) {
    CLI::App app("Deletes a user tool", "tool delete");
    std::string menu, path;
    app.add_option("MENU", menu)->required();
    app.add_option("PATH", path)->required();
    if (auto done = parseArguments(app, args)) return *done;
    store::FileUse inUse(workspace.tools());
    // Both menu and path are required, so the lookup uses the UNIQTOOL key. deleteRecord then
    // removes the record that findTool loaded.
    return findTool(workspace, menu, &path) && deleteRecord(workspace.tools());
}

bool runTool(Workspace& workspace, const Args& args) {
    CLI::App app("Starts a user tool without waiting", "tool run");
    std::string menu, parameter;
    app.add_option("MENU", menu)->required();
    CLI::Option* given = app.add_option("--parameter", parameter, "The parameter, instead of asking");
    if (auto done = parseArguments(app, args)) return *done;
    store::FileUse inUse(workspace.tools());
    // The tool is looked up by its menu name alone.
    if (!findTool(workspace, menu, nullptr)) return false;
    // count() tells an empty --parameter "" apart from no option. The empty value is passed as a
    // string, while a missing option passes nullopt.
    executeTool(workspace, given->count() ? std::optional<std::string>(parameter) : std::nullopt);
    return true;
}

}  // namespace

// Registers the -p selector and every command. project new and project reconfigure share
// configureProject, each through a lambda that fixes its action.
void addProjectCommands(CommandTable& commands) {
    commands.setProjectSelector(selectProject);
    commands.add("project list", "", "Lists the projects", listProjects);
    commands.add("project show", "NAME", "Shows a project's settings", showProject);
    commands.add("project new", "NAME [--target OS] [options]", "Creates a project and makes it current",
                 [](Workspace& w, const Args& a) { return configureProject(w, a, ProjectAction::New); });
    commands.add("project reconfigure", "NAME [options]", "Changes a project and makes it current",
                 [](Workspace& w, const Args& a) { return configureProject(w, a, ProjectAction::Reconfigure); });
    commands.add("project delete", "NAME", "Deletes a project and its files", deleteProject);
    commands.add("project copy", "NAME NEWNAME", "Copies a project and makes the copy current", copyProject);
    commands.add("language list", "", "Lists the target languages", listLanguages);
    commands.add("language add", "CODE", "Adds a target language", addLanguageCommand);
    commands.add("language delete", "CODE", "Deletes a target language no project uses", deleteLanguage);
    commands.add("tool list", "", "Lists the user tools", listTools);
    commands.add("tool add", "MENU PATH [--ask-parameter]", "Adds a user tool", addTool);
    commands.add("tool delete", "MENU PATH", "Deletes a user tool", deleteTool);
    commands.add("tool run", "MENU [--parameter P]", "Starts a user tool", runTool);
}

}  // namespace vorn::vorn32
