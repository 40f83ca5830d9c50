/*
 * Answers whether a folder named in PATH holds an executable of the given name, trying each folder
 * in turn.
 */
#include "support/programs.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace vorn::test_support {

bool programOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((std::filesystem::path(folder) / name).c_str(), X_OK) == 0) return true;
    return false;
}

}  // namespace vorn::test_support
