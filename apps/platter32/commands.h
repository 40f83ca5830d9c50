// PLATTER32's batch commands: compress and expand SZDD files, diskette images made from a
// folder and unpacked into one, and a diskette put into drive A.
#pragma once

namespace vorn::diskbuilder {

// Runs the command of a command line with arguments: 0 done, 1 failed, 2 a usage error.
int runCommandLine(int argc, char** argv);

}  // namespace vorn::diskbuilder
