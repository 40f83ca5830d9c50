#include "commands.h"
#include "gui/qt_host.h"
#include "platform/program.h"

int main(int argc, char** argv) {
    if (argc > 1) vorn::gui::installUi(argc, argv, /*batch=*/true);
    return vorn::platform::finishProgram(vorn::corvin::runCommandLine(argc, argv));
}
