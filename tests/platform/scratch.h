// A temporary folder per test, with VORN_PREFIX and any other variable a test sets pointing
// into it for as long as the test runs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn::platform::testing {

namespace fs = std::filesystem;

class Scratch {
public:
    Scratch();   // a fresh folder; VORN_PREFIX is <folder>/prefix
    ~Scratch();  // restores the variables and removes the folder
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const fs::path& root() const { return root_; }
    fs::path prefix() const { return root_ / "prefix"; }

    void setEnv(const std::string& name, const std::string& value);
    void unsetEnv(const std::string& name);
    // Writes `content` to root()/relative, making its folders; returns the path.
    fs::path write(const fs::path& relative, std::string_view content = {}) const;

private:
    void remember(const std::string& name);
    fs::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::string readFile(const fs::path& path);
// Waits up to ten seconds for `path` to appear (a started program writes it).
bool waitForFile(const fs::path& path);

}  // namespace vorn::platform::testing
