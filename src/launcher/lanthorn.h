// lanthorn_g: prepares the environment of the Java web browser, sends its console output to
// a log file and runs the browser's main class in the Java virtual machine.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::launcher {

// The class path the browser gets: the old value first, even when empty, then the classes
// beside the launcher.
std::string browserClassPath(std::string_view oldClassPath, std::string_view launcherDir);

// LANTHORN_HOME, else the folder above the launcher's.
std::string browserHome(const std::optional<std::string>& lanthornHome, std::string_view launcherDir);

struct UserHome {
    std::string path;
    bool derived = false;  // not taken from HOME, so HOME must be set to it
};
// HOME; else HOMEDRIVE directly followed by HOMEPATH when both are set; else the browser home.
UserHome userHome(const std::optional<std::string>& home, const std::optional<std::string>& homeDrive,
                  const std::optional<std::string>& homePath, std::string_view browserHome);

// `name` inside `directory`, separated as the directory's form asks (a backslash for a DOS
// path such as "D:\", a slash for a host path) unless the directory already ends in one.
std::string pathInside(std::string_view directory, std::string_view name);

// "D:" for a home that is exactly a drive's root ("D:\"), else nothing.
std::optional<std::string> shortenedDriveRoot(std::string_view home);

// The virtual machine's vector: the program name, the options (arguments that begin with
// '-') in order, the browser home property, the browser's main class, then the rest.
std::vector<std::string> machineVector(std::span<const std::string> arguments, std::string_view browserHome);

// Runs the launcher with its command-line arguments (the program name left out). Ends the
// process with the browser's status, or with 1 when the user home or the settings
// directory is unusable.
[[noreturn]] void runLanthorn(std::vector<std::string> arguments);

}  // namespace vorn::launcher
