#include "launcher/lanthorn.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "launcher/jvm.h"
#include "platform/ascii_case.h"
#include "platform/dospath.h"
#include "platform/process.h"
#include "ui/ui.h"

namespace vorn::launcher {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view mainClass = "vela.lanthorn.Main";

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "C:\Users\me", "D:\", "D:": a path in the old platform's form.
bool isDosForm(std::string_view path) { return path.size() >= 2 && isDriveLetter(path[0]) && path[1] == ':'; }

// Where a path the user gave lives on this host: DOS forms resolve through the drives of the
// prefix, host paths are taken as they stand.
fs::path hostPath(std::string_view path) { return isDosForm(path) ? platform::dos::resolve(path) : fs::path(path); }

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

void setEnvironment(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

[[noreturn]] void fail(const std::string& text) {
    ui::message("Lanthorn Error", text, ui::Buttons::Ok, ui::Icon::Error);
    sysExit(1);
}

void warn(const std::string& text) { ui::message("Lanthorn Warning", text, ui::Buttons::Ok); }

// An open file descriptor, closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// The log file for the browser's console output, the older one kept as NAME.bak. Not open
// (after a warning) when output is to be discarded.
Descriptor openLog(const std::string& name) {
    const fs::path log = hostPath(name);
    const std::string backupName = name + ".bak";
    if (::access(log.c_str(), W_OK) == 0) {
        const fs::path backup = hostPath(backupName);
        ::unlink(backup.c_str());
        if (::rename(log.c_str(), backup.c_str()) != 0) {
            warn("Unable to rename log file '" + name + "' to '" + backupName + "' -output will be discarded.");
            return Descriptor(-1);
        }
    }
    // No link is followed: whatever stands at the log's name is never written through.
    Descriptor file(::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!file) warn("Unable to open log file '" + name + "' for writing - output will be discarded.");
    return file;
}

// Makes standard output and standard error refer to the log, or to the null device (the old
// platform's "NUL:") when there is none.
void redirectOutput(const Descriptor& log) {
    Descriptor discard(log ? -1 : ::open("/dev/null", O_WRONLY | O_CLOEXEC));
    const Descriptor& target = log ? log : discard;
    if (!target) return;
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(target.get(), STDOUT_FILENO);
    ::dup2(target.get(), STDERR_FILENO);
}

}  // namespace

// The old launcher joined these with ';' and '\'; this host separates class-path entries
// with ':' and path components with '/'.
std::string browserClassPath(std::string_view oldClassPath, std::string_view launcherDir) {
    std::string dir(launcherDir);
    return std::string(oldClassPath) + ":" + dir + "/../classes:" + dir + "/../lib/classes.zip";
}

std::string browserHome(const std::optional<std::string>& lanthornHome, std::string_view launcherDir) {
    if (lanthornHome) return *lanthornHome;
    return std::string(launcherDir) + "/..";
}

UserHome userHome(const std::optional<std::string>& home, const std::optional<std::string>& homeDrive,
                  const std::optional<std::string>& homePath, std::string_view browserHome) {
    if (home) return {*home, false};
    if (homeDrive && homePath) return {*homeDrive + *homePath, true};
    return {std::string(browserHome), true};
}

std::string pathInside(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += isDosForm(directory) ? '\\' : '/';
    return path + std::string(name);
}

std::optional<std::string> shortenedDriveRoot(std::string_view home) {
    if (home.size() == 3 && isDosForm(home) && home[2] == '\\') return std::string(home.substr(0, 2));
    return std::nullopt;
}

std::vector<std::string> machineVector(std::span<const std::string> arguments, std::string_view browserHome) {
    std::vector<std::string> vector{"lanthorn_g"};
    for (const auto& argument : arguments)
        if (argument.starts_with('-')) vector.push_back(argument);
    vector.push_back("-Dlanthorn.home=" + std::string(browserHome));
    vector.emplace_back(mainClass);
    for (const auto& argument : arguments)
        if (!argument.starts_with('-')) vector.push_back(argument);
    return vector;
}

void runLanthorn(std::vector<std::string> arguments) {
    const bool logging = arguments.empty() || !platform::equalsNoCase(arguments.front(), "-nolog");
    if (!logging) arguments.erase(arguments.begin());

    const std::string launcherDir = platform::programDirectory().string();
    setEnvironment("CLASSPATH", browserClassPath(environment("CLASSPATH").value_or(""), launcherDir));

    const std::string home = browserHome(environment("LANTHORN_HOME"), launcherDir);
    const UserHome user = userHome(environment("HOME"), environment("HOMEDRIVE"), environment("HOMEPATH"), home);
    if (user.derived) setEnvironment("HOME", user.path);

    // The old platform's fallback was "C:\"; here it is the host's own temporary folder.
    if (!environment("TEMP")) {
        std::error_code error;
        fs::path temp = fs::temp_directory_path(error);
        setEnvironment("TEMP", error ? "/tmp" : temp.string());
    }

    struct stat entry;
    if (::stat(hostPath(user.path).c_str(), &entry) != 0)
        fail("'" + user.path + "' does not exist or is not a directory");

    const std::string settingsDir = pathInside(user.path, ".lanthorn");
    const fs::path settingsHostDir = hostPath(settingsDir);
    if (::stat(settingsHostDir.c_str(), &entry) != 0 && ::mkdir(settingsHostDir.c_str(), 0777) != 0)
        fail("Could not create directory '" + settingsDir + "'");

    if (logging) {
        const std::string logName = environment("WEBLOG").value_or(pathInside(settingsDir, "weblog"));
        redirectOutput(openLog(logName));
        std::fputs("Starting Lanthorn...\n", stderr);
    }

    if (auto root = shortenedDriveRoot(user.path)) setEnvironment("HOME", *root);

    std::vector<std::string> vector = machineVector(arguments, home);
    std::vector<char*> argv;
    for (auto& entry : vector) argv.push_back(entry.data());
    argv.push_back(nullptr);
    sysExit(java_main(static_cast<int>(vector.size()), argv.data()));
}

}  // namespace vorn::launcher
