// The closing steps: the program group and the uninstall registration, the readme offer and
// the author's environment programs, and at uninstallation the removal of all of it.
#pragma once

#include <string_view>

#include "installer/installation.h"
#include "ui/ui.h"

namespace vorn::installer {

inline constexpr std::string_view kUninstallKey =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr std::string_view kLauncherCommand = "unsetw32.exe";

// Builds the group and its items through the Program Manager conversation, registering the
// uninstaller with the launcher's item.
void createGroup(const Installation&);
// Asks "Delete Group"; on Yes removes the group and the registration.
void deleteGroup(const Installation&);

// Deletes a directory with everything below it, never following a link; an entry that
// cannot be deleted is passed over and the removal ends.
void removeTree(std::string_view dosPath);

// The steps after a pass that ran to its end (`completed`) or was cancelled.
void finishInstallation(const Installation&, ui::Progress&, bool completed);
void finishUninstallation(const Installation&, ui::Progress&, bool completed);

}  // namespace vorn::installer
