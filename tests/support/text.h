// Texts of the old system's files: lines ending in CR LF.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vorn::test_support {

// The lines joined, each followed by CR LF.
template <typename Lines>
std::string crlfLines(const Lines& lines) {
    std::string text;
    for (const auto& line : lines) text.append(line).append("\r\n");
    return text;
}
inline std::string crlfLines(std::initializer_list<std::string_view> lines) {
    return crlfLines<std::initializer_list<std::string_view>>(lines);
}

}  // namespace vorn::test_support
