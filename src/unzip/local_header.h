// A ZIP local file header as both engines read it, its entry name in DOS form, and the checks
// that keep an entry inside its target directory.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "unzip/archive_input.h"

namespace vorn::unzip {

namespace fs = std::filesystem;

// The bytes after the 4-byte signature.
constexpr std::size_t kLocalHeaderRest = 26;

struct LocalHeader {
    std::uint16_t versionNeeded = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint16_t nameLength = 0;
    std::uint16_t extraLength = 0;
    std::string name;  // as stored up to a NUL byte, every "/" turned into "\"

    bool encrypted() const { return flags & 1; }
    bool sizesFollowData() const { return flags & 8; }
    bool isDirectory() const { return !name.empty() && name.back() == '\\'; }
};

// Decodes the 26 header bytes after the signature (name not yet read).
LocalHeader parseLocalHeader(const std::uint8_t (&rest)[kLocalHeaderRest]);
// Reads the name (setting header.name) and skips the extra field; false on a short read.
bool readNameAndSkipExtra(ArchiveInput&, LocalHeader&);

// An entry name split as the engines use it.
struct EntryName {
    std::string drive;      // "C:" or empty
    std::string directory;  // "DOCS\SUB\" or empty; begins with "\" when absolute
    std::string base;
    std::string extension;  // ".TXT" or empty
};
EntryName splitEntryName(std::string_view name);

// The host path of an entry's directory part (or of a directory entry) below `target`.
fs::path hostDirectory(const fs::path& target, std::string_view dosDirectory);

// A DOS date and time (local time) as a file time.
std::chrono::system_clock::time_point fromDosDateTime(std::uint16_t date, std::uint16_t time);

// Removes whatever stands at `path` (a link itself, never its target), clearing a regular
// file's read-only attribute when the first attempt fails. True when nothing stands there.
bool removeExisting(const fs::path& path);

}  // namespace vorn::unzip
