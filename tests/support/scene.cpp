/*
 * Runs kit programs end to end in a temporary scene. The constructor lays out prefix/ and work/
 * with an empty answer script. answers() replaces that script, and kit() may copy the kit. run()
 * forks a program with the scene's variables and gathers its output until it exits or times out.
 * transcript() and events() read back the JSON lines the program wrote.
 */
#include "support/scene.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace vorn::test_support {

fs::path buildKit() { return VORN_KIT_DIR; }

Scene::Scene() {
    fs::create_directories(prefix());
    fs::create_directories(work());
    answers("");
}

void Scene::answers(const std::string& script) {
    writeFile(root_ / "answers.txt", script);
    std::error_code ec;
    // Removing the script's position file makes the next reader start from the first line instead
    // of where an earlier run stopped.
    fs::remove(root_ / "answers.txt.pos", ec);
}

fs::path Scene::kit() {
    if (kit_.empty()) {
        kit_ = root_ / "kit";
        // Copied only on the first call; from then on run() looks up bare program names in this
        // copy.
        fs::copy(buildKit(), kit_, fs::copy_options::recursive);
    }
    return kit_;
}

namespace {

// Reads until read returns 0 at end of file or fails, which on the non-blocking pipes of run()
// includes having nothing more to read for now.
std::string drain(int fd) {
    std::string out;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    return out;
}

}  // namespace

RunResult Scene::run(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, const fs::path& cwd, int timeoutSeconds) {
    fs::path exe = program;
    // Only a bare name such as PLATTER32.EXE is looked up in the kit. A path with folders stays as
    // given, and a relative one is taken from the run's folder, because the child changes folder
    // before execve.
    if (exe.is_relative() && exe.parent_path().empty()) exe = (kit_.empty() ? buildKit() : kit_) / program;

    std::map<std::string, std::string> variables;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        auto eq = entry.find('=');
        if (eq != std::string::npos) variables[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    variables["VORN_UI"] = "script";
    variables["VORN_PREFIX"] = prefix().string();
    variables["VORN_ANSWERS"] = (root_ / "answers.txt").string();
    variables["VORN_TRANSCRIPT"] = transcriptFile().string();
    variables["VORN_DESKTOP"] = "record";
    variables["VORN_DESKTOP_LOG"] = desktopLog().string();
    variables["HOME"] = (root_ / "home").string();
    variables["XDG_DATA_HOME"] = (root_ / "home" / ".local" / "share").string();
    variables["QT_QPA_PLATFORM"] = "offscreen";
    // The map lets later assignments win: the scene's variables replace inherited ones, and
    // entries from env replace both, so a test can override even VORN_UI.
    for (const auto& [k, v] : env) variables[k] = v;

    std::vector<std::string> envStrings;
    for (const auto& [k, v] : variables) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp;
    // These pointers point into envStrings, which must not change size while envp is in use.
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argStrings{exe.string()};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    fs::path dir = cwd.empty() ? work() : cwd;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        // Standard input reads /dev/null, so a program waiting for typed input sees end of file
        // instead of blocking.
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        close(out[0]);
        close(out[1]);
        close(err[0]);
        close(err[1]);
        // 126 and 127 report a folder or a program that could not be used, and they reach the
        // caller as the run's exit status.
        if (chdir(dir.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);

    RunResult result;
    // Programs started by the one under test may inherit its output; the run ends when the
    // program itself ends, so read without blocking and stop once it has exited.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    fcntl(err[0], F_SETFL, O_NONBLOCK);
    auto readAvailable = [&] {
        result.output += drain(out[0]);
        result.errors += drain(err[0]);
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    bool ended = false;
    while (!ended) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        // The 50 ms timeout bounds each wait, so the exit check and the deadline are looked at
        // even when nothing is written.
        poll(fds, 2, 50);
        readAvailable();
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
        } else if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ended = true;
            result.errors += "\n[scene: killed after " + std::to_string(timeoutSeconds) + " s]";
        }
    }
    readAvailable();
    close(out[0]);
    close(err[0]);
    // A program ended by a signal, the timeout kill included, reports -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<nlohmann::json> Scene::transcript() const {
    std::vector<nlohmann::json> events;
    std::ifstream in(transcriptFile());
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) events.push_back(nlohmann::json::parse(line));
    return events;
}

std::vector<nlohmann::json> Scene::events(const std::string& kind) const {
    std::vector<nlohmann::json> selected;
    for (auto& e : transcript())
        if (e.value("kind", "") == kind) selected.push_back(e);
    return selected;
}

}  // namespace vorn::test_support
