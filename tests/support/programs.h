// Outside programs some checks compare against, when the machine has them.
#pragma once

#include <string_view>

namespace vorn::test_support {

// Whether an executable of this name is on PATH.
bool programOnPath(std::string_view name);

}  // namespace vorn::test_support
