// One run of the target installer, from the single-instance test to the closing steps.
#pragma once

#include <string>
#include <vector>

#include "installer/installation.h"

namespace vorn::installer {

// `arguments` are the command-line words after the program name: any text there is the
// target of an earlier installation and presets uninstallation. `steps` are the enhanced
// edition's unzip, patch and rebuild (null: those lines are refused). Returns the exit status.
int runInstaller(Edition, EnhancedSteps* steps, const std::vector<std::string>& arguments);

}  // namespace vorn::installer
