// A project as JSON (the layout is described in project_json.md): every stored field, so
// that a design kept as text goes back to the same project file byte for byte.
#pragma once

#include "designer/model.h"
#include "designer/project_file.h"

#include <memory>
#include <string>
#include <string_view>

namespace vorn::designer {

std::string projectToJson(const CProject&);
// Members left out take the values a new object has; a member of the wrong type, a number
// out of range or a text outside Windows-1252 is an error naming the member.
Loaded<std::unique_ptr<CProject>> projectFromJson(std::string_view json);

}  // namespace vorn::designer
