// The binary designer files: a project file (one reference to its CProject) and the
// settings list file (one reference to a list of settings), both object archives.
#pragma once

#include "designer/model.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::designer {

inline constexpr const char* kProjectFilter = "Corvin Files (*.Corvin)";
inline constexpr const char* kProjectExtension = ".Corvin";
// The load-error report the class library gives for a file it cannot read.
inline constexpr const char* kLoadErrorText = "Unexpected file format.";
// The largest designer file a reader takes in.
inline constexpr std::size_t kMaxDesignerFile = 64u << 20;

// How project files are read: an old-format reader expects no setting name in them.
struct ProjectFormat {
    bool oldFormat = false;
};

template <typename T>
struct Loaded {
    T value{};
    std::string error;  // empty on success: what was wrong and where
    explicit operator bool() const { return error.empty(); }
};

std::string saveProject(const CProject&);
Loaded<std::unique_ptr<CProject>> loadProject(std::string_view bytes, ProjectFormat = {});

std::string saveSettingsList(const std::vector<CSystemSetting>&);
Loaded<std::vector<CSystemSetting>> loadSettingsList(std::string_view bytes);

// Whole files, read with the size limit above; errors name the file's problem.
Loaded<std::string> readDesignerFile(const std::filesystem::path&);
// Writes through a temporary file beside the target and renames it over the target.
bool writeDesignerFile(const std::filesystem::path&, std::string_view bytes, std::string& error);

}  // namespace vorn::designer
