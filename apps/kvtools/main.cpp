#include "commands.h"
#include "ui/program.h"

// The command line carries no Qt: loading it would cost more than a whole split or rebuild of
// a diskette set. Its boxes go to the console host, or to a script.
int main(int argc, char** argv) { return vorn::ui::finishProgram(vorn::kvtools::runCommandLine(argc, argv)); }
