#include "authoring/command_line.h"

namespace vorn::authoring {

void addFileCommands(CommandTable&) {}

}  // namespace vorn::authoring
