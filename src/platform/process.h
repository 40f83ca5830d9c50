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

// Splits a Windows command line: blanks separate, double quotes group. In the program name
// backslashes are literal; in the arguments 2n backslashes before a quote give n and the
// quote groups, 2n+1 give n and a literal quote, "" inside quotes is a quote, and
// backslashes elsewhere are literal.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// Text as one word of a command line, which splitCommandLine gives back whole: as it is when
// it holds no blank, tab or quote; otherwise in quotes, with every quote and the backslashes
// before a quote (or before the closing one) escaped. A path with a blank in it then stays one
// program or one argument.
std::string commandLineWord(std::string_view text);

// The host file a program named in a command line stands for, when it exists and may be
// run. A path goes through the DOS paths, relative ones from `cwd`; a bare name is looked
// for, as the old platform did, in the running program's own directory, then `cwd`, the
// system and Windows directories and $PATH. An X.EXE that does not exist is also looked up
// as X (the case of either is found by the DOS lookup).
std::optional<std::filesystem::path> findProgram(std::string_view name, const std::filesystem::path& cwd);

// The argument vector a command line starts on this host: the program as a host path
// (NOTEPAD becomes $VISUAL, $EDITOR or xdg-open, with its file arguments made host paths),
// then the arguments as written. Empty when the program cannot be found.
std::vector<std::string> commandArguments(std::string_view commandLine, const std::filesystem::path& cwd);

// Starts the program the command line names, resolved through the DOS paths (an X.EXE that
// does not exist is also looked up as X, x.exe, x; NOTEPAD maps to $VISUAL, $EDITOR or
// xdg-open). Runs in `cwd` when given, with `env` added to the environment, in a session of
// its own with standard input and output on /dev/null and our standard error. Tells the
// start listener first. Returns whether the program could be started; does not wait for it.
bool startProgram(std::string_view commandLine, const std::optional<std::filesystem::path>& cwd = {},
                  const std::map<std::string, std::string>& env = {});

// Told of every start by startProgram and runProgram, before the program is looked up: the
// command line as given and the folder it runs in. The scene's transcript listens this way.
using ProgramStartListener = void (*)(std::string_view commandLine, const std::filesystem::path& cwd);
void setProgramStartListener(ProgramStartListener);

// Starts the program of a command line as startProgram resolves it, in `cwd`, sharing our
// standard streams, and waits for it (batch runs that report the started program's result).
// Its exit status, or nothing when it could not be started or did not end normally.
std::optional<int> runProgram(std::string_view commandLine, const std::filesystem::path& cwd);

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
