// uuencode and uudecode in the UU, XX or a custom character set.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kvtools/feedback.h"

namespace vorn::kvtools::uu {

// 64 characters; a 6-bit value is its index.
using CharacterSet = std::array<char, 64>;
CharacterSet uuSet();  // "`" for 0, then the characters 33 to 95
CharacterSet xxSet();  // "+-0123456789ABC…xyz"

// Character (modulo 128) → value, kInvalid where the set has no such character.
inline constexpr std::uint8_t kInvalid = 127;
using ReverseTable = std::array<std::uint8_t, 128>;
// Empty when a character occurs twice. `blankIsZero`: the UU set also reads ' ' as 0.
std::optional<ReverseTable> reverseTable(const CharacterSet&, bool blankIsZero);

inline constexpr int kMinCells = 15;
inline constexpr int kMaxCells = 20;
// The cells check both dialogs run first: outside 15..20 it shows its box and fails.
bool checkCellsPerLine(int cells, Feedback&);

// One data line without its line end: the count character, then four characters for every
// three bytes (a short last group is padded).
void encodeLine(std::span<const std::uint8_t> bytes, const CharacterSet&, std::string& out);

struct EncodeRequest {
    std::string source;
    std::string output;  // the "Encoded File" field; empty: named after the source
    bool xx = false;
    int cells = 15;
};
// The output name the encoder writes to.
std::string encodedFileName(const EncodeRequest&);
// Writes the one-section encoded file. True when it was written completely.
bool uuencode(const EncodeRequest&, Feedback&);

struct DecodeRequest {
    std::string file;  // the file to decode; "uue"/"xxe" appended when it has no extension
    std::string alternateName;
    bool useAlternateName = false;
    bool xx = false;
    int cells = 15;
};
// Decodes the first section found. True when the data ended at an "end" line and every
// character was valid.
bool uudecode(const DecodeRequest&, Feedback&);

}  // namespace vorn::kvtools::uu
