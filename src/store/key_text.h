// How case-insensitive text keys compare: letters without regard to case (the letters of
// Windows-1252 included), trailing blanks ignored. Both engines order keys by these bytes.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vorn::store {

namespace detail {
constexpr std::array<unsigned char, 256> makeUpperTable() {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(c);
    for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<unsigned char>(c - 32);
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) table[c] = static_cast<unsigned char>(c - 32);
    table[0x9A] = 0x8A;  // š
    table[0x9C] = 0x8C;  // œ
    table[0x9E] = 0x8E;  // ž
    table[0xFF] = 0x9F;  // ÿ
    return table;
}
}  // namespace detail

// Upper case of a Windows-1252 byte.
inline constexpr std::array<unsigned char, 256> kKeyUpper = detail::makeUpperTable();

// The text without its trailing blanks.
inline std::string_view clippedKeyText(std::string_view text) {
    std::size_t length = text.size();
    while (length > 0 && text[length - 1] == ' ') --length;
    return text.substr(0, length);
}

// The bytes a case-insensitive key orders a text by: clipped and in upper case. Two texts
// compare under the key as these bytes compare unsigned, shorter first on a common start.
inline std::string foldedKeyText(std::string_view text) {
    text = clippedKeyText(text);
    std::string folded(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        folded[i] = static_cast<char>(kKeyUpper[static_cast<unsigned char>(text[i])]);
    return folded;
}

}  // namespace vorn::store
