#include "tool_test.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace vorn::kvtools::test {

namespace {

// One prefix for the whole run, in a folder whose name holds a dot as ~/.vorn does.
class PrefixEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kvtools-test-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        fs::create_directories(root_ / ".vorn");
        setenv("VORN_PREFIX", (root_ / ".vorn").c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    static fs::path root() { return root_; }

private:
    static inline fs::path root_;
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new PrefixEnvironment);

}  // namespace

void ToolTest::SetUp() {
    previous_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "kvtools-case-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    fs::current_path(dir);
}

void ToolTest::TearDown() {
    fs::current_path(previous_);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string patternBytes(std::size_t size, bool noCarriageReturns) {
    std::string bytes(size, '\0');
    std::uint32_t x = 2463534242u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x >> 24);
        if (noCarriageReturns && c == '\r') c = '\n';
    }
    return bytes;
}

int run(const std::vector<std::string>& command, const fs::path& cwd) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(127);
        std::vector<char*> argv;
        for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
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
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool haveTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string d;
    while (std::getline(dirs, d, ':'))
        if (!d.empty() && access((fs::path(d) / name).c_str(), X_OK) == 0) return true;
    return false;
}

}  // namespace vorn::kvtools::test
