// The answer script of a scene, shared in order by every program of it: each line is taken
// by whichever program asks next. An advisory lock on the file and a position file FILE.pos
// beside it (byte offset and line number) carry the place from one process to the next.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vorn::ui {

class AnswerFile {
public:
    struct Line {
        long number = 0;  // 1-based line number in the file
        std::string text;
    };

    // An empty path is a script with no lines.
    explicit AnswerFile(std::filesystem::path path);

    // Under the lock: finds the next line that is neither blank nor a comment at the shared
    // position and, when `take` accepts it, moves the position past it. Returns the line
    // found, taken or not; nothing when the script has run out. Blank and comment lines
    // before it are passed over either way.
    std::optional<Line> next(const std::function<bool(const Line&)>& take);

private:
    std::filesystem::path path_;
};

}  // namespace vorn::ui
