// A fresh folder under the system's temporary directory for as long as a test needs it.
#pragma once

#include <filesystem>
#include <string_view>

namespace vorn::test_support {

namespace fs = std::filesystem;

class TemporaryFolder {
public:
    // A new folder named <stem>-XXXXXX; throws when none can be made.
    explicit TemporaryFolder(std::string_view stem = "vorn-test");
    // Removes it whole: read-only entries too, links without what they point to.
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const fs::path& relative) const { return path_ / relative; }

private:
    fs::path path_;
};

}  // namespace vorn::test_support
