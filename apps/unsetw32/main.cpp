// UNSETW32, the uninstall launcher.
#include <string>
#include <vector>

#include "gui/qt_host.h"
#include "installer/uninstall_launcher.h"
#include "ui/program.h"

int main(int argc, char** argv) {
    vorn::gui::installUi(argc, argv);
    // The launcher gets every argument after the program name; its status goes through
    // finishProgram on the way out.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return vorn::ui::finishProgram(vorn::installer::runUninstallLauncher(arguments));
}
