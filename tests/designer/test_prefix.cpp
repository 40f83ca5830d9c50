// Every test of this program runs with a prefix of its own, never the user's; it goes when
// the program ends.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct TemporaryPrefix {
    TemporaryPrefix() {
        std::string dir = (std::filesystem::temp_directory_path() / "corvin-tests-XXXXXX").string();
        if (::mkdtemp(dir.data())) {
            path = dir;
            ::setenv("VORN_PREFIX", dir.c_str(), 1);
        }
    }
    ~TemporaryPrefix() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
} const temporaryPrefix;

}  // namespace
