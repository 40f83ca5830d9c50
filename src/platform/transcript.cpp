/*
 * Appends one JSON object per line to the file VORN_TRANSCRIPT names, or does nothing when it is
 * unset or empty. Each event begins with the program's name and the kind, then the caller's
 * members, with every string and object key converted from Windows-1252 bytes to UTF-8. The file
 * is opened, locked, written and closed for each line, so the programs of a scene can share it.
 */
#include "platform/transcript.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/process.h"
#include "platform/program.h"

namespace vorn::platform::transcript {

namespace {

const char* transcriptPath() {
    const char* path = std::getenv("VORN_TRANSCRIPT");
    return path && *path ? path : nullptr;
}

// Code points of 0x80..0x9F in Windows-1252; the five unassigned bytes keep their C1 value.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Recurses through arrays and objects; numbers, booleans and null come back as they are.
nlohmann::ordered_json converted(const nlohmann::ordered_json& value) {
    if (value.is_string()) return fromWindows1252(value.get_ref<const std::string&>());
    if (value.is_array()) {
        auto out = nlohmann::ordered_json::array();
        for (const auto& element : value) out.push_back(converted(element));
        return out;
    }
    if (value.is_object()) {
        auto out = nlohmann::ordered_json::object();
        for (const auto& [key, element] : value.items()) out[fromWindows1252(key)] = converted(element);
        return out;
    }
    return value;
}

void appendLine(const char* path, const std::string& line) {
    int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    // When the file cannot be opened nothing is recorded and no error is reported.
    if (fd < 0) return;
    // Every program of a scene appends here; the lock keeps lines whole and in order.
    ::flock(fd, LOCK_EX);
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        // A partial write continues from where it stopped; an error or a zero-length write ends
        // the loop.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::flock(fd, LOCK_UN);
    ::close(fd);
}

}  // namespace

bool enabled() { return transcriptPath() != nullptr; }

std::string fromWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char byte : bytes) {
        if (byte >= 0x80 && byte < 0xA0)
            appendUtf8(out, kHighControls[byte - 0x80]);
        else
            appendUtf8(out, byte);
    }
    return out;
}

void record(std::string_view kind, nlohmann::ordered_json members) {
    const char* path = transcriptPath();
    if (!path) return;
    nlohmann::ordered_json event = {{"program", fromWindows1252(programName())}, {"kind", std::string(kind)}};
    // Members that are not an object are ignored; a member named "program" or "kind" replaces the
    // value set above, which keeps its first position.
    if (members.is_object()) {
        nlohmann::ordered_json texts = converted(members);
        for (auto& [key, value] : texts.items()) event[key] = std::move(value);
    }
    appendLine(path, event.dump() + "\n");
    // Registered after everything the exit event needs exists, so it outlives the hook.
    recordExitAtProcessEnd();
}

}  // namespace vorn::platform::transcript
