// The batch commands of KV Tools: `kvtools SUBCOMMAND ...`, one per tool, with the tools'
// own texts; status lines go to stdout, boxes through the dialog host.
#pragma once

namespace vorn::kvtools {

// Runs the command line; returns the exit status (0 on success, 1 when the operation failed,
// 2 for a usage error).
int runCommandLine(int argc, char** argv);

}  // namespace vorn::kvtools
