// Starting programs the way the old platform's WinExec did: a command line split by Windows
// rules, no shell, detached, never waited for.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {

// Splits a Windows command line: blanks separate, double quotes group, \" is a quote,
// backslashes elsewhere are literal.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// Starts the program the command line names, resolved through the DOS paths (an X.EXE that
// does not exist is also looked up as X, x.exe, x; NOTEPAD maps to $VISUAL, $EDITOR or
// xdg-open). Runs in `cwd` when given, with `env` added to the environment. Writes a
// "start" event to the transcript. Returns whether the program could be started.
bool startProgram(std::string_view commandLine, const std::optional<std::filesystem::path>& cwd = {},
                  const std::map<std::string, std::string>& env = {});

// The real file the running program was started from (/proc/self/exe) and its folder:
// the program's "own directory".
std::filesystem::path programPath();
std::filesystem::path programDirectory();
// The running program's file name in lower case without extension ("platter32", "setup").
std::string programName();

// Single-instance test of the installers: an exclusive lock named from the program path.
class InstanceLock {
public:
    // Takes the lock; empty when another instance of the same program holds it.
    static std::optional<InstanceLock> acquire(const std::filesystem::path& program);
    InstanceLock(InstanceLock&&) noexcept;
    InstanceLock& operator=(InstanceLock&&) noexcept;
    ~InstanceLock();

private:
    explicit InstanceLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace vorn::platform
