/*
 * Lists the project records, one row per project with its target OS, target language, name and
 * description, sorted by name, and routes each button to a handler. Add, reconfigure, copy and
 * delete each open a ProjectForm with the matching action, and the list is refreshed when the form
 * closes. Select makes the highlighted project current and closes the manager. Copy asks for the
 * new name first, then reads the highlighted project into the record buffer and makes it current,
 * which ProjectForm expects before it takes a copy.
 */
#include "authoring/project_manager.h"

#include "authoring/project_form.h"
#include "authoring/projects.h"
#include "platform/ui.h"
#include "store/project_layouts.h"

namespace vorn::authoring {

namespace prj = store::prj;
using platform::ui;

ProjectManager::ProjectManager(Workspace& workspace)
    : BrowseList(
          "Project Manager", "Install Projects", workspace.projects(), prj::UNIQPRJ,
          {{"TOS", prj::PINSTALLER}, {"TL", prj::TLANG}, {"Name", prj::PRJNAME}, {"Description", prj::DESCRIPTION}},
          prj::PRJNAME, false),
      workspace_(workspace),
      projects_(workspace.projects()) {
    add(platform::buttonItem("new", "&New"));
    addRecordButton(platform::defaultButtonItem("select", "&Select"));
    addRecordButton(platform::buttonItem("reconfigure", "&Reconfigure"));
    addRecordButton(platform::buttonItem("copy", "Copy"));
    addRecordButton(platform::buttonItem("delete", "&Delete"));
    add(platform::cancelButtonItem("close", "&Main menu"));
    addHelpButton("help", "&Help", "Project Manager");
    // The insert, remove and open gestures are mapped to the New, Delete and Reconfigure buttons,
    // so they take the same paths as those presses.
    setActions({.insert = "new",
                .remove = "delete",
                .open = "reconfigure",
                .menu = {"select", "new", "reconfigure", "delete"}});
    // Fills the list before it is first shown.
    refresh();
}

// Any key that is not handled here goes to BrowseList.
platform::Dialog::Reaction ProjectManager::onPress(const DialogItem& button) {
    if (button.key == "new") return newProject();
    if (button.key == "select") return select();
    // A double-click changes the record.
    if (button.key == "reconfigure" || button.key == "list") return reconfigure();
    if (button.key == "copy") return copy();
    if (button.key == "delete") return remove();
    return BrowseList::onPress(button);
}

// The form clears and prefills the record buffer itself, so no record has to be highlighted; the
// refresh shows any project it added.
platform::Dialog::Reaction ProjectManager::newProject() {
    ProjectForm form(workspace_, ProjectAction::New);
    ui().run(form);
    refresh();
    return Reaction::Stay;
}

// With nothing highlighted the manager stays open; otherwise the project read into the buffer
// becomes the selected one and the manager closes.
platform::Dialog::Reaction ProjectManager::select() {
    if (!readHighlighted()) return Reaction::Stay;
    selectProjectRecord(workspace_, file().record());
    return Reaction::Close;
}

// readHighlighted puts the highlighted project into the record buffer that ProjectForm edits for
// Reconfigure and Delete.
platform::Dialog::Reaction ProjectManager::openOnHighlighted(ProjectAction action) {
    if (!readHighlighted()) return Reaction::Stay;
    ProjectForm form(workspace_, action);
    ui().run(form);
    refresh();
    return Reaction::Stay;
}

platform::Dialog::Reaction ProjectManager::reconfigure() { return openOnHighlighted(ProjectAction::Reconfigure); }

platform::Dialog::Reaction ProjectManager::remove() { return openOnHighlighted(ProjectAction::Delete); }

// The name is asked for before any record is read. An accepted dialog with nothing highlighted
// still ends here without a form. Once the source has been made current, a cancelled dialog clears
// it again.
platform::Dialog::Reaction ProjectManager::copy() {
    CopyProjectDialog dialog;
    ui().run(dialog);
    if (!readHighlighted()) return Reaction::Stay;
    workspace_.makeCurrent(file().record());
    if (!dialog.accepted()) {
        workspace_.clearProject();
        return Reaction::Stay;
    }
    ProjectForm form(workspace_, ProjectAction::Copy, dialog.newName());
    ui().run(form);
    refresh();
    return Reaction::Stay;
}

}  // namespace vorn::authoring
