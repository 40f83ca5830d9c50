// The designer's profile file CORVIN.INI (in the prefix's Windows directory): sections of
// NAME=VALUE lines, names compared without regard to case.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vorn::designer {

std::filesystem::path profilePath();

// The value, or empty when the file, section or key is missing.
std::string readProfileString(std::string_view section, std::string_view key);
// Sets a value, creating the file or section as needed; false when it cannot be written.
bool writeProfileString(std::string_view section, std::string_view key, std::string_view value);

// The same on a given file (the text of a profile, for the functions above).
std::string profileValue(std::string_view text, std::string_view section, std::string_view key);
std::string withProfileValue(std::string_view text, std::string_view section, std::string_view key,
                             std::string_view value);

}  // namespace vorn::designer
