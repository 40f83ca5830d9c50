// The installer script (INSTALL.ISC, on the diskette INSTW32.ISC and its siblings): the
// sectioned layout read by the installers and written by the generator, and the DOS line
// layout, which only the generator writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/script_text.h"

namespace vorn::scripts {

inline constexpr std::string_view kInstallerEndMarker = "[VORN25]";

// Widths of the reader's fields; longer values are held cut to them.
inline constexpr std::size_t kPrjNameWidth = 39;
inline constexpr std::size_t kDefPathWidth = 65;
inline constexpr std::size_t kDefShellTitleWidth = 29;
inline constexpr std::size_t kDoShellWidth = 4;
inline constexpr std::size_t kDestinationPathWidth = 29;
inline constexpr std::size_t kCodeWidth = 4;
inline constexpr std::size_t kShellTitleWidth = 29;

// Capacities of the reader's tables.
inline constexpr std::size_t kInstallerDiskettes = 32;
inline constexpr std::size_t kInstallerDestinations = 32;
inline constexpr std::size_t kInstallerComponents = 320;
inline constexpr std::size_t kInstallerShellItems = 32;

struct InstallComponent {
    std::string targetName;
    std::string diskName;
    std::string instruction;  // Yes, Ask, No, Sho, Del, Zip, Pat, Fin, Rbz
    std::string location;     // NUL, TOS, DLL
    std::uint16_t destination = 0;
    std::uint16_t disk = 0;
    bool operator==(const InstallComponent&) const = default;
};

struct ShellItem {
    std::string command;  // the program's target name, a blank and its parameters
    std::string title;
    bool operator==(const ShellItem&) const = default;
};

struct InstallerScript {
    std::string prjName;
    std::string defPath;
    std::uint16_t diskSpace = 0;
    std::string defShellTitle;
    std::string doShell;
    std::vector<NumberedEntry> diskettes;
    std::vector<NumberedEntry> destinations;
    std::vector<InstallComponent> components;
    std::vector<ShellItem> shellItems;

    const NumberedEntry* diskette(std::uint16_t number) const { return findNumbered(diskettes, number); }
    const NumberedEntry* destination(std::uint16_t number) const { return findNumbered(destinations, number); }
    bool operator==(const InstallerScript&) const = default;
};

// Reads a sectioned installer script. Rejects, naming the line: a missing end marker, a line
// without a carriage return or over 99 characters, a key line without '=', a component line
// with fewer than six commas, more lines than a table holds, and a component whose
// destination or disk number no line lists.
std::optional<InstallerScript> parseInstallerScript(std::string_view text, ScriptError& error);
std::optional<InstallerScript> readInstallerScript(const std::filesystem::path&, ScriptError& error);

// The sectioned layout, sections in the generator's order, each line ending in CR LF.
std::string writeInstallerScript(const InstallerScript&, const GenerationStamp&);

// The DOS line layout: no sections, no comment, no end marker.
struct DosInstallFile {
    std::uint16_t disk = 0;
    std::string diskLabel;
    std::string targetName;  // the name to patch for Pat, Fin, Rbz
    std::string diskName;
    std::string destinationPath;  // written as "\" + path + "\"
    std::string instruction;
};

struct DosInstallerScript {
    std::string description;
    std::string defaultDirectory;  // written after "\"
    std::string installDrive;      // one letter
    std::uint16_t diskSpace = 0;   // written followed by "000"
    bool modifyAutoexec = false;
    std::optional<std::uint16_t> configFiles;  // FILES= for CONFIG.SYS; "N\A" when unset
    std::vector<std::string> directories;      // destinations other than destination 1
    std::vector<DosInstallFile> files;
};

std::string writeDosInstallerScript(const DosInstallerScript&);

}  // namespace vorn::scripts
