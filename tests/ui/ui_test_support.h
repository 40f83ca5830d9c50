// A scene for the dialog host tests: a temporary folder with an answer script and a
// transcript, the environment pointing at them for the test's duration.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vorn::ui::testing {

namespace fs = std::filesystem;

// Sets environment variables and puts the old values back on destruction.
class EnvGuard {
public:
    EnvGuard() = default;
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    ~EnvGuard();
    void set(const std::string& name, const std::optional<std::string>& value);

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

struct ProbeRun {
    int status = -1;
    std::string output;
};

class UiScene {
public:
    UiScene();
    ~UiScene();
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
    fs::path root_;
    EnvGuard env_;
};

}  // namespace vorn::ui::testing
