// VORN32, the project manager. With arguments it runs commands against the current
// directory as its home; without, it opens its window.
#include "authoring/command_line.h"
#include "platform/program.h"
#include "platform/ui.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    using namespace vorn;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    authoring::CommandTable commands = authoring::projectManagerCommands();
    if (arguments.empty()) {
        std::cout << commands.usage();
        return platform::finishProgram(0);
    }
    platform::preferConsoleUi();
    authoring::Workspace workspace(std::filesystem::current_path());
    return platform::finishProgram(commands.run(workspace, arguments));
}
