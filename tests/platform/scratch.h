// A temporary folder per test, with VORN_PREFIX and any other variable a test sets pointing
// into it for as long as the test runs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/environment.h"
#include "support/files.h"
#include "support/temporary_folder.h"

namespace vorn::platform::testing {

namespace fs = std::filesystem;
using test_support::readFile;

class Scratch {
public:
    Scratch();  // a fresh folder; VORN_PREFIX is <folder>/prefix

    const fs::path& root() const { return folder_.path(); }
    fs::path prefix() const { return root() / "prefix"; }

    void setEnv(const std::string& name, const std::string& value) { environment_.set(name, value); }
    void unsetEnv(const std::string& name) { environment_.unset(name); }
    // Writes `content` to root()/relative, making its folders; returns the path.
    fs::path write(const fs::path& relative, std::string_view content = {}) const;

private:
    test_support::TemporaryFolder folder_{"vorn-platform"};
    test_support::ScopedEnvironment environment_;  // put back before the folder goes
};

// Waits up to ten seconds for `path` to appear (a started program writes it).
bool waitForFile(const fs::path& path);

}  // namespace vorn::platform::testing
