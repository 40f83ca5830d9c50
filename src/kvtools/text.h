// The tools' texts are printf formats; this fills one in.
#pragma once

#include <string>

namespace vorn::kvtools {

[[gnu::format(printf, 1, 2)]] std::string formatText(const char* format, ...);

}  // namespace vorn::kvtools
