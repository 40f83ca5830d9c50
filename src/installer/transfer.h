// The transfer pass: one walk over the component lines, installing or deleting each file by
// its instruction, asking for diskettes and answering failures by the result table.
#pragma once

#include <string>

#include "installer/installation.h"
#include "ui/ui.h"

namespace vorn::installer {

// Where a component's file `name` goes (DOS form), and the directory that holds it.
std::string destinationFile(const Installation&, const scripts::InstallComponent&, std::string_view name);
std::string destinationDirectory(const Installation&, const scripts::InstallComponent&);

// 1 when every line was handled, 0 when the user cancelled. The source directory follows
// what the user types in the diskette prompt.
int transferPass(Installation&, ui::Progress&);

}  // namespace vorn::installer
