/*
 * Builds a throwaway scene for the dialog host tests: the constructor writes an empty answer
 * script into the temporary folder, points the scripted-host variables at that script, the
 * transcript and a prefix folder, and clears the installed host. Tests then rewrite the script
 * with answers(), read the transcript back as raw lines or parsed JSON events, and run the probe
 * program in a child process.
 */
#include "ui_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "support/files.h"
#include "ui/ui.h"

namespace vorn::ui::testing {

UiScene::UiScene() {
    answers("");
    env_.set("VORN_UI", "script");
    env_.set("VORN_ANSWERS", answerFile().string());
    env_.set("VORN_TRANSCRIPT", transcriptFile().string());
    env_.set("VORN_PREFIX", (root_ / "prefix").string());
    setUi(nullptr);  // the next host() is this scene's
}

UiScene::~UiScene() { setUi(nullptr); }

void UiScene::answers(const std::string& script) {
    test_support::writeFile(answerFile(), script);
    std::error_code ec;
    // Also removes any companion file with the ".pos" suffix; the error_code overload keeps a
    // missing one from throwing.
    fs::remove(fs::path(answerFile().string() + ".pos"), ec);
}

std::vector<std::string> UiScene::lines() const {
    std::vector<std::string> lines;
    std::ifstream in(transcriptFile(), std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<nlohmann::json> UiScene::events() const {
    std::vector<nlohmann::json> events;
    // Each transcript line must hold one JSON value, or parse throws.
    for (const auto& line : lines()) events.push_back(nlohmann::json::parse(line));
    return events;
}

ProbeRun UiScene::probe(const std::vector<std::string>& steps) const {
    fs::path output = root_ / "probe.out";
    std::vector<std::string> words{UI_PROBE};
    words.insert(words.end(), steps.begin(), steps.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        // In the child, exit code 126 means a redirect failed and 127 means execv returned, so it
        // could not start the probe.
        if (!::freopen(output.c_str(), "w", stdout) || !::freopen("/dev/null", "r", stdin)) _exit(126);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A probe killed by a signal reports status -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test_support::readFile(output)};
}

}  // namespace vorn::ui::testing
