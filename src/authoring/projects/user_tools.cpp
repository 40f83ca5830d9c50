/*
 * Keeps the list of user-defined tools and starts them as separate programs. ToolList shows the
 * tools file and reads the highlighted tool into the file's buffer. It hands that buffer to
 * ToolForm for changes, or to executeTool for a run. ToolForm moves field values between its
 * controls and that same buffer, and saves through the shared record-saving helpers. executeTool
 * builds the command line with toolCommandLine, asking for a parameter through ToolParameterDialog
 * when the tool's record calls for one.
 */
#include "authoring/projects/user_tools.h"

#include "authoring/records/record_saving.h"
#include "platform/dospath.h"
#include "platform/process.h"
#include "ui/ui.h"
#include "store/project_layouts.h"

namespace vorn::authoring {

namespace use = store::use;

namespace {

// Longer command lines are cut to this many characters, counting the blank and the parameter.
constexpr std::size_t kCommandLineLimit = 200;

// Removes trailing blanks only; leading and inner blanks are kept.
std::string clipped(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

std::string toolCommandLine(std::string_view toolPath, const std::optional<std::string>& parameter) {
    std::string command = clipped(std::string(toolPath));
    if (parameter) command += ' ' + clipped(*parameter);
    // Example: a 190-character path and a 20-character parameter give 211 characters, which are
    // cut to the first 200.
    if (command.size() > kCommandLineLimit) command.resize(kCommandLineLimit);
    return command;
}

void executeTool(Workspace& workspace, const std::optional<std::string>& parameter) {
    // The tool comes from the buffer, so a record must have been read into it first; onExecute
    // does this with readHighlighted.
    const store::Record& tool = workspace.tools().record();
    std::string path(tool.text(use::TOOLPATH));
    std::optional<std::string> typed;
    // Any other COMLINARG value leaves typed empty, so no blank is appended.
    if (tool.number(use::COMLINARG) == 1) {
        if (parameter) {
            typed = *parameter;
        } else {
            ToolParameterDialog dialog;
            ui::host().run(dialog);
            // The dialog's text is used even when empty, and an empty parameter still appends a
            // blank.
            typed = dialog.parameter();
        }
    }
    platform::startProgram(toolCommandLine(path, typed));
}

// The list is keyed by TOOLNAME and shows the menu name in a single column; the locator searches
// the menu name.
ToolList::ToolList(Workspace& workspace)
    : BrowseList("User Tools", "User Defined Tools", workspace.tools(), use::TOOLNAME, {{"Tool", use::MENUNAME}},
                 use::MENUNAME, false),
      workspace_(workspace),
      tools_(workspace.tools()) {
    add(ui::buttonItem("add", "&Add")).tip = "Add A New Tool";
    addRecordButton(ui::buttonItem("change", "&Change")).tip = "Change The Selected Tool Properties";
    addRecordButton(ui::buttonItem("delete", "&Delete")).tip = "Delete The Selected Tool";
    addRecordButton(ui::defaultButtonItem("execute", "&Execute")).tip = "Execute Selected Tool";
    add(ui::cancelButtonItem("close", "&Main menu")).tip = "Go Back To The Main Menu";
    addHelpButton("help", "&Help", "User Tools");
    // Double-click and Ctrl+Enter open the change form; Execute comes first in the right-click
    // menu.
    setActions({.insert = "add", .remove = "delete", .open = "change", .menu = {"execute", "add", "change", "delete"}});
    refresh();
}

ui::Dialog::Reaction ToolList::onPress(const DialogItem& button) {
    if (button.key == "add") return onAdd();
    // A double-click changes the record.
    if (button.key == "change" || button.key == "list") return onChange();
    if (button.key == "delete") return onDelete();
    if (button.key == "execute") return onExecute();
    return BrowseList::onPress(button);
}

ui::Dialog::Reaction ToolList::onAdd() {
    ToolForm form(workspace_, true);
    ui::host().run(form);
    refresh();
    return Reaction::Stay;
}

ui::Dialog::Reaction ToolList::onChange() {
    // ToolForm in change mode loads from the buffer, so the highlighted record must be read first.
    if (!readHighlighted()) return Reaction::Stay;
    ToolForm form(workspace_, false);
    ui::host().run(form);
    refresh();
    return Reaction::Stay;
}

ui::Dialog::Reaction ToolList::onDelete() {
    // If the read fails, the list has already been refreshed. The refresh here drops the deleted
    // row after deleteRecord.
    if (readHighlighted()) deleteRecord(file());
    refresh();
    return Reaction::Stay;
}

ui::Dialog::Reaction ToolList::onExecute() {
    if (!readHighlighted()) return Reaction::Stay;
    // Called without a parameter, so a tool that asks for one shows the parameter dialog.
    executeTool(workspace_);
    return Reaction::Close;
}

ToolForm::ToolForm(Workspace& workspace, bool adding)
    : RecordForm("Add User Tool", adding ? "Tool Will Be Added" : "Tool Will Be Changed", store::usertoolsLayout()),
      workspace_(workspace),
      tools_(workspace.tools()),
      adding_(adding) {
    setPage("Add User Tool");
    add(ui::labelItem("group", "Tool"));
    addField(ui::editItem("menuname", "Menu Name:", {}, 20), use::MENUNAME).tip = "Menu Name For Tool";
    add(ui::buttonItem("choose", "..."));
    addField(ui::editItem("toolpath", "Tool Path:", {}, 100), use::TOOLPATH).tip =
        "Path of Executable - Use Button on Right To Select";
    addField(ui::checkItem("parameters", "Request Parameters"), use::COMLINARG).tip =
        "Request Parameter for Tool When Selected";
    add(ui::defaultButtonItem("ok", "OK"));
    add(ui::cancelButtonItem("cancel", "Cancel"));
    addHelpButton("help", "Help", "Add User Tool");
    // Adding starts from an empty buffer, so the form's fields open blank. Changing shows the
    // record the list read.
    if (adding_) workspace_.tools().clear();
    // Loading also records the loaded values, which changed() compares against later.
    load(workspace_.tools().record());
}

ui::Dialog::Reaction ToolForm::onPress(const DialogItem& button) {
    if (button.key == "choose") return choose();
    if (button.key == "ok") return ok();
    return RecordForm::onPress(button);
}

ui::Dialog::Reaction ToolForm::choose() {
    ui::FileRequest request;
    request.title = "Choose a Tool";
    // Each entry is a description and a pattern, separated by bars.
    request.filter = "All Files|*.*|Executable|*.exe|Batch File|*.bat|Command File|*.cmd|Dos Com|*.com";
    request.initialName = value("toolpath");
    std::optional<std::string> chosen = ui::host().chooseFile(request);
    if (chosen) {
        std::error_code error;
        // On success the path is shown in its DOS form. If making it absolute fails, the chosen
        // text is kept as returned.
        fs::path full = fs::absolute(platform::dos::resolve(*chosen), error);
        item("toolpath")->value = error ? *chosen : platform::dos::toDos(full);
    }
    // Runs whether or not a file was chosen.
    workspace_.makeHomeCurrent();
    return Reaction::Stay;
}

ui::Dialog::Reaction ToolForm::ok() {
    store::KeyedFile& tools = workspace_.tools();
    // Clearing again before storing builds the new record from the form's fields only, whatever
    // the buffer held in the meantime.
    if (adding_) tools.clear();
    store(tools.record());
    SaveOutcome outcome = adding_ ? addRecord(tools) : putBackRecord(tools);
    // Stay keeps the form open. When changing, the form is reloaded from the buffer as the save
    // attempt left it.
    if (outcome == SaveOutcome::Stay) {
        if (!adding_) load(tools.record());
        return Reaction::Stay;
    }
    // Every outcome other than Stay closes the form; saved() reports whether it was Saved.
    saved_ = outcome == SaveOutcome::Saved;
    return Reaction::Close;
}

ToolParameterDialog::ToolParameterDialog() : FormModel("Execute Tool", "Execute Tool") {
    add(ui::labelItem("group", "Parameter"));
    add(ui::editItem("parameter", "Parameter", {}, 40));
    add(ui::defaultButtonItem("ok", "OK"));
}

// Returns the text as typed; toolCommandLine clips its trailing blanks.
std::string ToolParameterDialog::parameter() const { return value("parameter"); }

}  // namespace vorn::authoring
