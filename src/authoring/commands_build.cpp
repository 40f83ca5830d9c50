#include "authoring/command_line.h"

namespace vorn::authoring {

void addBuildCommands(CommandTable&) {}

}  // namespace vorn::authoring
