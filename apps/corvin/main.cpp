/*
 * Runs the designer's command line; a batch dialog host is installed only when arguments are
 * given.
 */
#include "commands.h"
#include "gui/qt_host.h"
#include "ui/program.h"

int main(int argc, char** argv) {
    if (argc > 1) vorn::gui::installUi(argc, argv, /*batch=*/true);
    return vorn::ui::finishProgram(vorn::corvin::runCommandLine(argc, argv));
}
