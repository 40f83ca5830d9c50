/*
 * Looks up KEY=VALUE settings by reading at most the first 64 KiB of a file into memory and
 * scanning it line by line; the first matching key wins, and prefixSetting is that lookup on
 * vorn.ini under the prefix root.
 */
#include "platform/prefix_settings.h"

#include <fstream>

#include "platform/ascii_case.h"
#include "platform/dospath.h"

namespace vorn::platform {

namespace {

// A settings file is a few lines; reading stops here whatever the file holds.
constexpr std::size_t kLongestSettings = 64 * 1024;

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    // " a=b\r" becomes "a=b", so files with CRLF line ends read the same.
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::optional<std::string> prefixSetting(std::string_view key) {
    return fileSetting(dos::prefixRoot() / "vorn.ini", key);
}

std::optional<std::string> fileSetting(const std::filesystem::path& file, std::string_view key) {
    std::ifstream in(file, std::ios::binary);
    std::string text(kLongestSettings, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A missing file reads nothing, gcount is 0, and the loop finds no key.
    text.resize(static_cast<std::size_t>(in.gcount()));
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = trimmed(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        // Only a line's first character marks a comment or a section header; sections do not scope
        // keys.
        if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[') continue;
        const auto equals = line.find('=');
        if (equals != std::string_view::npos && equalsNoCase(trimmed(line.substr(0, equals)), key))
            return std::string(trimmed(line.substr(equals + 1)));
    }
    return std::nullopt;
}

}  // namespace vorn::platform
