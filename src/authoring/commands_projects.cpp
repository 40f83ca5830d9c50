#include "authoring/command_line.h"

namespace vorn::authoring {

void addProjectCommands(CommandTable&) {}

}  // namespace vorn::authoring
