#include "authoring/command_line.h"

namespace vorn::authoring {

void addDisketteCommands(CommandTable&) {}

}  // namespace vorn::authoring
