/*
 * Builds each test's scratch folder and polls for files that started programs write.
 */
#include "scratch.h"

#include <chrono>
#include <thread>

namespace vorn::platform::testing {

// Setting VORN_PREFIX through setEnv ties its lifetime to this Scratch.
Scratch::Scratch() { setEnv("VORN_PREFIX", prefix().string()); }

fs::path Scratch::write(const fs::path& relative, std::string_view content) const {
    const fs::path path = root() / relative;
    test_support::writeFile(path, content);
    return path;
}

// A thousand checks 10 ms apart make up the wait, and the first check that succeeds returns at
// once.
bool waitForFile(const fs::path& path) {
    for (int i = 0; i < 1000; ++i) {
        if (fs::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace vorn::platform::testing
