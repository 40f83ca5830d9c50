/*
 * Looks a project up by name in the projects file and makes it the current one: the workspace
 * takes the record, drops its scripts, and a message names the project. The look-up fills the
 * file's own buffer, and selectProject then passes that buffer on.
 */
#include "authoring/projects/projects.h"

#include "ui/ui.h"
#include "store/messages.h"
#include "store/opening.h"
#include "store/project_layouts.h"

namespace vorn::authoring {

namespace prj = store::prj;

void selectProjectRecord(Workspace& workspace, const store::Record& project) {
    workspace.makeCurrent(project);
    workspace.removeScripts();
    ui::message(workspace.project().name, "Has Been Selected As The Current Project");
}

bool findProject(Workspace& workspace, std::string_view name) {
    store::KeyedFile& projects = workspace.projects();
    // Clearing first leaves only the name set, so no field of the previously read record affects
    // the key search.
    projects.clear();
    projects.record().setText(prj::PRJNAME, name);
    store::Error error = projects.get(prj::UNIQPRJ);
    if (error != store::Error::None) {
        ui::host().message(store::messages::recordRetrievalError(store::describe(error), projects.label()));
        return false;
    }
    return true;
}

bool selectProject(Workspace& workspace, std::string_view name) {
    // Holds the projects file in use for the look-up and the selection, as findProject requires.
    store::FileUse use(workspace.projects());
    if (!findProject(workspace, name)) return false;
    selectProjectRecord(workspace, workspace.projects().record());
    return true;
}

}  // namespace vorn::authoring
