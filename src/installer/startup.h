// Start-up of the installer: the script beside the program, the target dialog loop with its
// directory creation and space check, and the progress dialog the rest of the run uses.
#pragma once

#include <memory>
#include <string_view>

#include "installer/installation.h"
#include "ui/ui.h"

namespace vorn::installer {

// The script names the installers look for beside themselves, in order.
inline constexpr std::string_view kScriptNames[] = {"INSTW32.ISC", "INSTW16.ISC", "INSTOS2.ISC"};

// Reads the first script found in the source directory into `installation`; on failure shows
// its message (titled with the setup caption) and returns false: the program ends.
bool loadInstallerScript(Installation& installation);

// Dialog 400; its Cancel asks "Are You Sure You Want To Cancel?" and, on Yes, disables itself.
std::unique_ptr<ui::Progress> openProgressDialog(const std::string& title);

// Creates a directory and, when that fails for a reason other than access, its missing
// parents level by level.
bool createDirectoryWithParents(std::string_view dosPath);

// The target path and each destination directory under it, with progress and Cancel; false
// after a message or a confirmed cancel.
bool createDestinationDirectories(const Installation&, ui::Progress&);

// Dialog 200 until a target passes (true) or the run must end (false: Cancel, or a message
// that ends the program). Sets mode and target path.
bool chooseTarget(Installation&, ui::Progress&);

// The Windows and system directories of the prefix; a system directory on a remote drive is
// replaced by the Windows directory.
void settleSystemDirectories(Installation&);

}  // namespace vorn::installer
