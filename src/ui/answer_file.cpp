/*
 * Keeps one read position in an answer script that successive processes share. next() holds an
 * exclusive flock on the script for the whole call, loads the offset and line count from FILE.pos,
 * and reads lines from that offset, passing over blank and comment lines. It offers the first
 * other line to the caller's predicate and rewrites the position file only when the position
 * moved.
 */
#include "ui/answer_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <charconv>
#include <algorithm>
#include <cstring>

#include "ui/answers.h"

namespace vorn::ui {

namespace {

// A line longer than this is cut; it cannot be a sensible answer anyway.
constexpr size_t kMaxLine = 64 * 1024;

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

struct Position {
    long long offset = 0;
    long line = 0;  // lines passed so far
};

Position readPosition(const std::filesystem::path& file) {
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    Position pos;
    if (fd.get() < 0) return pos;
    char buffer[64];
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer - 1);
    if (n <= 0) return pos;
    const char* end = buffer + n;
    auto first = std::from_chars(buffer, end, pos.offset);
    if (first.ec != std::errc() || first.ptr == end || *first.ptr != ' ' || pos.offset < 0) return {};
    auto second = std::from_chars(first.ptr + 1, end, pos.line);
    if (second.ec != std::errc() || pos.line < 0) return {};
    return pos;
}

void writePosition(const std::filesystem::path& file, Position pos) {
    // Truncates and rewrites the whole file; if it cannot be opened, the old position stays.
    Fd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) return;
    std::string text = std::to_string(pos.offset) + " " + std::to_string(pos.line) + "\n";
    [[maybe_unused]] ssize_t n = ::write(fd.get(), text.data(), text.size());
}

// Reads one line from `offset`: its text without the line break, and the offset after it.
// Returns false at the end of the file.
bool readLine(int fd, long long& offset, std::string& text) {
    text.clear();
    char buffer[4096];
    bool any = false;
    for (;;) {
        // pread at an explicit offset leaves the descriptor's own offset unused; a read error ends
        // the line as the end of the file would.
        ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n <= 0) break;
        any = true;
        const char* newline = static_cast<const char*>(std::memchr(buffer, '\n', static_cast<size_t>(n)));
        size_t used = newline ? static_cast<size_t>(newline - buffer) : static_cast<size_t>(n);
        // Text past kMaxLine is dropped, but the offset still moves over the whole line, so the
        // next call starts at the following line.
        if (text.size() < kMaxLine) text.append(buffer, std::min(used, kMaxLine - text.size()));
        offset += static_cast<long long>(used);
        if (newline) {
            ++offset;
            break;
        }
    }
    // For "ok\r\n" at offset 10 the text is "ok" and the offset becomes 14.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // A last line without a line break is still returned; false only when nothing at all could be
    // read.
    return any;
}

}  // namespace

AnswerFile::AnswerFile(std::filesystem::path path) : path_(std::move(path)) {}

std::optional<AnswerFile::Line> AnswerFile::next(const std::function<bool(const Line&)>& take) {
    if (path_.empty()) return std::nullopt;
    Fd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    ::flock(fd.get(), LOCK_EX);  // released when fd closes

    std::filesystem::path posFile = path_;
    posFile += ".pos";
    Position pos = readPosition(posFile);
    const Position start = pos;
    Line line;
    long long offset = pos.offset;
    while (readLine(fd.get(), offset, line.text)) {
        ++pos.line;
        if (isIgnorable(line.text)) {
            pos.offset = offset;
            continue;
        }
        line.number = pos.line;
        if (take(line)) {
            pos.offset = offset;
            writePosition(posFile, pos);
        } else if (pos.offset != start.offset) {
            // The line was rejected: the blank lines passed before it stay passed, but the count
            // steps back so this line is counted again on the next call.
            --pos.line;
            writePosition(posFile, pos);
        }
        return line;
    }
    if (pos.offset != start.offset) writePosition(posFile, pos);
    return std::nullopt;
}

}  // namespace vorn::ui
