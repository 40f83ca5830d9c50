// lanthorn_g: starts the Java web browser. No window of its own; its message boxes go
// through the dialog host.
#include <algorithm>
#include <string>
#include <vector>

#include "gui/qt_host.h"
#include "launcher/lanthorn.h"

int main(int argc, char** argv) {
    // The dialog host sees the program name only: every other argument belongs to the
    // virtual machine or the browser, and a toolkit would take some of them for itself.
    static char hostName[] = "lanthorn_g";
    static char* hostArgv[] = {hostName, nullptr};
    static int hostArgc = 1;
    vorn::gui::installUi(hostArgc, hostArgv);
    vorn::launcher::runLanthorn(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
}
