/*
 * Runs the project list window: each button press is dispatched to one action, which reads the
 * highlighted project into the projects file's buffer and then either makes it current or opens
 * the project form on it. New, Reconfigure, Delete and Copy run the form modally through the
 * dialog host, then refresh the list so the rows show what the form saved. Select closes the
 * window instead. The highlighted record must be read before the form or Select runs, because both
 * work on the file's buffer and not on a row.
 */
#include "authoring/projects/project_manager.h"

#include "authoring/projects/project_form.h"
#include "authoring/projects/projects.h"
#include "ui/ui.h"
#include "store/project_layouts.h"

namespace vorn::authoring {

namespace prj = store::prj;

// Lists projects in UNIQPRJ key order in four columns. The locator searches the project name, and
// the list is not opened for picking.
ProjectManager::ProjectManager(Workspace& workspace)
    : BrowseList(
          "Project Manager", "Install Projects", workspace.projects(), prj::UNIQPRJ,
          {{"TOS", prj::PINSTALLER}, {"TL", prj::TLANG}, {"Name", prj::PRJNAME}, {"Description", prj::DESCRIPTION}},
          prj::PRJNAME, false),
      workspace_(workspace),
      projects_(workspace.projects()) {
    // New needs no highlighted row, so it stays enabled on an empty list. The record buttons are
    // disabled until rows exist.
    add(ui::buttonItem("new", "&New"));
    addRecordButton(ui::defaultButtonItem("select", "&Select"));
    addRecordButton(ui::buttonItem("reconfigure", "&Reconfigure"));
    addRecordButton(ui::buttonItem("copy", "Copy"));
    addRecordButton(ui::buttonItem("delete", "&Delete"));
    add(ui::cancelButtonItem("close", "&Main menu"));
    addHelpButton("help", "&Help", "Project Manager");
    // Replaces the base defaults, whose "add" and "change" keys this window does not have.
    setActions({.insert = "new",
                .remove = "delete",
                .open = "reconfigure",
                .menu = {"select", "new", "reconfigure", "delete"}});
    // Fills the rows last, after every record button is registered, so that their enabled state
    // matches the row count.
    refresh();
}

ui::Dialog::Reaction ProjectManager::onPress(const DialogItem& button) {
    if (button.key == "new") return newProject();
    if (button.key == "select") return select();
    // A double-click changes the record.
    if (button.key == "reconfigure" || button.key == "list") return reconfigure();
    if (button.key == "copy") return copy();
    if (button.key == "delete") return remove();
    return BrowseList::onPress(button);
}

ui::Dialog::Reaction ProjectManager::newProject() {
    ProjectForm form(workspace_, ProjectAction::New);
    ui::host().run(form);
    refresh();
    return Reaction::Stay;
}

ui::Dialog::Reaction ProjectManager::select() {
    if (!readHighlighted()) return Reaction::Stay;
    // Uses the buffer that readHighlighted just filled; the window closes only after a successful
    // read.
    selectProjectRecord(workspace_, file().record());
    return Reaction::Close;
}

ui::Dialog::Reaction ProjectManager::openOnHighlighted(ProjectAction action) {
    if (!readHighlighted()) return Reaction::Stay;
    ProjectForm form(workspace_, action);
    ui::host().run(form);
    // Refreshes even when the form was cancelled. The highlight stays on the same record if it
    // still exists, else it moves to the row that took its place.
    refresh();
    return Reaction::Stay;
}

ui::Dialog::Reaction ProjectManager::reconfigure() { return openOnHighlighted(ProjectAction::Reconfigure); }

ui::Dialog::Reaction ProjectManager::remove() { return openOnHighlighted(ProjectAction::Delete); }

ui::Dialog::Reaction ProjectManager::copy() {
    // The new name is asked for before the highlighted row is read, so this dialog runs even on an
    // empty list.
    CopyProjectDialog dialog;
    ui::host().run(dialog);
    if (!readHighlighted()) return Reaction::Stay;
    // The source project becomes current before the form runs. On cancel it is cleared again, so
    // no project is left current.
    workspace_.makeCurrent(file().record());
    if (!dialog.accepted()) {
        workspace_.clearProject();
        return Reaction::Stay;
    }
    ProjectForm form(workspace_, ProjectAction::Copy, dialog.newName());
    ui::host().run(form);
    refresh();
    return Reaction::Stay;
}

}  // namespace vorn::authoring
