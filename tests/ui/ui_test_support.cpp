#include "ui_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ui/ui.h"

namespace vorn::ui::testing {

EnvGuard::~EnvGuard() {
    for (const auto& [name, value] : saved_) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

void EnvGuard::set(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
        const char* old = std::getenv(name.c_str());
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

UiScene::UiScene() {
    std::string pattern = (fs::temp_directory_path() / "vorn-ui-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    answers("");
    env_.set("VORN_UI", "script");
    env_.set("VORN_ANSWERS", answerFile().string());
    env_.set("VORN_TRANSCRIPT", transcriptFile().string());
    env_.set("VORN_PREFIX", (root_ / "prefix").string());
    setUi(nullptr);  // the next host() is this scene's
}

UiScene::~UiScene() {
    setUi(nullptr);
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void UiScene::answers(const std::string& script) {
    std::ofstream(answerFile(), std::ios::binary | std::ios::trunc) << script;
    std::error_code ec;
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
        if (!::freopen(output.c_str(), "w", stdout) || !::freopen("/dev/null", "r", stdin)) _exit(126);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

}  // namespace vorn::ui::testing
