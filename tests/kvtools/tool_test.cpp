/*
 * Supplies the out-of-line parts of the test fixture. A global test environment points VORN_PREFIX
 * at one folder made for the whole run, each test changes into its own folder and back,
 * patternBytes builds a repeatable byte pattern, and run starts outside programs through fork and
 * exec.
 */
#include "tool_test.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "support/environment.h"

extern char** environ;

namespace vorn::kvtools::test {

namespace {

// One prefix for the whole run, in a folder whose name holds a dot as ~/.vorn does.
class PrefixEnvironment : public ::testing::Environment {
public:
    // The ".vorn" folder exists before VORN_PREFIX names it.
    void SetUp() override {
        root_.emplace("kvtools-test");
        fs::create_directories(root_->path() / ".vorn");
        environment_.set("VORN_PREFIX", (root_->path() / ".vorn").string());
    }
    // Resetting the optional ends the folder's lifetime at TearDown rather than at program exit.
    void TearDown() override { root_.reset(); }

private:
    std::optional<test_support::TemporaryFolder> root_;
    test_support::ScopedEnvironment environment_;
};

// gtest takes ownership of the environment and runs its SetUp before the first test.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new PrefixEnvironment);

}  // namespace

void ToolTest::SetUp() {
    // Saved first so that TearDown can return even if the test changes directory again.
    previous_ = fs::current_path();
    fs::current_path(dir);
}

void ToolTest::TearDown() { fs::current_path(previous_); }

std::string patternBytes(std::size_t size, bool noCarriageReturns) {
    std::string bytes(size, '\0');
    // A fixed starting state, so the same size always gives the same bytes and an expected file
    // can be rebuilt later for comparison.
    std::uint32_t x = 2463534242u;
    for (char& c : bytes) {
        // Three shift-xor steps advance the state, and its top eight bits become the byte.
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x >> 24);
        // Replacing 13 with 10 keeps the size unchanged.
        if (noCarriageReturns && c == '\r') c = '\n';
    }
    return bytes;
}

int run(const std::vector<std::string>& command, const fs::path& cwd) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // _exit leaves the child without running the parent's exit handlers or flushing the stdio
        // buffers it copied.
        if (chdir(cwd.c_str()) != 0) _exit(127);
        std::vector<char*> argv;
        // execvp does not change the strings; the cast only fits its char* const[] parameter.
        for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // The tool's output goes to /dev/null. If open fails, output is left where it was.
        int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vorn::kvtools::test
