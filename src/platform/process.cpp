/*
 * Turns command lines written in the old platform's quoting rules into argument vectors and runs
 * them. A bare program name is searched in this program's folder, the working folder, the DOS
 * system and windows folders, then PATH; NOTEPAD is replaced by the user's editor with its file
 * arguments resolved against the working folder. startProgram double-forks so the started program
 * is reparented and never waited for, and learns through a close-on-exec pipe whether the exec
 * happened; runProgram forks once and waits for the exit code. InstanceLock allows one running
 * copy per user and program by an flock on a file named from a hash of the program's path.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/dospath.h"
#include "platform/file_descriptor.h"

extern char** environ;

namespace vorn::platform {
namespace {

namespace fs = std::filesystem;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isRunnable(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// The file itself, else for an X.EXE the X beside it.
std::optional<fs::path> runnableAt(std::string_view name, const fs::path& base) {
    if (fs::path found = dos::resolve(name, base); isRunnable(found)) return found;
    // A name ending in .EXE (any case) and longer than it is tried again without it: SETUP.EXE,
    // then SETUP.
    if (name.size() > 4 && equalsNoCase(name.substr(name.size() - 4), ".EXE"))
        if (fs::path found = dos::resolve(name.substr(0, name.size() - 4), base); isRunnable(found)) return found;
    return std::nullopt;
}

std::vector<fs::path> searchPath() {
    std::vector<fs::path> folders;
    const char* path = std::getenv("PATH");
    // Without PATH a fixed default list is searched.
    std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const auto folder = rest.substr(0, colon);
        // Empty fields, as in "a::b", are skipped rather than meaning the current folder.
        if (!folder.empty()) folders.emplace_back(folder);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    return folders;
}

std::optional<fs::path> findOnPath(std::string_view name) {
    // A name containing a slash is taken as a path and not searched.
    if (name.find('/') != std::string_view::npos)
        return isRunnable(name) ? std::optional<fs::path>(name) : std::nullopt;
    for (const auto& folder : searchPath())
        if (isRunnable(folder / name)) return folder / name;
    return std::nullopt;
}

std::vector<std::string> splitOnBlanks(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        // Runs of spaces and tabs separate words and no word is kept empty.
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

// The user's editor: $VISUAL, else $EDITOR (words split at blanks, no shell), else xdg-open.
std::vector<std::string> editorCommand() {
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        const char* value = std::getenv(variable);
        if (!value) continue;
        auto words = splitOnBlanks(value);
        if (words.empty()) continue;
        if (auto program = findOnPath(words.front())) {
            // The full path replaces the first word because execve does no search.
            words.front() = program->string();
            return words;
        }
    }
    if (auto program = findOnPath("xdg-open")) return {program->string()};
    return {};
}

std::vector<std::string> environmentWith(const std::map<std::string, std::string>& added) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text = *entry;
        const std::string name(text.substr(0, text.find('=')));
        // Variables the caller sets replace inherited ones of exactly the same name, case
        // included.
        if (!added.contains(name)) entries.emplace_back(text);
    }
    for (const auto& [name, value] : added) entries.push_back(name + "=" + value);
    return entries;
}

// The pointers point into `strings` and stay valid only while that vector is unchanged; the list
// ends in null as execve needs.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

void reportAndExit(int pipe, int error) {
    // The errno value goes to the parent through the pipe; any bytes read there mean the exec did
    // not happen.
    [[maybe_unused]] const ssize_t written = ::write(pipe, &error, sizeof error);
    ::_exit(127);
}

// Runs argv[0] in a new session whose parent has already gone, so that nobody waits for it
// and it outlives us; only the exec is awaited, to learn whether it happened. Between fork
// and exec only async-signal-safe calls are made.
bool spawnDetached(std::vector<std::string> arguments, const fs::path& cwd, std::vector<std::string> environment) {
    // Everything the child needs is built before fork, since allocating between fork and exec is
    // not async-signal-safe.
    auto argv = pointersTo(arguments);
    auto envp = pointersTo(environment);
    const std::string folder = cwd.string();
    sigset_t nothingBlocked;
    sigemptyset(&nothingBlocked);
    // Bounds the descriptor sweep used when close_range fails.
    const long openMax = std::min(::sysconf(_SC_OPEN_MAX), 65536L);

    int status[2];
    // O_CLOEXEC makes a successful exec close the write end, so the parent's read then ends with
    // no data.
    if (::pipe2(status, O_CLOEXEC) != 0) return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild < 0) reportAndExit(status[1], errno);
        // The intermediate child exits at once, so the grandchild is reparented and the parent's
        // waitpid returns quickly.
        if (grandchild > 0) ::_exit(0);

        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        // Dispositions and the signal mask inherited from this process are reset for the new
        // program.
        for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &byDefault, nullptr);
        ::sigprocmask(SIG_SETMASK, &nothingBlocked, nullptr);
        if (::chdir(folder.c_str()) != 0) reportAndExit(status[1], errno);
        // Like a program the old platform started: no console to read or write, but our
        // diagnostics (stderr) stay visible.
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(null, STDOUT_FILENO) < 0)
            reportAndExit(status[1], errno);
        // Kept when its number is 0, 1 or 2, since it then is one of the standard descriptors.
        if (null > STDERR_FILENO) ::close(null);
        // Descriptors we hold (lock files, pipes) are not the new program's.
        if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
            for (int fd = 3; fd < openMax; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::execve(argv[0], argv.data(), envp.data());
        reportAndExit(status[1], errno);
    }
    ::close(status[1]);
    // Owning the read end closes it on every return below.
    const FileDescriptor report(status[0]);
    if (child < 0) return false;
    // Zero bytes read means execve succeeded; an int means an errno from the child or grandchild.
    int error = 0;
    ssize_t got;
    do got = ::read(report.get(), &error, sizeof error);
    while (got < 0 && errno == EINTR);
    int childStatus = 0;
    // Reaps the intermediate child, which exits right after its second fork.
    while (::waitpid(child, &childStatus, 0) < 0 && errno == EINTR) {
    }
    // Success needs both: no error report and the intermediate child exiting with 0.
    return got == 0 && WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0;
}

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    // 64-bit FNV-1a: each byte is XORed in, then multiplied by the FNV prime.
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view commandLine) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    const std::size_t n = commandLine.size();
    while (i < n && isBlank(commandLine[i])) ++i;
    // A line of blanks only gives no words.
    if (i == n) return arguments;

    // The program name: quotes group, backslashes are path separators and stay as they are.
    std::string program;
    // In the program name a quote only toggles grouping: "C:\Program Files\a.exe" -x gives
    // C:\Program Files\a.exe with its backslashes kept.
    for (bool quoted = false; i < n && (quoted || !isBlank(commandLine[i])); ++i) {
        if (commandLine[i] == '"')
            quoted = !quoted;
        else
            program += commandLine[i];
    }
    arguments.push_back(std::move(program));

    while (true) {
        while (i < n && isBlank(commandLine[i])) ++i;
        if (i == n) break;
        std::string argument;
        bool quoted = false;
        while (i < n && (quoted || !isBlank(commandLine[i]))) {
            const char c = commandLine[i];
            if (c == '\\') {
                std::size_t end = i;
                while (end < n && commandLine[end] == '\\') ++end;
                const std::size_t count = end - i;
                // Three backslashes and a quote in a\\\"b give a\"b; two and a quote give one
                // backslash and open a quoted part.
                if (end < n && commandLine[end] == '"') {
                    // 2n backslashes before a quote give n and the quote groups; 2n+1 give n and a quote.
                    argument.append(count / 2, '\\');
                    if (count % 2 == 1) {
                        argument += '"';
                        ++end;
                    }
                } else {
                    argument.append(count, '\\');
                }
                i = end;
            } else if (c == '"') {
                if (quoted && i + 1 < n && commandLine[i + 1] == '"') {  // "" inside quotes
                    argument += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                argument += c;
                ++i;
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::string commandLineWord(std::string_view text) {
    // A non-empty word without blank or quote stays bare; an empty one becomes "" so it survives
    // splitting.
    if (!text.empty() && text.find_first_of(" \t\"") == std::string_view::npos) return std::string(text);
    std::string word = "\"";
    std::size_t backslashes = 0;
    for (const char c : text) {
        if (c == '\\') {
            ++backslashes;
        } else {
            // Backslashes are literal unless a quote follows them.
            if (c == '"') word.append(backslashes + 1, '\\');
            backslashes = 0;
        }
        word += c;
    }
    word.append(backslashes, '\\');
    return word + '"';
}

std::optional<fs::path> findProgram(std::string_view name, const fs::path& cwd) {
    if (name.empty()) return std::nullopt;
    // A name with a separator or drive colon is looked up only where it points, relative to cwd.
    const bool bare = name.find_first_of("\\/:") == std::string_view::npos;
    if (!bare) return runnableAt(name, cwd);
    std::vector<fs::path> folders = {programDirectory(), cwd};
    for (const auto& dosFolder : {dos::systemDirectory(), dos::windowsDirectory()})
        folders.push_back(dos::resolve(dosFolder));
    for (auto& folder : searchPath()) folders.push_back(std::move(folder));
    for (const auto& folder : folders)
        if (auto found = runnableAt(name, folder)) return found;
    return std::nullopt;
}

std::vector<std::string> commandArguments(std::string_view commandLine, const fs::path& cwd) {
    auto words = splitCommandLine(commandLine);
    if (words.empty()) return {};
    // NOTEPAD is not searched for: the user's editor takes its place and each further word is
    // resolved as a DOS path against cwd.
    if (equalsNoCase(words.front(), "NOTEPAD") || equalsNoCase(words.front(), "NOTEPAD.EXE")) {
        auto editor = editorCommand();
        // With no editor found the result is empty and the start fails.
        if (editor.empty()) return {};
        for (auto word = words.begin() + 1; word != words.end(); ++word)
            editor.push_back(dos::resolve(*word, cwd).string());
        return editor;
    }
    auto program = findProgram(words.front(), cwd);
    if (!program) return {};
    words.front() = program->string();
    return words;
}

namespace {
ProgramStartListener startListener = nullptr;
}  // namespace

void setProgramStartListener(ProgramStartListener listener) { startListener = listener; }

bool startProgram(std::string_view commandLine, const std::optional<fs::path>& cwd,
                  const std::map<std::string, std::string>& env) {
    std::error_code ec;
    // Without a given folder the current one is used; if that cannot be read, the path is empty.
    const fs::path folder = cwd ? *cwd : fs::current_path(ec);
    // The listener hears every attempt before the program is looked up, including those that then
    // fail.
    if (startListener) startListener(commandLine, folder);
    auto arguments = commandArguments(commandLine, folder);
    if (arguments.empty()) return false;
    return spawnDetached(std::move(arguments), folder, environmentWith(env));
}

std::optional<int> runProgram(std::string_view commandLine, const fs::path& cwd) {
    if (startListener) startListener(commandLine, cwd);
    auto arguments = commandArguments(commandLine, cwd);
    if (arguments.empty()) return std::nullopt;
    auto argv = pointersTo(arguments);
    const std::string folder = cwd.string();
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (::chdir(folder.c_str()) == 0) ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // EINTR repeats the wait; any other error gives nullopt.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return std::nullopt;
    // A program ended by a signal has no exit code, so nullopt.
    if (!WIFEXITED(status)) return std::nullopt;
    // 127 also comes from a failed chdir or exec in the child, not only from the program itself.
    return WEXITSTATUS(status);
}

fs::path programPath() {
    std::error_code ec;
    fs::path path = fs::read_symlink("/proc/self/exe", ec);
    // Empty when /proc/self/exe cannot be read.
    return ec ? fs::path{} : path;
}

fs::path programDirectory() { return programPath().parent_path(); }

// Stem lowercased: /opt/x/Setup.bin gives "setup".
std::string programName() { return lowerAscii(programPath().stem().string()); }

std::optional<InstanceLock> InstanceLock::acquire(const fs::path& program) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const fs::path folder = runtime && *runtime ? runtime : "/tmp";
    std::error_code ec;
    // Canonical form so links and ".." to one program share a lock; on error the given path is
    // hashed.
    fs::path canonical = fs::weakly_canonical(program, ec);
    const std::uint64_t hash = fnv1a((ec ? program : canonical).string());
    char name[64];
    // With uid 1000 the name is vorn-1000- followed by sixteen hex digits and .lock.
    std::snprintf(name, sizeof name, "vorn-%u-%016llx.lock", static_cast<unsigned>(::getuid()),
                  static_cast<unsigned long long>(hash));
    const fs::path file = folder / name;
    // O_NOFOLLOW makes a link at the lock name fail the open, and the program then runs unlocked.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Without a lock file the test cannot be made: the program runs as if it were alone.
    if (fd < 0) return InstanceLock(-1);
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        // Only a lock held elsewhere means another instance; any other flock error runs as alone,
        // like a missing lock file.
        if (held) return std::nullopt;
        return InstanceLock(-1);
    }
    // The lock lasts as long as fd_ stays open, so closing it in the destructor or on assignment
    // releases it.
    return InstanceLock(fd);
}

// The moved-from lock gets -1, so its destructor closes nothing.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace vorn::platform
