// KVMAKE's windows: the main dialog "ALMainDialog" with the patch maker and the builder of
// installer-starting self-extractors. Started by KVMAKE.EXE without arguments.
#include "gui/qt_host.h"
#include "main_dialog.h"
#include "platform/process.h"
#include "ui/program.h"

int main(int argc, char** argv) {
    using namespace vorn;
    gui::installUi(argc, argv);
    kvmake::MainDialog main(platform::programDirectory());
    ui::host().run(main);
    return ui::finishProgram(0);
}
