// PLATTER32, the disk builder. Without arguments it puts the files listed in DISKBLDR.ISC
// beside it onto the master diskettes; with arguments it runs a batch command for authors.
#include "commands.h"
#include "diskbuilder/platter.h"
#include "gui/qt_host.h"
#include "platform/process.h"
#include "ui/program.h"

int main(int argc, char** argv) {
    using vorn::ui::finishProgram;
    const bool batch = argc > 1;
    vorn::gui::installUi(argc, argv, batch);
    if (!batch) return finishProgram(vorn::diskbuilder::runDiskBuilder(vorn::platform::programDirectory()));
    return finishProgram(vorn::diskbuilder::runCommandLine(argc, argv));
}
