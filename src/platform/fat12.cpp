/*
 * Builds and reads FAT12 diskette images held in memory. Image::read checks the boot sector with
 * readGeometry, then a Reader goes through the folders breadth-first, root first, and marks every
 * cluster chain it follows. Each good entry is listed; a name that cannot become a host file is
 * put in a refused list instead. Volume::format lays out a blank diskette from a fixed table of
 * formats, and Volume::open rebuilds an existing image's root state through Image::read. add and
 * removeFile then change the bytes directly, keeping every FAT copy, the free count and each
 * Directory's taken names in step. image() returns a copy with a content hash in the serial-number
 * field.
 */
#include "platform/fat12.h"

#include <algorithm>
#include <ctime>

#include "platform/ascii_case.h"

namespace vorn::platform::fat12 {

namespace {

// Written as the last link of every chain this file allocates.
constexpr unsigned kEndOfChain = 0xFFF;
constexpr unsigned kBadCluster = 0xFF7;
// walk treats any next-cluster value from here up as the end of a chain.
constexpr unsigned kFirstEndMark = 0xFF8;
// A volume with more clusters than this is reported as FAT16 or FAT32 by readGeometry.
constexpr unsigned kMostFat12Clusters = 4084;
constexpr std::size_t kEntrySize = 32;
// Each long-name entry carries 13 UTF-16 units, so a 255-unit name needs 20 entries.
constexpr std::size_t kLongNameUnits = 13;
constexpr std::size_t kLongestName = 255;

constexpr std::uint8_t kReadOnly = 0x01;
constexpr std::uint8_t kVolumeLabel = 0x08;
constexpr std::uint8_t kFolder = 0x10;
constexpr std::uint8_t kArchive = 0x20;
constexpr std::uint8_t kLongNamePart = 0x0F;
constexpr std::uint8_t kLastLongNamePart = 0x40;
// A first byte with this value marks a deleted entry. A stored 0x05 stands for a real first
// character of this value.
constexpr std::uint8_t kDeleted = 0xE5;
// Bits in byte 12 of a short entry that show the base or the extension in small letters.
constexpr std::uint8_t kLowerCaseBase = 0x08;
constexpr std::uint8_t kLowerCaseExtension = 0x10;

// Where the 13 UTF-16 units of a long-name entry lie.
constexpr std::array<std::size_t, kLongNameUnits> kLongNameOffsets = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

// The diskette formats: sectors of 512 bytes, one reserved sector, two FATs.
struct Format {
    // Geometry::totalSectors is set to kilobytes * 2, which holds for 512-byte sectors: 1440 KB
    // gives 2880 sectors.
    unsigned kilobytes, sectorsPerCluster, rootEntries, sectorsPerFat, media, sectorsPerTrack;
};
// Volume::format falls back to the third row, 1440 KB, for a size not listed here.
constexpr std::array<Format, 4> kFormats = {{
    {720, 2, 112, 3, 0xF9, 9},
    {1200, 1, 224, 7, 0xF9, 15},
    {1440, 1, 224, 9, 0xF0, 18},
    {2880, 2, 240, 9, 0xF0, 36},
}};

// Real-mode code that the boot sector jumps to: says the diskette starts no system, waits for
// a key and hands the start to the next drive.
constexpr std::array<std::uint8_t, 34> kBootCode = {
    0xFA, 0x31, 0xC0, 0x8E, 0xD8, 0x8E, 0xD0, 0xBC, 0x00, 0x7C, 0xFB,  // cli; ds=ss=0; sp=7C00; sti
    0xBE, 0x60, 0x7C,                                                  // si = the text
    0xAC, 0x84, 0xC0, 0x74, 0x09,                                      // next: lodsb; jz key
    0xB4, 0x0E, 0xBB, 0x07, 0x00, 0xCD, 0x10, 0xEB, 0xF2,              // teletype; jmp next
    0x31, 0xC0, 0xCD, 0x16, 0xCD, 0x19,                                // key: wait; int 19h
};
// Offset of the boot code inside the boot sector. The text is copied straight after it, at 0x3E +
// 34 = 0x60.
constexpr std::size_t kBootCodeOffset = 0x3E;
constexpr std::string_view kBootText = "\r\nThis diskette starts no system.\r\nTake it out and press a key.\r\n";

// The upper half of code page 437, the character set of names on DOS diskettes.
constexpr std::array<char16_t, 128> kCodePage437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Little-endian reads and writes, low byte first, as every FAT field is stored.
unsigned get16(const std::uint8_t* p) { return p[0] | p[1] << 8; }
unsigned get16(std::span<const std::uint8_t> b, std::size_t at) { return get16(b.data() + at); }
std::uint32_t get32(std::span<const std::uint8_t> b, std::size_t at) {
    return get16(b, at) | static_cast<std::uint32_t>(get16(b, at + 2)) << 16;
}
void put16(std::uint8_t* p, unsigned v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

// Encodes one code point as 1 to 4 UTF-8 bytes. For example, 0xE9 gives 0xC0|3 = C3, then
// 0x80|0x29 = A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A high surrogate followed by a low one becomes one code point: D83D DE00 gives 0x10000 + (0x3D
// << 10) + 0x200 = 0x1F600. A lone surrogate becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        appendUtf8(out, c);
    }
    return out;
}

// A host name as UTF-16; a byte that starts no UTF-8 sequence stands for itself (Latin-1).
std::u16string utf16FromName(std::string_view name) {
    std::u16string units;
    for (std::size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        // The sequence length comes from the lead byte: C2–DF gives 2, E0–EF gives 3, F0–F4 gives
        // 4. Continuation bytes, C0, C1 and F5 and up give 1, so they fall to the Latin-1 path.
        const std::size_t length = lead >= 0xF5 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
        // A sequence is taken only when all its bytes are present and each continuation byte has
        // the form 10xxxxxx.
        bool valid = length > 1 && i + length <= name.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(name[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            // An undecodable byte keeps its own value as a unit: a lone 0xE9 becomes U+00E9.
            units += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        // 0x7F >> length keeps the lead byte's payload bits: 0x1F for 2 bytes, 0x0F for 3, 0x07
        // for 4.
        char32_t c = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(name[i + k]) & 0x3F);
        // Code points above the BMP are split into a surrogate pair, the reverse of utf8FromUtf16.
        if (c >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
        i += length;
    }
    return units;
}

// Bytes below 0x80 pass through as ASCII; bytes from 0x80 up are looked up in kCodePage437.
std::string fromCodePage437(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        appendUtf8(out, byte < 0x80 ? byte : kCodePage437[byte - 0x80]);
    }
    return out;
}

// Only capital letters are accepted, so volumeLabel upper-cases each character before testing it.
bool isLabelCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           (c != '\0' && std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos);
}

// ---- times: local date and time, two-second steps, 1980 to 2107 ---------------------------

struct DosTime {
    // date packs (year - 1980) << 9 | month << 5 | day, and time packs hour << 11 | minute << 5 |
    // second / 2. hundredths (0–199) restores the odd second and the centiseconds.
    unsigned date = 0, time = 0, hundredths = 0;
};

DosTime dosTime(FileTime when) {
    const auto since = when.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    std::tm local{};
    if (!::localtime_r(&seconds, &local) || local.tm_year < 80) return {(1 << 5) | 1, 0, 0};
    if (local.tm_year > 207) return {(127u << 9) | (12 << 5) | 31, (23u << 11) | (59 << 5) | 29, 100};
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000;
    return {static_cast<unsigned>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday),
            static_cast<unsigned>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2),
            static_cast<unsigned>((local.tm_sec % 2) * 100 + (milliseconds > 0 ? milliseconds / 10 : 0))};
}

// The reverse of dosTime for stored fields. Out-of-range fields are clamped first (month 0 becomes
// January, day 0 becomes 1, a seconds field of 30 becomes 59). Setting tm_isdst to -1 lets mktime
// decide whether daylight time applies.
FileTime fileTime(unsigned date, unsigned time) {
    std::tm local{};
    local.tm_year = 80 + static_cast<int>(date >> 9);
    local.tm_mon = std::clamp(static_cast<int>(date >> 5 & 15), 1, 12) - 1;
    local.tm_mday = std::clamp(static_cast<int>(date & 31), 1, 31);
    local.tm_hour = std::min(static_cast<int>(time >> 11), 23);
    local.tm_min = std::min(static_cast<int>(time >> 5 & 63), 59);
    local.tm_sec = std::min(static_cast<int>(time & 31) * 2, 59);
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

// ---- names -------------------------------------------------------------------------------

std::uint8_t shortNameChecksum(const std::uint8_t* name) {
    // Rotates the sum right by one bit, then adds each of the 11 name bytes. Every long-name entry
    // stores this sum in byte 13, which ties it to its short entry.
    std::uint8_t sum = 0;
    for (int i = 0; i < 11; ++i) sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + name[i]);
    return sum;
}

// The 11 bytes of an entry's name from a short name "BASE.EXT".
std::array<std::uint8_t, 11> shortNameBytes(std::string_view shortName) {
    // The base fills bytes 0–7 and the extension bytes 8–10, both padded with spaces: "README.TXT"
    // becomes "README  TXT".
    std::array<std::uint8_t, 11> bytes;
    bytes.fill(' ');
    const auto dot = shortName.find('.');
    const auto base = shortName.substr(0, dot);
    std::copy(base.begin(), base.end(), bytes.begin());
    if (dot != std::string_view::npos) {
        const auto ext = shortName.substr(dot + 1);
        std::copy(ext.begin(), ext.end(), bytes.begin() + 8);
    }
    return bytes;
}

std::string trimmedField(const std::uint8_t* p, std::size_t size) {
    std::string field(reinterpret_cast<const char*>(p), size);
    // For an all-space field, find_last_not_of returns npos, and npos + 1 wraps to 0, so the
    // result is empty.
    field.erase(field.find_last_not_of(' ') + 1);
    return field;
}

// The short name of a directory entry as stored, and as shown (small letters where the
// entry's case flags ask for them).
std::string storedShortName(const std::uint8_t* entry) {
    std::string base = trimmedField(entry, 8);
    if (!base.empty() && static_cast<std::uint8_t>(base[0]) == 0x05) base[0] = static_cast<char>(kDeleted);
    const std::string ext = trimmedField(entry + 8, 3);
    return ext.empty() ? base : base + "." + ext;
}

std::string shownShortName(const std::uint8_t* entry) {
    std::string base = trimmedField(entry, 8);
    if (!base.empty() && static_cast<std::uint8_t>(base[0]) == 0x05) base[0] = static_cast<char>(kDeleted);
    std::string ext = trimmedField(entry + 8, 3);
    // The case flags apply to the base and extension separately, before conversion from code page
    // 437.
    if (entry[12] & kLowerCaseBase) base = lowerAscii(base);
    if (entry[12] & kLowerCaseExtension) ext = lowerAscii(ext);
    return fromCodePage437(ext.empty() ? base : base + "." + ext);
}

// Why a name read from an image may not become a file in the folder it is unpacked into,
// or empty: nothing that climbs out or splits into several components.
std::string_view unsafeName(std::string_view name) {
    // An empty string returned here means the name is allowed; each refusal is a short reason
    // text.
    if (name.empty()) return "an empty name";
    if (name == "." || name == "..") return "a name that leaves its folder";
    for (char c : name) {
        if (c == '/' || c == '\\' || c == ':') return "a name with a path separator or drive";
        if (static_cast<unsigned char>(c) < 0x20) return "a name with a control character";
    }
    return {};
}

// The UTF-16 units of a name a FAT long name can hold, or nothing.
std::optional<std::u16string> longNameUnits(std::string_view name) {
    // FAT forbids a trailing dot or space, and "." and ".." belong to the directory itself, so
    // these have no long form.
    if (name.empty() || name == "." || name == ".." || name.back() == '.' || name.back() == ' ') return std::nullopt;
    std::u16string units = utf16FromName(name);
    // The limit is counted in UTF-16 units after conversion, so a character above the BMP counts
    // as two.
    if (units.size() > kLongestName) return std::nullopt;
    for (char16_t u : units)
        if (u < 0x20 || std::u16string_view(u"\"*/:<>?\\|").find(u) != std::u16string_view::npos) return std::nullopt;
    return units;
}

// A long name collected from the entries before a short entry, last part first.
class LongName {
public:
    void reset() { expected_ = -1; }
    void take(const std::uint8_t* entry) {
        // The ordinal sits in the low 6 bits; bit 0x40 marks the part stored first on disk, which
        // holds the end of the name.
        const unsigned ordinal = entry[0] & 0x3F;
        if (entry[0] & kLastLongNamePart) {
            // Ordinal 0 is invalid; more than 20 parts would exceed 20 × 13 = 260 units, past the
            // 255-unit limit.
            if (ordinal == 0 || ordinal > 20) return reset();
            // The buffer is pre-filled with 0xFFFF, the padding that FAT puts after a name's
            // terminating NUL.
            units_.assign(ordinal * kLongNameUnits, 0xFFFF);
            checksum_ = entry[13];
            expected_ = static_cast<int>(ordinal);
        }
        // A part out of sequence, or with a different checksum, discards the whole name. After a
        // reset, expected_ is -1, so later parts are ignored until a new last part arrives.
        if (expected_ <= 0 || static_cast<int>(ordinal) != expected_ || entry[13] != checksum_) return reset();
        for (std::size_t i = 0; i < kLongNameUnits; ++i)
            units_[(ordinal - 1) * kLongNameUnits + i] =
                static_cast<char16_t>(entry[kLongNameOffsets[i]] | entry[kLongNameOffsets[i] + 1] << 8);
        --expected_;
    }
    // The name, when every part came and it belongs to this short entry.
    std::optional<std::string> nameFor(const std::uint8_t* shortEntry) const {
        // The name counts only when the parts counted down to 0 and the checksum matches this
        // short entry's 11 name bytes.
        if (expected_ != 0 || shortNameChecksum(shortEntry) != checksum_) return std::nullopt;
        std::u16string_view units(units_);
        // A name that exactly fills its parts has no NUL, and then the whole buffer is kept.
        units = units.substr(0, units.find(u'\0'));
        if (units.empty()) return std::nullopt;
        return utf8FromUtf16(units);
    }

private:
    std::u16string units_;
    std::uint8_t checksum_ = 0;
    int expected_ = -1;  // the ordinal the next part must carry; 0 when complete
};

// Reads the BIOS parameter block at its fixed offsets. The 16-bit sector count at 19 is used when
// nonzero, else the 32-bit one at 32. On failure, sets problem and returns false.
bool readGeometry(std::span<const std::uint8_t> b, Geometry& g, std::string& problem) {
    if (b.size() < 512) {
        problem = "not a FAT12 diskette image: " + std::to_string(b.size()) + " bytes are too few for a boot sector";
        return false;
    }
    auto notFat12 = [&problem](const std::string& why) {
        problem = "not a FAT12 diskette image: " + why;
        return false;
    };
    g.bytesPerSector = get16(b, 11);
    g.sectorsPerCluster = b[13];
    g.reservedSectors = get16(b, 14);
    g.fatCount = b[16];
    g.rootEntries = get16(b, 17);
    g.totalSectors = get16(b, 19) != 0 ? get16(b, 19) : get32(b, 32);
    g.media = b[21];
    g.sectorsPerFat = get16(b, 22);
    g.sectorsPerTrack = get16(b, 24);
    g.heads = get16(b, 26);
    const auto powerOfTwo = [](unsigned v) { return v != 0 && (v & (v - 1)) == 0; };
    if (g.bytesPerSector < 512 || g.bytesPerSector > 4096 || !powerOfTwo(g.bytesPerSector) ||
        !powerOfTwo(g.sectorsPerCluster) || g.reservedSectors == 0 || g.fatCount == 0 || g.rootEntries == 0 ||
        g.sectorsPerFat == 0 || g.totalSectors == 0)
        return notFat12("its boot sector describes no FAT volume");
    // Widened to size_t so that sectors × bytes cannot overflow before the comparison.
    if (std::size_t{g.totalSectors} * g.bytesPerSector > kLargestImage)
        return notFat12("it is larger than any diskette (" + std::to_string(kLargestImage >> 20) + " MB at most)");
    if (g.dataOffset() / g.bytesPerSector >= g.totalSectors)
        return notFat12("its boot sector leaves no room for files");
    const unsigned clusters = g.clusterCount();
    if (clusters == 0) return notFat12("its boot sector leaves no room for files");
    if (clusters > kMostFat12Clusters)
        return notFat12("its " + std::to_string(clusters) + " clusters make it a FAT16 or FAT32 volume");
    // FAT12 packs two entries into three bytes, so a FAT of n bytes holds n × 2 / 3 entries.
    // Entries 0 and 1 are reserved. For example, 9 sectors of 512 bytes give 3072 entries.
    if (std::size_t{g.sectorsPerFat} * g.bytesPerSector * 2 / 3 < clusters + 2)
        return notFat12("its FAT is too small for its clusters");
    // The image may end before totalSectors, but it must at least reach the data area. walk checks
    // each cluster against the real size.
    if (b.size() < g.dataOffset()) {
        problem = "damaged: the image ends inside its FAT or root folder";
        return false;
    }
    return true;
}

}  // namespace

bool isDisketteSize(unsigned kilobytes) {
    return std::find(kDisketteSizesKb.begin(), kDisketteSizesKb.end(), kilobytes) != kDisketteSizesKb.end();
}

std::string volumeLabel(std::string_view label) {
    // Leading spaces are dropped, then up to 11 characters are upper-cased, and any character not
    // allowed becomes '_'. For example, " my.disk" becomes "MY_DISK".
    label.remove_prefix(std::min(label.find_first_not_of(' '), label.size()));
    std::string out;
    for (char c : label.substr(0, 11)) {
        const char upper = upperAscii(c);
        out += isLabelCharacter(upper) ? upper : '_';
    }
    // Trailing spaces are trimmed, so an all-space label becomes empty.
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

unsigned Geometry::clusterCount() const {
    // A partial cluster at the end of the data area is dropped by the integer division. Cluster
    // numbers run from 2 to clusterCount() + 1.
    const std::size_t dataSectors = totalSectors - dataOffset() / bytesPerSector;
    return static_cast<unsigned>(dataSectors / sectorsPerCluster);
}

// ---- reading -----------------------------------------------------------------------------

unsigned Image::next(unsigned cluster) const {
    // The 12-bit entry of cluster c starts at byte c + c / 2, that is 1.5 × c. Cluster 2 is read
    // at byte 3 (low 12 bits), cluster 3 at byte 4 (high 12 bits).
    const std::size_t at = geometry_.fatOffset() + cluster + cluster / 2;
    // Reading past the image counts as the end of a chain, so a truncated FAT never reads out of
    // bounds.
    if (at + 1 >= bytes_.size()) return kEndOfChain;
    const unsigned pair = get16(bytes_, at);
    return cluster % 2 == 0 ? pair & 0xFFF : pair >> 4;
}

// Follows the chain without marking clusters. It stops once size bytes are copied, at an
// out-of-range cluster, at the end of the image, or after `last` steps, so a looping chain cannot
// run forever.
Bytes Image::data(const Entry& entry) const {
    Bytes out;
    out.reserve(entry.size);
    const std::size_t clusterBytes = geometry_.clusterBytes();
    const unsigned last = geometry_.clusterCount() + 1;
    for (unsigned c = entry.firstCluster, steps = 0; out.size() < entry.size && c >= 2 && c <= last && steps < last;
         c = next(c), ++steps) {
        const std::size_t at = geometry_.clusterOffset(c);
        if (at >= bytes_.size()) break;
        const std::size_t n = std::min({clusterBytes, entry.size - out.size(), bytes_.size() - at});
        out.insert(out.end(), bytes_.begin() + at, bytes_.begin() + at + n);
    }
    return out;
}

// Reads the folders of an image one after another, the root first, each folder's entries in
// order, walking and marking every chain: a chain that leaves the diskette, meets a cluster
// already taken (also one of its own: a loop) or a bad cluster is damage.
class Image::Reader {
public:
    // used_ is indexed directly by cluster number, so it has last_ + 1 slots; slots 0 and 1 are
    // never set.
    Reader(Image& image, std::string& problem)
        : image_(image),
          g_(image.geometry_),
          last_(g_.clusterCount() + 1),
          used_(last_ + 1, false),
          problem_(problem) {}

    // Uses an index rather than an iterator because readFolder appends subfolders to folders_,
    // which can reallocate it. The order is therefore breadth-first.
    bool readAll() {
        for (std::size_t f = 0; f < folders_.size(); ++f)
            if (!readFolder(Folder(folders_[f]))) return false;  // a copy: reading adds folders
        return true;
    }

private:
    struct Folder {
        std::string path;                // "" for the root, else "NAME/"
        std::vector<unsigned> clusters;  // empty for the root
        std::size_t depth = 0;
    };

    bool damaged(const std::string& why) {
        problem_ = "damaged: " + why;
        return false;
    }

    // Appends each cluster to chain and marks it used. A free entry (0) inside a chain makes the
    // next step test cluster 0, which is reported as damage.
    bool walk(unsigned first, const std::string& what, std::vector<unsigned>& chain) {
        const std::span<const std::uint8_t> bytes = image_.bytes_;
        for (unsigned c = first;;) {
            if (c < 2 || c > last_)
                return damaged(what + " leads to cluster " + std::to_string(c) + ", which the diskette does not have");
            if (used_[c]) return damaged(what + " shares cluster " + std::to_string(c) + " with another chain");
            // The whole cluster must lie inside the image, because later reads copy full clusters
            // from it.
            if (g_.clusterOffset(c) + g_.clusterBytes() > bytes.size())
                return damaged("the image ends before cluster " + std::to_string(c) + " of " + what);
            used_[c] = true;
            chain.push_back(c);
            const unsigned following = image_.next(c);
            if (following >= kFirstEndMark) return true;
            if (following == kBadCluster) return damaged(what + " runs into a cluster marked bad");
            c = following;
        }
    }

    // The root has a fixed rootEntries slots at rootOffset; a subfolder has as many slots as its
    // chain's clusters hold. The first entry starting with 0 ends the folder.
    bool readFolder(const Folder& folder) {
        const bool root = folder.clusters.empty();
        const std::size_t perCluster = g_.clusterBytes() / kEntrySize;
        const std::size_t slots = root ? g_.rootEntries : folder.clusters.size() * perCluster;
        std::set<std::string> names;
        LongName longName;
        for (std::size_t i = 0; i < slots; ++i) {
            const std::uint8_t* entry =
                image_.bytes_.data() +
                (root ? g_.rootOffset() + i * kEntrySize
                      : g_.clusterOffset(folder.clusters[i / perCluster]) + i % perCluster * kEntrySize);
            if (entry[0] == 0) break;
            const std::uint8_t attributes = entry[11];
            // A deleted long-name part falls through to the reset below, so a broken run is
            // dropped.
            if (entry[0] != kDeleted && (attributes & 0x3F) == kLongNamePart) {
                longName.take(entry);
                continue;
            }
            // The collected name applies only to the short entry that follows it directly, so it
            // is taken before the reset.
            const std::optional<std::string> longText = longName.nameFor(entry);
            longName.reset();
            if (entry[0] == kDeleted) continue;
            if (attributes & kVolumeLabel) {
                // Only the first label in the root is kept; labels in subfolders are skipped.
                if (root && image_.label_.empty()) image_.label_ = fromCodePage437(trimmedField(entry, 11));
                continue;
            }
            const std::string shortName = storedShortName(entry);
            if (!root && (attributes & kFolder) && (shortName == "." || shortName == "..")) continue;
            const std::string name = longText.value_or(shownShortName(entry));
            // A refused entry is not walked, so its clusters stay unmarked. Duplicates are
            // compared exactly, case included.
            if (const auto why = unsafeName(name); !why.empty()) {
                image_.refused_.push_back(folder.path + shortName + ": " + std::string(why));
            } else if (!names.insert(name).second) {
                image_.refused_.push_back(folder.path + name + ": a name the folder holds twice");
            } else if (!readEntry(entry, folder, folder.path + name, shortName)) {
                return false;
            }
        }
        return true;
    }

    bool readEntry(const std::uint8_t* entry, const Folder& folder, const std::string& path,
                   const std::string& shortName) {
        Entry e;
        e.path = path;
        e.shortName = shortName;
        e.isFolder = entry[11] & kFolder;
        e.readOnly = entry[11] & kReadOnly;
        e.firstCluster = get16(entry + 26);
        e.times.lastWrite = fileTime(get16(entry + 24), get16(entry + 22));
        const unsigned accessDate = get16(entry + 18);
        e.times.lastAccess = accessDate != 0 ? fileTime(accessDate, 0) : e.times.lastWrite;
        std::vector<unsigned> chain;
        if (e.isFolder) {
            // Stops the breadth-first queue at kDeepestFolder levels; the whole read then fails.
            if (folder.depth == kDeepestFolder) {
                problem_ = "folders nested deeper than " + std::to_string(kDeepestFolder) + " levels";
                return false;
            }
            if (!walk(e.firstCluster, "the folder " + path, chain)) return false;
            // The folder's chain is walked now, so its clusters are marked. Its entries are read
            // later from the queue.
            folders_.push_back({path + "/", std::move(chain), folder.depth + 1});
        } else {
            e.size = get16(entry + 28) | static_cast<std::uint32_t>(get16(entry + 30)) << 16;
            // An empty file with first cluster 0 owns no chain. Any other file must have a valid
            // chain with room for its size.
            if (e.size > 0 || e.firstCluster != 0) {
                if (!walk(e.firstCluster, path, chain)) return false;
                if (e.size > chain.size() * g_.clusterBytes())
                    return damaged(path + " is longer (" + std::to_string(e.size) + " bytes) than its clusters");
            }
        }
        image_.entries_.push_back(std::move(e));
        return true;
    }

    Image& image_;
    const Geometry& g_;
    const unsigned last_;
    std::vector<bool> used_;
    // Starts with the root entry: empty path, no clusters, depth 0.
    std::vector<Folder> folders_ = {Folder{}};
    std::string& problem_;
};

std::optional<Image> Image::read(std::span<const std::uint8_t> bytes, std::string& problem) {
    Image image;
    image.bytes_ = bytes;
    if (!readGeometry(bytes, image.geometry_, problem)) return std::nullopt;
    if (!Reader(image, problem).readAll()) return std::nullopt;
    return image;
}

// ---- writing -----------------------------------------------------------------------------

Volume Volume::format(unsigned kilobytes, std::string_view label) {
    const auto* format = std::find_if(kFormats.begin(), kFormats.end(),
                                      [kilobytes](const Format& f) { return f.kilobytes == kilobytes; });
    if (format == kFormats.end()) format = kFormats.begin() + 2;  // 1.44 MB
    Volume v;
    Geometry& g = v.geometry_;
    g.sectorsPerCluster = format->sectorsPerCluster;
    g.rootEntries = format->rootEntries;
    g.totalSectors = format->kilobytes * 2;
    g.sectorsPerFat = format->sectorsPerFat;
    g.media = format->media;
    g.sectorsPerTrack = format->sectorsPerTrack;
    // The whole image is zeroed, so every FAT entry and root slot starts free.
    v.bytes_.assign(std::size_t{g.totalSectors} * g.bytesPerSector, 0);

    std::uint8_t* boot = v.bytes_.data();
    boot[0] = 0xEB;
    // A short jump counts from the byte after its two bytes, so the displacement is 0x3E - 2 =
    // 0x3C. The 0x90 after it fills byte 2.
    boot[1] = kBootCodeOffset - 2;
    boot[2] = 0x90;
    std::copy_n("VORN1.0 ", 8, boot + 3);
    put16(boot + 11, g.bytesPerSector);
    boot[13] = static_cast<std::uint8_t>(g.sectorsPerCluster);
    put16(boot + 14, g.reservedSectors);
    boot[16] = static_cast<std::uint8_t>(g.fatCount);
    put16(boot + 17, g.rootEntries);
    // Only the 16-bit count is written; 2880 KB gives 5760 sectors, which fits.
    put16(boot + 19, g.totalSectors);
    boot[21] = static_cast<std::uint8_t>(g.media);
    put16(boot + 22, g.sectorsPerFat);
    put16(boot + 24, g.sectorsPerTrack);
    put16(boot + 26, g.heads);
    boot[38] = 0x29;  // the extended boot record: serial number, label and type follow
    const std::string fatLabel = volumeLabel(label);
    const std::string shownLabel = fatLabel.empty() ? "NO NAME" : fatLabel;
    // The label field at 43 is 11 bytes padded with spaces, holding "NO NAME" when the label is
    // empty. The serial number at 39 stays zero until image().
    std::fill_n(boot + 43, 11, ' ');
    std::copy(shownLabel.begin(), shownLabel.end(), boot + 43);
    std::copy_n("FAT12   ", 8, boot + 54);
    std::copy(kBootCode.begin(), kBootCode.end(), boot + kBootCodeOffset);
    std::copy(kBootText.begin(), kBootText.end(), boot + kBootCodeOffset + kBootCode.size());
    // The boot-sector signature in the last two bytes of the sector.
    boot[510] = 0x55;
    boot[511] = 0xAA;

    // Entry 0 gets the media byte with 0xF in its high nibble, and entry 1 gets 0xFFF. Both are
    // nonzero, and clusters 0 and 1 are never scanned.
    for (unsigned copy = 0; copy < g.fatCount; ++copy) {
        std::uint8_t* fat = v.bytes_.data() + g.fatOffset() + std::size_t{copy} * g.sectorsPerFat * g.bytesPerSector;
        fat[0] = static_cast<std::uint8_t>(g.media);
        fat[1] = 0xFF;
        fat[2] = 0xFF;
    }
    v.free_ = g.clusterCount();
    v.folders_.emplace_back();
    if (!fatLabel.empty()) {
        // The label goes in root slot 0, copied from the boot sector's 11 label bytes.
        std::uint8_t* entry = v.slot(v.folders_[kRoot], 0);
        std::copy(boot + 43, boot + 54, entry);
        entry[11] = kVolumeLabel;
        const DosTime now = dosTime(std::chrono::system_clock::now());
        put16(entry + 22, now.time);
        put16(entry + 24, now.date);
        v.folders_[kRoot].used = 1;
    }
    return v;
}

// Checks and lists the image through Image::read, then rebuilds only the root Directory. folders_
// ends up with one element, so add returns BadName for any other index.
std::optional<Volume> Volume::open(Bytes bytes, std::string& problem) {
    const auto image = Image::read(bytes, problem);
    if (!image) return std::nullopt;
    Volume v;
    v.geometry_ = image->geometry();
    Directory root;
    for (const Entry& e : image->entries())
        if (e.path.find('/') == std::string::npos) root.takenNames.insert(upperAscii(e.path));
    for (std::size_t i = 0; i < v.geometry_.rootEntries; ++i) {
        const std::uint8_t* entry = bytes.data() + v.geometry_.rootOffset() + i * kEntrySize;
        if (entry[0] == 0) break;
        // used becomes one past the last slot that ever held an entry. New entries go after it;
        // deleted slots are not reused.
        root.used = i + 1;
        if (entry[0] == kDeleted || (entry[11] & 0x3F) == kLongNamePart || (entry[11] & kVolumeLabel)) continue;
        root.shortNames.take(storedShortName(entry));
        root.takenNames.insert(storedShortName(entry));
    }
    const unsigned last = v.geometry_.clusterCount() + 1;
    v.free_ = 0;
    // Counts free clusters from the FAT of the checked image.
    for (unsigned c = 2; c <= last; ++c)
        if (image->next(c) == 0) ++v.free_;
    v.bytes_ = std::move(bytes);
    // Pads a short image to its full size with zeros, so that clusters near the end can be
    // written.
    v.bytes_.resize(std::size_t{v.geometry_.totalSectors} * v.geometry_.bytesPerSector, 0);
    v.folders_.push_back(std::move(root));
    return v;
}

std::size_t Volume::capacity(const Directory& d) const {
    return d.firstCluster == 0 ? geometry_.rootEntries : d.clusters.size() * slotsPerCluster();
}

// In a subfolder, index / slotsPerCluster picks the cluster in its chain. For example, with 16
// slots per cluster, index 20 is slot 4 of the second cluster.
std::uint8_t* Volume::slot(const Directory& d, std::size_t index) {
    if (d.firstCluster == 0) return bytes_.data() + geometry_.rootOffset() + index * kEntrySize;
    return bytes_.data() + geometry_.clusterOffset(d.clusters[index / slotsPerCluster()]) +
           index % slotsPerCluster() * kEntrySize;
}

// Writes the 12-bit value into every FAT copy. An even cluster takes the low byte plus the low
// nibble of the next byte; an odd one takes the high nibble plus the next byte. Writing 0xABC for
// cluster 3 gives byte 4 a high nibble of 0xC and byte 5 the value 0xAB.
void Volume::setNext(unsigned cluster, unsigned value) {
    for (unsigned copy = 0; copy < geometry_.fatCount; ++copy) {
        std::uint8_t* p = bytes_.data() + geometry_.fatOffset() +
                          std::size_t{copy} * geometry_.sectorsPerFat * geometry_.bytesPerSector + cluster +
                          cluster / 2;
        if (cluster % 2 == 0) {
            p[0] = static_cast<std::uint8_t>(value);
            p[1] = static_cast<std::uint8_t>((p[1] & 0xF0) | (value >> 8 & 0x0F));
        } else {
            p[0] = static_cast<std::uint8_t>((p[0] & 0x0F) | (value << 4 & 0xF0));
            p[1] = static_cast<std::uint8_t>(value >> 4);
        }
    }
}

// Takes `count` free clusters (the caller has counted them), zeroed, linked into one chain.
std::vector<unsigned> Volume::allocate(std::size_t count) {
    std::vector<unsigned> clusters;
    const unsigned last = geometry_.clusterCount() + 1;
    // Scans the first FAT copy upward from searchFrom_. Every copy is written alike by setNext, so
    // the first one is enough.
    for (unsigned c = searchFrom_; clusters.size() < count && c <= last; ++c) {
        const unsigned pair = get16(bytes_, geometry_.fatOffset() + c + c / 2);
        if ((c % 2 == 0 ? pair & 0xFFF : pair >> 4) == 0) clusters.push_back(c);
    }
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        setNext(clusters[i], i + 1 < clusters.size() ? clusters[i + 1] : kEndOfChain);
        // Zeroing keeps new directory clusters free of stale entries, and leaves the tail of a
        // file's last cluster as zeros.
        std::fill_n(bytes_.begin() + geometry_.clusterOffset(clusters[i]), geometry_.clusterBytes(), 0);
    }
    // The next search starts after the last cluster taken; removeFile moves searchFrom_ back when
    // it frees a lower one.
    if (!clusters.empty()) searchFrom_ = clusters.back() + 1;
    free_ -= clusters.size();
    return clusters;
}

// All checks (name, collision, directory room, free clusters) run before anything is written, so a
// refusal leaves the volume unchanged. Then come the directory growth, the data clusters, the
// long-name entries and finally the short entry.
Volume::Added Volume::add(Folder folder, std::string_view name, std::uint8_t attributes,
                          std::span<const std::uint8_t> data, const FileTimes& times, unsigned& firstCluster) {
    if (folder >= folders_.size()) return Added::BadName;
    const auto units = longNameUnits(name);
    if (!units) return Added::BadName;
    const std::string upper = upperAscii(name);
    if (folders_[folder].takenNames.contains(upper)) return Added::NameTaken;
    // A long name is stored unless the name is a valid 8.3 name already in capitals: "README.TXT"
    // needs one slot, while "readme.txt" also needs a long-name entry.
    const bool needsLongName = !(dos::isValidShortName(name) && upper == name);
    // Each 13 units take one more slot: "Long File Name.txt" has 18 units, so it needs 2 long
    // entries plus 1 short entry, 3 slots in all.
    const std::size_t slots = 1 + (needsLongName ? (units->size() + kLongNameUnits - 1) / kLongNameUnits : 0);
    // A folder always gets one cluster for its "." and ".." entries; an empty file gets none.
    const std::size_t dataClusters =
        attributes & kFolder ? 1 : (data.size() + geometry_.clusterBytes() - 1) / geometry_.clusterBytes();

    Directory& dir = folders_[folder];
    std::size_t directoryClusters = 0;
    if (dir.used + slots > capacity(dir)) {
        if (dir.firstCluster == 0) return Added::DirectoryFull;
        // The number of clusters is rounded up: with 16 slots per cluster, 15 used slots plus 3
        // needed slots against a capacity of 16 means 1 more cluster.
        directoryClusters = (dir.used + slots - capacity(dir) + slotsPerCluster() - 1) / slotsPerCluster();
    }
    if (dataClusters + directoryClusters > free_) return Added::DiskFull;

    if (directoryClusters > 0) {
        const auto more = allocate(directoryClusters);
        // The old last cluster of the directory, which held the end mark, now links to the new
        // chain.
        setNext(dir.clusters.back(), more.front());
        dir.clusters.insert(dir.clusters.end(), more.begin(), more.end());
    }
    const auto clusters = allocate(dataClusters);
    for (std::size_t i = 0; i < clusters.size() && !data.empty(); ++i) {
        const auto part = data.subspan(i * geometry_.clusterBytes(),
                                       std::min(geometry_.clusterBytes(), data.size() - i * geometry_.clusterBytes()));
        std::copy(part.begin(), part.end(), bytes_.begin() + geometry_.clusterOffset(clusters[i]));
    }
    // An empty file keeps first cluster 0; addFolder uses this value as the new folder's cluster.
    firstCluster = clusters.empty() ? 0 : clusters.front();

    // Both the upper-case long name and the short name are recorded, so neither can be taken again
    // in this folder.
    const std::string shortName = dir.shortNames.add(name);
    dir.takenNames.insert(upper);
    dir.takenNames.insert(shortName);
    const auto nameBytes = shortNameBytes(shortName);
    if (needsLongName) {
        const std::size_t parts = slots - 1;
        const std::uint8_t checksum = shortNameChecksum(nameBytes.data());
        // Parts are written from the highest ordinal down, and the first one carries 0x40. This is
        // the order LongName::take expects when the entries are read back.
        for (std::size_t k = parts; k >= 1; --k) {
            std::uint8_t* entry = slot(dir, dir.used++);
            entry[0] = static_cast<std::uint8_t>(k | (k == parts ? kLastLongNamePart : 0));
            entry[11] = kLongNamePart;
            entry[13] = checksum;
            for (std::size_t i = 0; i < kLongNameUnits; ++i) {
                const std::size_t at = (k - 1) * kLongNameUnits + i;
                // After the name come one NUL unit and then 0xFFFF padding; a name that exactly
                // fills its parts gets no NUL.
                put16(entry + kLongNameOffsets[i], at < units->size()    ? (*units)[at]
                                                   : at == units->size() ? 0
                                                                         : 0xFFFF);
            }
        }
    }
    std::uint8_t* entry = slot(dir, dir.used++);
    std::copy(nameBytes.begin(), nameBytes.end(), entry);
    entry[11] = attributes;
    // Creation time and hundredths go at 13–17, the access date at 18, the write time and date at
    // 22 and 24, the first cluster at 26 and the size at 28 (0 for a folder).
    const DosTime written = dosTime(times.lastWrite);
    entry[13] = static_cast<std::uint8_t>(written.hundredths);
    put16(entry + 14, written.time);
    put16(entry + 16, written.date);
    put16(entry + 18, dosTime(times.lastAccess).date);
    put16(entry + 22, written.time);
    put16(entry + 24, written.date);
    put16(entry + 26, firstCluster);
    put32(entry + 28, attributes & kFolder ? 0 : static_cast<std::uint32_t>(data.size()));
    return Added::Done;
}

Volume::Added Volume::addFile(Folder folder, std::string_view name, std::span<const std::uint8_t> data,
                              const FileTimes& times) {
    // The size field holds 32 bits, so anything larger is reported as a full disk.
    if (data.size() > 0xFFFFFFFFu) return Added::DiskFull;
    unsigned first = 0;
    return add(folder, name, kArchive, data, times, first);
}

Volume::Added Volume::addFolder(Folder folder, std::string_view name, const FileTimes& times, Folder& created) {
    unsigned first = 0;
    const Added added = add(folder, name, kFolder, {}, times, first);
    if (added != Added::Done) return added;
    Directory sub;
    sub.firstCluster = first;
    sub.clusters = {first};
    // "." and ".." lead to the folder itself and to its parent (0 for the root).
    for (const auto& [index, target] : {std::pair{0u, first}, std::pair{1u, folders_[folder].firstCluster}}) {
        std::uint8_t* entry = slot(sub, index);
        std::fill_n(entry, 11, ' ');
        // Index 0 gets one dot and index 1 gets two, written over the 11 spaces.
        std::fill_n(entry, index + 1, '.');
        entry[11] = kFolder;
        const DosTime written = dosTime(times.lastWrite);
        put16(entry + 22, written.time);
        put16(entry + 24, written.date);
        put16(entry + 26, target);
    }
    sub.used = 2;
    sub.takenNames = {".", ".."};
    sub.shortNames.take(".");
    sub.shortNames.take("..");
    // The new folder's index is its position in folders_, which add accepts as a Folder from then
    // on.
    created = folders_.size();
    folders_.push_back(std::move(sub));
    return Added::Done;
}

// Searches only the root, skipping folders and the label. It matches the long name or the stored
// short name without regard to case. On a match, it frees the chain and marks the short entry and
// its long-name run deleted. used does not shrink.
bool Volume::removeFile(std::string_view name) {
    Directory& root = folders_[kRoot];
    LongName longName;
    std::size_t runStart = 0;  // where the long-name entries of the next short entry begin
    for (std::size_t i = 0; i < root.used; ++i) {
        std::uint8_t* entry = slot(root, i);
        if (entry[0] == kDeleted) {
            longName.reset();
            // A deleted slot breaks any run; the next run can begin only after it.
            runStart = i + 1;
            continue;
        }
        if ((entry[11] & 0x3F) == kLongNamePart) {
            // The part marked last is stored first on disk, so it starts the run that belongs to
            // the coming short entry.
            if (entry[0] & kLastLongNamePart) runStart = i;
            longName.take(entry);
            continue;
        }
        const std::string shortName = storedShortName(entry);
        const std::string longText = longName.nameFor(entry).value_or(shortName);
        longName.reset();
        const std::size_t first = runStart;
        runStart = i + 1;
        if ((entry[11] & (kVolumeLabel | kFolder)) || (!equalsNoCase(longText, name) && !equalsNoCase(shortName, name)))
            continue;
        const unsigned last = geometry_.clusterCount() + 1;
        // Each link is read before it is cleared. The step limit stops a looping chain.
        for (unsigned c = get16(entry + 26), steps = 0; c >= 2 && c <= last && steps < last; ++steps) {
            const unsigned pair = get16(bytes_.data() + geometry_.fatOffset() + c + c / 2);
            const unsigned following = c % 2 == 0 ? pair & 0xFFF : pair >> 4;
            setNext(c, 0);
            ++free_;
            searchFrom_ = std::min(searchFrom_, c);
            c = following;
        }
        // Marks every slot from the run's first long-name entry up to and including the short
        // entry.
        for (std::size_t k = first; k <= i; ++k) slot(root, k)[0] = kDeleted;
        root.takenNames.erase(upperAscii(longText));
        root.takenNames.erase(shortName);
        root.shortNames.release(shortName);
        return true;
    }
    return false;
}

// Widened to 64 bits before multiplying by the cluster size.
std::uint64_t Volume::freeBytes() const { return std::uint64_t{free_} * geometry_.clusterBytes(); }

Bytes Volume::image() const {
    Bytes out = bytes_;
    // The FNV-1a 32-bit offset basis and prime. Because the serial field in bytes_ stays zero,
    // equal contents always give the same serial number.
    std::uint32_t hash = 2166136261u;  // FNV-1a over the whole image, serial field still zero
    for (std::uint8_t b : out) hash = (hash ^ b) * 16777619u;
    // Written into the returned copy at the serial-number field (39), so later calls hash the same
    // unstamped bytes.
    put32(out.data() + 39, hash);
    return out;
}

}  // namespace vorn::platform::fat12
