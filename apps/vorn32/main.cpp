// VORN32, the project manager. Without arguments it opens its frame on the current
// directory as its home; with arguments it runs them as commands against that home.
#include <QApplication>
#include <filesystem>
#include <iostream>

#include "cli/command_line.h"
#include "frame.h"
#include "gui/qt_host.h"
#include "ui/program.h"
#include "ui/ui.h"

int main(int argc, char** argv) {
    using namespace vorn;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool batch = !arguments.empty();
    ui::setHelpFile("DEREVU.HLP");
    gui::installUi(argc, argv, batch);
    vorn32::CommandTable commands = vorn32::projectManagerCommands();
    if (!batch && !gui::qtUiInstalled()) {
        // No window to open: say what the command line offers.
        std::cout << commands.usage();
        return ui::finishProgram(0);
    }
    authoring::Workspace workspace(std::filesystem::current_path());
    if (batch) return ui::finishProgram(commands.run(workspace, arguments));
    vorn32::Frame frame(workspace);
    frame.show();
    return ui::finishProgram(QApplication::exec());
}
