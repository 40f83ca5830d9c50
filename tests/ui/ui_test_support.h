// A scene for the dialog host tests: a temporary folder with an answer script and a
// transcript, the environment pointing at them for the test's duration.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/environment.h"
#include "support/temporary_folder.h"

namespace vorn::ui::testing {

namespace fs = std::filesystem;

struct ProbeRun {
    int status = -1;
    std::string output;
};

class UiScene {
public:
    UiScene();
    ~UiScene();  // the host goes before the folder
    UiScene(const UiScene&) = delete;
    UiScene& operator=(const UiScene&) = delete;

    fs::path answerFile() const { return root_ / "answers.txt"; }
    fs::path transcriptFile() const { return root_ / "transcript.jsonl"; }
    void answers(const std::string& script);
    // The transcript's lines as written.
    std::vector<std::string> lines() const;
    std::vector<nlohmann::json> events() const;
    // Runs the probe program with `steps` under the scripted host of this scene.
    ProbeRun probe(const std::vector<std::string>& steps) const;

private:
    test_support::TemporaryFolder root_{"vorn-ui"};
    test_support::ScopedEnvironment env_;
};

}  // namespace vorn::ui::testing
