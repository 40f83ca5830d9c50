/*
 * Reads and rewrites an INI-style profile held as text: lines split on LF, bracketed section
 * headers and KEY=VALUE entries, with section and key names matched without regard to ASCII case.
 * The file functions load the whole profile, change it in memory and write it back through the
 * designer's file writer.
 */
#include "designer/profile.h"

#include "designer/project_file.h"
#include "platform/ascii_case.h"
#include "platform/dospath.h"

#include <algorithm>
#include <vector>

namespace vorn::designer {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// A final line without LF is kept; text ending in LF gives no empty last line.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto end = text.find('\n');
        out.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return out;
}

// The section a line opens, if it is a section header.
bool sectionHeader(std::string_view line, std::string_view& name) {
    line = trimmed(line);
    if (line.size() < 2 || line.front() != '[') return false;
    const auto close = line.find(']');
    if (close == std::string_view::npos) return false;
    name = trimmed(line.substr(1, close - 1));
    return true;
}

bool keyLine(std::string_view line, std::string_view key, std::string_view& value) {
    const auto equals = line.find('=');
    // Only the text before the first '=' is the key, so a value may itself contain '='.
    if (equals == std::string_view::npos || !platform::equalsNoCase(trimmed(line.substr(0, equals)), key)) return false;
    value = trimmed(line.substr(equals + 1));
    return true;
}

}  // namespace

std::filesystem::path profilePath() {
    return platform::dos::resolve(platform::dos::windowsDirectory() + "\\CORVIN.INI");
}

std::string profileValue(std::string_view text, std::string_view section, std::string_view key) {
    bool inSection = false;
    for (std::string_view line : lines(text)) {
        std::string_view name;
        // Each header resets inSection, so a section repeated later is searched again; keys before
        // any header belong to no section.
        if (sectionHeader(line, name)) {
            inSection = platform::equalsNoCase(name, section);
            continue;
        }
        std::string_view value;
        if (inSection && keyLine(line, key, value)) return std::string(value);
    }
    return {};
}

std::string withProfileValue(std::string_view text, std::string_view section, std::string_view key,
                             std::string_view value) {
    const std::string entry = std::string(key) + "=" + std::string(value) + "\r\n";
    std::string out;
    bool inSection = false, done = false;
    for (std::string_view line : lines(text)) {
        std::string_view name, old;
        if (sectionHeader(line, name)) {
            // Leaving the target section without meeting the key inserts the entry just before the
            // next header.
            if (inSection && !done) {
                out += entry;
                done = true;
            }
            inSection = platform::equalsNoCase(name, section);
        } else if (inSection && !done && keyLine(line, key, old)) {
            out += entry;
            done = true;
            continue;
        }
        out += line;
        // Every line is written back ending in CRLF, whether it had CRLF, LF or no ending.
        if (!line.empty() && line.back() == '\r')
            out += '\n';
        else
            out += "\r\n";
    }
    if (!done) {
        // When the last section was the target the entry is appended to it; otherwise a new
        // section is added.
        if (!inSection) out += "[" + std::string(section) + "]\r\n";
        out += entry;
    }
    return out;
}

std::string readProfileString(std::string_view section, std::string_view key) {
    auto text = readDesignerFile(profilePath());
    return text ? profileValue(text.value, section, key) : std::string();
}

bool writeProfileString(std::string_view section, std::string_view key, std::string_view value) {
    const auto path = profilePath();
    auto text = readDesignerFile(path);
    std::string error;
    // A missing or unreadable file counts as empty text, so the write creates it holding just this
    // section.
    return writeDesignerFile(path, withProfileValue(text ? text.value : std::string(), section, key, value), error);
}

}  // namespace vorn::designer
