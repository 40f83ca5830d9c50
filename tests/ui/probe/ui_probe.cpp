// A program of a scene for the dialog host tests. Each argument is one step:
//   ask        a Yes/No question; prints the answer
//   retry      a Retry/Cancel box (default Retry) asked until it is not answered Retry
//   child:S,T  runs this program again with the steps S T, and waits for it
//   exit=N     ends through std::exit(N), not through endProgram
// After the last step the program returns finishProgram(0).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/program.h"
#include "ui/ui.h"

using namespace vorn::ui;

namespace {

int runChild(char* self, const std::string& steps) {
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t comma; (comma = steps.find(',', start)) != std::string::npos; start = comma + 1)
        words.push_back(steps.substr(start, comma - start));
    words.push_back(steps.substr(start));
    std::vector<char*> args{self};
    for (auto& word : words) args.push_back(word.data());
    args.push_back(nullptr);
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        execv("/proc/self/exe", args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string step = argv[i];
        if (step == "ask") {
            Answer answer = message("Probe", "Go on?", Buttons::YesNo, Icon::Question);
            std::printf("%s\n", std::string(toString(answer)).c_str());
        } else if (step == "retry") {
            int tries = 0;
            while (message("Probe", "Drive not ready", Buttons::RetryCancel, Icon::Warning) == Answer::Retry) ++tries;
            std::printf("retried %d\n", tries);
        } else if (step.rfind("child:", 0) == 0) {
            int status = runChild(argv[0], step.substr(6));
            std::printf("child %d\n", status);
        } else if (step.rfind("exit=", 0) == 0) {
            std::fflush(stdout);
            std::exit(std::atoi(step.c_str() + 5));
        }
    }
    std::fflush(stdout);
    return finishProgram(0);
}
