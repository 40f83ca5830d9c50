// The designer's batch command line.
#pragma once

namespace vorn::corvin {

int runCommandLine(int argc, char** argv);

}  // namespace vorn::corvin
