// The LZ expansion library as the installers use it: a file in the SZDD format is expanded,
// any other file is copied byte for byte. Our own decoder stands in for the system library.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace vorn::platform::lz {

namespace fs = std::filesystem;

// "SZDD" and four fixed bytes, then the mode 'A', one byte, and the 32-bit length.
inline constexpr std::array<unsigned char, 8> kSzddSignature = {0x53, 0x5A, 0x44, 0x44, 0x88, 0xF0, 0x27, 0x33};
inline constexpr std::size_t kSzddHeaderSize = 14;
inline constexpr unsigned char kSzddModeA = 0x41;
// The decoder's ring: 4096 bytes, initially blanks, written from position 4096 - 16.
inline constexpr unsigned kRingSize = 4096;
inline constexpr unsigned kRingLead = 16;
inline constexpr unsigned kRingStart = kRingSize - kRingLead;

// Whether the file begins with the SZDD signature.
bool hasSzddSignature(const fs::path&);

// What an expanding copy did beyond its result code.
struct CopyReport {
    bool expanded = false;  // the source was an SZDD file
    bool complete = true;   // false: a damaged stream or a failed write left the copy short
    std::uint64_t written = 0;
    std::string problem;  // why the copy is incomplete
};

// The installers' expanding copy: reads the source's times, copies or expands the source
// into the destination (replaced when it exists, never through a link), and gives the
// destination the source's times. Returns 1 when the source cannot be opened, 3 when the
// destination cannot be created, else 4 — also for a damaged stream or a failed write,
// which only the report tells.
int expandingCopy(const fs::path& source, const fs::path& destination, CopyReport* report = nullptr);

// Expands the SZDD file read from `in` (from its header on) into `out`. Never writes more
// than the header's length; a stream that ends short of it or runs beyond it, a header cut
// short, another mode and a failed write make the result incomplete.
struct ExpandResult {
    bool complete = false;
    std::uint64_t written = 0;
    std::string problem;
};
ExpandResult expandSzdd(std::FILE* in, std::FILE* out);

}  // namespace vorn::platform::lz
