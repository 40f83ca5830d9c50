#include "gui/qt_host.h"

#include <QApplication>

#include "gui/qt_ui.h"

namespace vorn::gui {

namespace {
bool installed = false;
}

void installUi(int& argc, char** argv, bool batch) {
    if (batch) ui::preferConsoleUi();
    if (installed || ui::requestedHost() != ui::HostKind::Qt) return;
    // Never deleted: every window of the program needs it until the very end.
    new QApplication(argc, argv);
    ui::setUi(std::make_unique<QtUi>());
    installed = true;
}

bool qtUiInstalled() { return installed; }

}  // namespace vorn::gui
