/*
 * Starts the dialog host with the program's arguments, then runs the Unpk2i self-extracting stub
 * and returns its status.
 */
#include "gui/qt_host.h"
#include "unzip/sfx_stub.h"

int main(int argc, char** argv) {
    vorn::gui::installUi(argc, argv);
    return vorn::unzip::runStub(vorn::unzip::StubKind::Unpk2i);
}
