#include "commands.h"
#include "ui/program.h"
#include "window_program.h"

// The command line carries no Qt: loading it would cost more than a whole split or rebuild of
// a diskette set. Its boxes go to the console host, or to a script. Without arguments the
// window program takes over.
int main(int argc, char** argv) {
    if (argc < 2) return vorn::cli::openWindowProgram(argv);
    return vorn::ui::finishProgram(vorn::kvtools::runCommandLine(argc, argv));
}
