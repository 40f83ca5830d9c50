// The About window: the product, and a read-only summary of the current project in which
// only the items that apply to its target are shown.
#pragma once

#include "authoring/current_project.h"
#include "platform/ui_form.h"

namespace vorn::authoring {

class ProjectAbout : public platform::FormModel {
public:
    explicit ProjectAbout(const CurrentProject&);
};

}  // namespace vorn::authoring
