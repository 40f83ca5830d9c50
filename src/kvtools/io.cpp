#include "kvtools/io.h"

#include <algorithm>
#include <cstring>

namespace vorn::kvtools {

namespace {

File withBuffer(std::FILE* stream, std::size_t buffer) {
    if (stream) std::setvbuf(stream, nullptr, buffer ? _IOFBF : _IONBF, buffer);
    return File(stream);
}

}  // namespace

File openForReading(const fs::path& path, std::size_t buffer) {
    return withBuffer(std::fopen(path.c_str(), "rb"), buffer);
}

File openForWriting(const fs::path& path, std::size_t buffer) {
    return withBuffer(std::fopen(path.c_str(), "wb"), buffer);
}

File createExclusively(const fs::path& path, std::size_t buffer) {
    return withBuffer(std::fopen(path.c_str(), "wbx"), buffer);
}

bool closeWritten(File& file) {
    if (!file) return false;
    bool ok = std::ferror(file.get()) == 0;
    ok = std::fclose(file.release()) == 0 && ok;
    return ok;
}

LineReader::LineReader(std::FILE* stream, std::size_t limit)
    : stream_(stream), limit_(limit), buffer_(std::max<std::size_t>(1 << 16, limit * 2)) {}

bool LineReader::refill() {
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, stream_);
    end_ += got;
    return got > 0;
}

std::optional<std::string_view> LineReader::next() {
    for (;;) {
        std::size_t available = end_ - begin_;
        std::size_t window = std::min(available, limit_);
        const char* start = buffer_.data() + begin_;
        const void* newline = std::memchr(start, '\n', window);
        std::size_t length = 0;
        if (newline) {
            length = static_cast<const char*>(newline) - start + 1;
        } else if (available >= limit_) {
            length = limit_;
        } else if (!refill()) {
            if (available == 0) return std::nullopt;
            length = available;
        } else {
            continue;
        }
        std::string_view piece(buffer_.data() + begin_, length);
        begin_ += length;
        consumed_ += length;
        return piece;
    }
}

}  // namespace vorn::kvtools
