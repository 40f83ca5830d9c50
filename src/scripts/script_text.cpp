/*
 * Implements the lexical helpers that the script readers and writers share: loading a script up to
 * the read limit, walking its CR LF lines, stripping blanks, splitting key=value lines and comma
 * fields, reading 16-bit numbers, and writing CR LF lines. loadScript yields the text that
 * walkLines consumes; the handler given to walkLines decides what each line means and stops the
 * walk by returning an error. Every failure travels as a ScriptError whose kind None means
 * success, and checkReaderLimits holds a writer's output to the same line and size limits the walk
 * enforces.
 */
#include "scripts/script_text.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "platform/ascii_case.h"

namespace vorn::scripts {

std::string ScriptError::message() const {
    if (line > 0) return "line " + std::to_string(line) + ": " + reason;
    return reason;
}

// The result points into `entries` and holds only while that vector is unchanged; with
// {2,"A"},{2,"B"} the reverse walk returns "B".
const NumberedEntry* findNumbered(const std::vector<NumberedEntry>& entries, std::uint16_t number) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->number == number) return &*it;
    return nullptr;
}

std::string_view stripBlanks(std::string_view text) {
    // Only spaces and tabs count as blanks; any other control byte stays in the text.
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::uint16_t readNumber(std::string_view text) {
    std::uint16_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // The cast wraps at each step, so "70000" gives 70000 - 65536 = 4464; "12ab" gives 12 and
        // "-3" gives 0.
        value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(c - '0'));
    }
    return value;
}

// A value shorter than `width` is kept as it is, without padding.
std::string fieldOfWidth(std::string_view text, std::size_t width) { return std::string(text.substr(0, width)); }

std::optional<KeyValue> splitKeyValue(std::string_view line) {
    // Only the first '=' splits, so "A=B=C" gives key "A" and value "B=C".
    auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return KeyValue{stripBlanks(line.substr(0, eq)), stripBlanks(line.substr(eq + 1))};
}

std::optional<std::vector<std::string_view>> cutFields(std::string_view line, std::size_t count) {
    std::vector<std::string_view> fields;
    fields.reserve(count);
    // Text after the last needed comma is dropped, and empty fields are kept: "a,,b" with count 2
    // gives "a" and "".
    while (fields.size() < count) {
        auto comma = line.find(',');
        if (comma == std::string_view::npos) return std::nullopt;
        fields.push_back(stripBlanks(line.substr(0, comma)));
        line.remove_prefix(comma + 1);
    }
    return fields;
}

std::optional<std::string> loadScript(const std::filesystem::path& path, ScriptError& error) {
    // Binary mode keeps each CR LF intact; a longer file is cut at the limit, so an end marker
    // past the cut counts as missing.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = {ScriptError::Kind::CannotOpen, 0, "cannot open " + path.string()};
        return std::nullopt;
    }
    std::string text(kScriptReadLimit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

ScriptError invalidLine(int lineNumber, std::string reason) {
    return {ScriptError::Kind::Invalid, lineNumber, std::move(reason)};
}

ScriptError walkLines(std::string_view text, std::string_view endMarker, const LineHandler& onLine) {
    // With no NUL, find gives npos and the whole text is kept.
    text = text.substr(0, text.find('\0'));
    int lineNumber = 0;
    while (!text.empty()) {
        // Blank and comment lines still raise the count, so numbers match the file's own lines.
        ++lineNumber;
        auto cr = text.find('\r');
        if (cr == std::string_view::npos) {
            // A final unterminated line over 99 characters is reported as too long rather than as
            // lacking a carriage return.
            if (text.size() > kScriptLineLimit) return invalidLine(lineNumber, "line is longer than 99 characters");
            return invalidLine(lineNumber, "line does not end with a carriage return");
        }
        // `cr` is the length before stripping, so leading blanks count: 99 characters pass, 100
        // fail.
        if (cr > kScriptLineLimit) return invalidLine(lineNumber, "line is longer than 99 characters");
        std::string_view line = stripBlanks(text.substr(0, cr));
        // The byte after the carriage return (the line feed) is skipped whatever it is.
        text.remove_prefix(std::min(text.size(), cr + 2));
        if (line.empty() || line.front() == ';') continue;
        // Lines after the marker are never examined; every other header goes to the handler.
        if (isHeader(line) && platform::equalsNoCase(line, endMarker)) return {};
        if (ScriptError error = onLine(lineNumber, line)) return error;
    }
    // The text ran out first; the error names the last line walked.
    return invalidLine(lineNumber,
                       "the end marker " + std::string(endMarker) + " is missing (the first 20,480 bytes are read)");
}

ScriptError checkReaderLimits(std::string_view text) {
    int lineNumber = 0;
    std::size_t offset = 0;
    while (offset < text.size()) {
        ++lineNumber;
        auto cr = text.find('\r', offset);
        auto end = cr == std::string_view::npos ? text.size() : cr;
        // The length is measured up to the CR or the text's end, so a final line without a CR is
        // checked too; lines are checked before the size, so a long line is named even in an
        // oversized text.
        if (end - offset > kScriptLineLimit) return invalidLine(lineNumber, "line is longer than 99 characters");
        // The byte after the CR is skipped unexamined, as walkLines does; unlike walkLines this
        // check ignores NULs and the end marker.
        offset = end + 2;
    }
    if (text.size() > kScriptReadLimit)
        return {ScriptError::Kind::Invalid, 0, "the script is longer than 20,480 bytes"};
    return {};
}

void appendLine(std::string& out, std::string_view line) {
    out.append(line);
    out.append("\r\n");
}

void appendStampLine(std::string& out, const GenerationStamp& stamp) {
    // Time and date go in as given, so their lengths count toward the 99-character line limit.
    appendLine(out, "; TIME: " + stamp.time + " DATE: " + stamp.date);
}

}  // namespace vorn::scripts
