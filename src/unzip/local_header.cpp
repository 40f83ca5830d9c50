/*
 * Decodes a ZIP local header from its little-endian bytes, reads its name into DOS form, and turns
 * names and DOS stamps into host paths and file times. walkArchive calls parseLocalHeader and then
 * readNameAndSkipExtra on one stream, which leaves the stream at the entry's data.
 */
#include "unzip/local_header.h"

#include <ctime>
#include <system_error>

#include "platform/files.h"

namespace vorn::unzip {

namespace {

// Values are assembled byte by byte, so neither the host's byte order nor the alignment of p
// matters.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

// Offsets count from the byte after the signature, so each is four less than the field's offset in
// the full header.
LocalHeader parseLocalHeader(const std::uint8_t (&r)[kLocalHeaderRest]) {
    LocalHeader h;
    h.versionNeeded = le16(r + 0);
    h.flags = le16(r + 2);
    h.method = le16(r + 4);
    h.dosTime = le16(r + 6);
    h.dosDate = le16(r + 8);
    h.crc32 = le32(r + 10);
    h.compressedSize = le32(r + 14);
    h.uncompressedSize = le32(r + 18);
    h.nameLength = le16(r + 22);
    h.extraLength = le16(r + 24);
    return h;
}

bool readNameAndSkipExtra(ArchiveInput& in, LocalHeader& h) {
    h.name.assign(h.nameLength, '\0');
    if (in.read(h.name.data(), h.nameLength) != h.nameLength) return false;
    // Everything from the first NUL on is dropped, and slashes become backslashes, so later
    // splitting sees only DOS separators.
    if (auto nul = h.name.find('\0'); nul != std::string::npos) h.name.resize(nul);
    for (char& c : h.name)
        if (c == '/') c = '\\';
    return in.skip(h.extraLength);
}

// For C:DOCS\SUB\READ.ME.TXT this gives drive "C:", directory DOCS\SUB\, base READ.ME and
// extension .TXT; only the last dot starts the extension.
EntryName splitEntryName(std::string_view name) {
    EntryName e;
    if (name.size() >= 2 && name[1] == ':') {
        e.drive = name.substr(0, 2);
        name.remove_prefix(2);
    }
    auto slash = name.rfind('\\');
    if (slash != std::string_view::npos) {
        e.directory = name.substr(0, slash + 1);
        name.remove_prefix(slash + 1);
    }
    auto dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        e.extension = name.substr(dot);
        name = name.substr(0, dot);
    }
    e.base = name;
    return e;
}

fs::path hostDirectory(const fs::path& target, std::string_view dosDirectory) {
    fs::path path = target;
    std::size_t start = 0;
    while (start < dosDirectory.size()) {
        std::size_t end = dosDirectory.find('\\', start);
        if (end == std::string_view::npos) end = dosDirectory.size();
        auto part = dosDirectory.substr(start, end - start);
        if (!part.empty() && part != ".") path /= std::string(part);
        start = end + 1;
    }
    return path;
}

std::chrono::system_clock::time_point fromDosDateTime(std::uint16_t date, std::uint16_t time) {
    std::tm tm{};
    // Years count from 1980 in the date's top 7 bits; the time's low 5 bits hold seconds halved,
    // so a field of 15 gives 30 seconds. tm_isdst -1 lets mktime decide daylight saving.
    tm.tm_year = 80 + (date >> 9);
    tm.tm_mon = ((date >> 5) & 15) - 1;
    tm.tm_mday = date & 31;
    tm.tm_hour = time >> 11;
    tm.tm_min = (time >> 5) & 63;
    tm.tm_sec = (time & 31) * 2;
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

bool removeExisting(const fs::path& path) {
    std::error_code ec;
    auto status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) return true;
    if (fs::is_directory(status)) return false;  // a directory is not a file to replace
    if (platform::removeEntry(path, ec)) return true;
    if (!fs::is_regular_file(status)) return false;
    platform::setReadOnly(path, false);
    return platform::removeEntry(path, ec);
}

}  // namespace vorn::unzip
