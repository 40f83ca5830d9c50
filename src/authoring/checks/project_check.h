// "Error Check Project": the source-file settings that the project's target and options
// cannot honour, reported after a walk over every source file. The check changes no record.
#pragma once

#include "authoring/current_project.h"
#include "authoring/workspace.h"
#include "ui/ui.h"
#include "store/record.h"

#include <vector>

namespace vorn::authoring {

struct CheckFindings {
    bool enhancedNeeded = false;
    bool patchUsed = false;
    bool rebuildUsed = false;
    bool unzipUsed = false;
    bool shellOnlyUsed = false;
    bool longDiskName = false;
    bool longDestinationName = false;

    // Notes what one MULTSETF record of the project needs.
    void note(const CurrentProject&, const store::Record& sourceFile);
};

// The messages the findings give for the project, in the order they are shown.
std::vector<ui::Message> findingMessages(const CurrentProject&, const CheckFindings&);

// Runs the check in the "Processing Records" window and then shows its messages. True when
// the project passed: false after "OOPS!" (no project selected) or any finding.
bool checkProject(Workspace&);

}  // namespace vorn::authoring
