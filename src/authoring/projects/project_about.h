// The About window: the product, and a read-only summary of the current project in which
// only the items that apply to its target are shown.
#pragma once

#include "authoring/current_project.h"
#include "ui/form_model.h"

namespace vorn::authoring {

class ProjectAbout : public ui::FormModel {
public:
    explicit ProjectAbout(const CurrentProject&);
};

}  // namespace vorn::authoring
