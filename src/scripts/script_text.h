// The lexical rules shared by the installer script and the disk-builder script: CR LF lines
// of at most 99 characters, a 20,480-byte read limit, stripped lines, ';' comments,
// case-insensitive headers, an end marker, unsigned 16-bit numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::scripts {

inline constexpr std::size_t kScriptReadLimit = 20480;
inline constexpr std::size_t kScriptLineLimit = 99;

// Widths both readers share: diskette labels and file names.
inline constexpr std::size_t kDiskLabelWidth = 49;
inline constexpr std::size_t kFileNameWidth = 259;

struct ScriptError {
    enum class Kind { None, CannotOpen, Invalid };
    Kind kind = Kind::None;
    int line = 0;  // 1-based line of the script; 0 when the fault is not on one line
    std::string reason;

    explicit operator bool() const { return kind != Kind::None; }
    // "line 12: <reason>", or the reason alone.
    std::string message() const;
};

// A number line ("2=SAMPLES") or diskette line of a script.
struct NumberedEntry {
    std::uint16_t number = 0;
    std::string text;
    bool operator==(const NumberedEntry&) const = default;
};

// The entry with `number`, searched from the last towards the first: of two lines with the
// same number the later one wins.
const NumberedEntry* findNumbered(const std::vector<NumberedEntry>&, std::uint16_t number);

// Leading and trailing blanks and tabs removed.
std::string_view stripBlanks(std::string_view);
// Digits from the first character up to the first non-digit, modulo 65536; 0 when the
// value does not begin with a digit.
std::uint16_t readNumber(std::string_view);
// The value as a reader's fixed field holds it: at most `width` characters.
std::string fieldOfWidth(std::string_view, std::size_t width);

// Key and value of a "key=value" line, split at the first '=' and each stripped.
struct KeyValue {
    std::string_view key;
    std::string_view value;
};
std::optional<KeyValue> splitKeyValue(std::string_view line);

// The first `count` comma-terminated fields of a line, each stripped; nothing when the line
// has fewer than `count` commas.
std::optional<std::vector<std::string_view>> cutFields(std::string_view line, std::size_t count);

// Reads the first 20,480 bytes of a script file (CannotOpen when it cannot be opened).
std::optional<std::string> loadScript(const std::filesystem::path&, ScriptError& error);

// Walks the lines of a sectioned script up to its end marker. The text ends at the first
// NUL, as the readers' text buffer does. Every stripped line that is neither empty nor a
// comment goes to `onLine` with its line number; `onLine` returns an error to reject the
// script. A line over 99 characters, a line without a carriage return and a missing end
// marker reject the script. The end marker itself is not passed on.
using LineHandler = std::function<ScriptError(int lineNumber, std::string_view line)>;
ScriptError walkLines(std::string_view text, std::string_view endMarker, const LineHandler& onLine);

// Whether a stripped line is a section header.
inline bool isHeader(std::string_view line) { return !line.empty() && line.front() == '['; }

// A rejection of the script at a line.
ScriptError invalidLine(int lineNumber, std::string reason);

// Limits a writer's caller may check before writing: the first line over 99 characters, or
// a text over 20,480 bytes, as an error naming the line.
ScriptError checkReaderLimits(std::string_view text);

// Writers' helper: appends one line with CR LF.
void appendLine(std::string& out, std::string_view line);

// The generator's comment line, first in a sectioned script: "; TIME: <time> DATE: <date>".
struct GenerationStamp {
    std::string time;
    std::string date;
};
void appendStampLine(std::string& out, const GenerationStamp&);

}  // namespace vorn::scripts
