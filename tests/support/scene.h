// A scene for end-to-end tests: a temporary prefix and work folder, a copy of the kit when a
// test needs its own home, and runs of kit programs under the scripted dialog host.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/files.h"
#include "support/temporary_folder.h"

namespace vorn::test_support {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;     // exit status, or -1 when the program did not end normally
    std::string output;  // stdout
    std::string errors;  // stderr
};

class Scene {
public:
    Scene();  // a fresh temporary folder with prefix/, work/ and the answer files, removed with the scene

    const fs::path& root() const { return root_.path(); }
    fs::path prefix() const { return root_ / "prefix"; }
    fs::path work() const { return root_ / "work"; }
    fs::path transcriptFile() const { return root_ / "transcript.jsonl"; }
    fs::path desktopLog() const { return root_ / "desktop.log"; }

    // The answer script for the next runs (design 4.1).
    void answers(const std::string& script);
    // A copy of the kit as a home of its own, made on first call.
    fs::path kit();
    // Runs `program` (a path, or a kit name such as "PLATTER32.EXE" found in the kit copy
    // when one was made, else in the build's kit) in `cwd` (default work()), with
    // VORN_UI=script, VORN_PREFIX, VORN_ANSWERS, VORN_TRANSCRIPT, VORN_DESKTOP=record and
    // `env` added. Waits for it, at most `timeoutSeconds`.
    RunResult run(const std::string& program, const std::vector<std::string>& args = {},
                  const std::map<std::string, std::string>& env = {}, const fs::path& cwd = {},
                  int timeoutSeconds = 60);
    // The transcript events written so far.
    std::vector<nlohmann::json> transcript() const;
    // The events of one kind.
    std::vector<nlohmann::json> events(const std::string& kind) const;

private:
    TemporaryFolder root_{"vorn-e2e"};
    fs::path kit_;
};

fs::path buildKit();

}  // namespace vorn::test_support
