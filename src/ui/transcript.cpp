/*
 * Appends transcript events as JSON lines to the file VORN_TRANSCRIPT names, and does nothing when
 * that variable is unset or empty. Each event starts with the program name and kind, followed by
 * the given members, whose strings and keys are converted from Windows-1252 to UTF-8. Program
 * starts reach it through a listener registered during static initialization.
 */
#include "ui/transcript.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/dospath.h"
#include "platform/process.h"
#include "platform/text_encoding.h"
#include "ui/program.h"

namespace vorn::ui::transcript {

namespace {

const char* transcriptPath() {
    const char* path = std::getenv("VORN_TRANSCRIPT");
    return path && *path ? path : nullptr;
}

nlohmann::ordered_json converted(const nlohmann::ordered_json& value) {
    // Recurses through arrays and objects; numbers, booleans and null pass through unchanged.
    if (value.is_string()) return platform::windows1252ToUtf8(value.get_ref<const std::string&>());
    if (value.is_array()) {
        auto out = nlohmann::ordered_json::array();
        for (const auto& element : value) out.push_back(converted(element));
        return out;
    }
    if (value.is_object()) {
        auto out = nlohmann::ordered_json::object();
        for (const auto& [key, element] : value.items()) out[platform::windows1252ToUtf8(key)] = converted(element);
        return out;
    }
    return value;
}

void appendLine(const char* path, const std::string& line) {
    // The file is opened for each line with O_APPEND; a failed open drops the line silently.
    int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // Every program of a scene appends here; the lock keeps lines whole and in order.
    ::flock(fd, LOCK_EX);
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        // A failed or zero-length write stops the loop, keeping whatever part was already written.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::flock(fd, LOCK_UN);
    ::close(fd);
}

void recordStart(std::string_view commandLine, const std::filesystem::path& cwd) {
    record("start", {{"command", std::string(commandLine)}, {"cwd", platform::dos::toDos(cwd)}});
}

// Program starts are seen in the platform layer, which knows nothing of transcripts.
[[maybe_unused]] const bool kStartsRecorded = (platform::setProgramStartListener(&recordStart), true);

}  // namespace

bool enabled() { return transcriptPath() != nullptr; }

void record(std::string_view kind, nlohmann::ordered_json members) {
    const char* path = transcriptPath();
    if (!path) return;
    nlohmann::ordered_json event = {{"program", platform::windows1252ToUtf8(platform::programName())},
                                    {"kind", std::string(kind)}};
    // Members that are not an object are ignored, leaving an event with only program and kind.
    if (members.is_object()) {
        nlohmann::ordered_json texts = converted(members);
        // A member named program or kind replaces the value set above.
        for (auto& [key, value] : texts.items()) event[key] = std::move(value);
    }
    appendLine(path, event.dump() + "\n");
    // Registered after everything the exit event needs exists, so it outlives the hook.
    recordExitAtProcessEnd();
}

}  // namespace vorn::ui::transcript
