// KVTOOLS's windows: the main dialog "PLNMAIN" and its tool dialogs, under the dialog host
// VORN_UI chooses. Started by KVTOOLS.EXE without arguments.
#include "gui/qt_host.h"
#include "kvtools/dialogs/main_dialog.h"
#include "platform/process.h"
#include "ui/program.h"

int main(int argc, char** argv) {
    using namespace vorn;
    gui::installUi(argc, argv);
    kvtools::dialogs::MainDialog main(platform::programDirectory());
    ui::host().run(main);
    return ui::finishProgram(0);
}
