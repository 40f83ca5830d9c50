// The target installer; built as the enhanced KVIW32P and, with VORN_STANDARD_INSTALLER, as
// the standard KVIW32.
#include <string>
#include <vector>

#include "gui/qt_host.h"
#include "installer/installer.h"
#include "installer/shared_routines.h"
#include "ui/program.h"

int main(int argc, char** argv) {
    vorn::gui::installUi(argc, argv);
#ifdef VORN_STANDARD_INSTALLER
    // The standard edition passes no enhanced steps (null).
    constexpr auto edition = vorn::installer::Edition::Standard;
    vorn::installer::EnhancedSteps* steps = nullptr;
#else
    constexpr auto edition = vorn::installer::Edition::Enhanced;
    vorn::installer::SharedRoutineSteps sharedRoutines;
    // The enhanced edition passes shared-routine steps, which live on main's stack for the whole
    // installer run.
    vorn::installer::EnhancedSteps* steps = &sharedRoutines;
#endif
    // The program name is dropped; the installer gets only the real arguments.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return vorn::ui::finishProgram(vorn::installer::runInstaller(edition, steps, arguments));
}
