// The disk-builder script (DISKBLDR.ISC): the transfer target, the master diskettes and the
// files to put on them. Read by the disk builder, written by the generator.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/script_text.h"

namespace vorn::scripts {

inline constexpr std::string_view kDiskBuilderEndMarker = "[VORN32]";

inline constexpr std::size_t kTransferWidth = 65;
inline constexpr std::size_t kDiskInstructionWidth = 8;
inline constexpr std::size_t kDiskBuilderDiskettes = 33;
// The installer script's 320 component lines plus the eight support lines at most.
inline constexpr std::size_t kDiskBuilderComponents = 328;

struct DiskComponent {
    std::string source;       // full path on the author's machine
    std::string diskName;     // appended to the transfer target
    std::string instruction;  // "Copy" or "Compress", compared with letter case
    std::uint16_t disk = 0;
    bool operator==(const DiskComponent&) const = default;
};

struct DiskBuilderScript {
    std::string prjName;   // written by the generator; the disk builder does not use it
    std::string transfer;  // "A:"
    std::vector<NumberedEntry> diskettes;
    std::vector<DiskComponent> components;

    const NumberedEntry* diskette(std::uint16_t number) const { return findNumbered(diskettes, number); }
    bool operator==(const DiskBuilderScript&) const = default;
};

// Reads a disk-builder script. Rejects, naming the line, what the format leaves undefined:
// a missing end marker, a line without a carriage return or over 99 characters, a key line
// without '=', a component line with fewer than four commas, more lines than a table holds,
// and a component whose disk number no diskette line lists.
std::optional<DiskBuilderScript> parseDiskBuilderScript(std::string_view text, ScriptError& error);
std::optional<DiskBuilderScript> readDiskBuilderScript(const std::filesystem::path&, ScriptError& error);

std::string writeDiskBuilderScript(const DiskBuilderScript&, const GenerationStamp&);

}  // namespace vorn::scripts
