// Settings kept in the prefix: lines KEY=VALUE in <prefix>/vorn.ini.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::platform {

// The value of `key` (compared without regard to case, blanks around key and value dropped);
// lines beginning with ';' or '#' and [section] lines are passed over. Nothing when the file
// or the key is missing.
std::optional<std::string> prefixSetting(std::string_view key);
// The same from another settings file of that form.
std::optional<std::string> fileSetting(const std::filesystem::path& file, std::string_view key);

}  // namespace vorn::platform
