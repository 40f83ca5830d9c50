// The project lifecycle as the Project Manager offers it: selecting a project by name.
// The list and the form are in project_manager.h and project_form.h.
#pragma once

#include "authoring/workspace.h"
#include "store/record.h"

#include <string_view>

namespace vorn::authoring {

// The Project Manager's Select for the project named `name` (letter case ignored): it
// becomes the current project, both scripts are removed and the message with the project's
// name as caption is shown. False (with "Record Retrieval Error") when there is no such
// project.
bool selectProject(Workspace&, std::string_view name);

// Reads the project named `name` (letter case ignored) into the prjconf buffer; the file
// must be in use. False, with "Record Retrieval Error", when there is no such project.
bool findProject(Workspace&, std::string_view name);

// Select for a prjconf record already read: the steps of selectProject after the look-up.
void selectProjectRecord(Workspace&, const store::Record& project);

}  // namespace vorn::authoring
