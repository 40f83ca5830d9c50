// The uninstall launcher: starts the installer that did an installation, in uninstall mode,
// for the directory the launcher lies in.
#pragma once

#include <string>
#include <vector>

namespace vorn::installer {

// `arguments`: the command-line words after the program name; exactly one, the installer's
// program path. Returns the exit status.
int runUninstallLauncher(const std::vector<std::string>& arguments);

}  // namespace vorn::installer
