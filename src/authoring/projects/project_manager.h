// The Project Manager: the list of projects, from which a project is created, selected,
// reconfigured, copied or deleted.
#pragma once

#include "authoring/records/browse_list.h"
#include "authoring/workspace.h"
#include "store/opening.h"

namespace vorn::authoring {

enum class ProjectAction;

class ProjectManager : public BrowseList {
public:
    explicit ProjectManager(Workspace&);

    Reaction newProject();
    // Makes the highlighted project current and closes the list.
    Reaction select();
    Reaction reconfigure();
    Reaction copy();
    Reaction remove();

protected:
    Reaction onPress(const DialogItem&) override;

private:
    // Opens the project form on the highlighted project.
    Reaction openOnHighlighted(ProjectAction);

    Workspace& workspace_;
    store::FileUse projects_;
};

}  // namespace vorn::authoring
