#include "kvtools/io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef __linux__
#include <unistd.h>
#endif

namespace vorn::kvtools {

namespace {

File withBuffer(std::FILE* stream, std::size_t buffer) {
    if (stream) std::setvbuf(stream, nullptr, buffer ? _IOFBF : _IONBF, buffer);
    return File(stream);
}

// The copy buffer: large blocks keep the system calls per megabyte few.
constexpr std::size_t kCopyBlock = 1 << 20;

// Copies through `block`; returns the bytes copied or nothing when reading or writing failed.
std::optional<std::uint64_t> copyThroughBuffer(std::FILE* from, std::FILE* to, std::uint64_t count,
                                               std::vector<char>& block) {
    if (block.size() < kCopyBlock) block.resize(kCopyBlock);
    std::uint64_t copied = 0;
    while (copied < count) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), count - copied));
        const std::size_t got = std::fread(block.data(), 1, want, from);
        if (got > 0 && std::fwrite(block.data(), 1, got, to) != got) return std::nullopt;
        copied += got;
        if (got < want) {
            if (std::ferror(from)) return std::nullopt;
            break;
        }
    }
    return copied;
}

#ifdef __linux__
// Lets the kernel move the bytes from file to file, never through this process. Stops at the
// first refusal, or when the kernel reports no more bytes: some file systems report that
// early, so the buffered copy always has the last word on where the input ends.
std::optional<std::uint64_t> copyInKernel(std::FILE* from, std::FILE* to, std::uint64_t count) {
    const int in = fileno(from);
    const int out = fileno(to);
    constexpr std::uint64_t kLargestCall = 1 << 30;
    std::uint64_t copied = 0;
    while (copied < count) {
        const auto want = static_cast<std::size_t>(std::min(kLargestCall, count - copied));
        const ssize_t got = copy_file_range(in, nullptr, out, nullptr, want, 0);
        if (got > 0) {
            copied += static_cast<std::uint64_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else if (got == 0 || copied == 0) {
            // The end as the kernel sees it, or files it does not copy between (other file
            // systems, pipes, devices, an older kernel): the buffered copy goes on from here.
            break;
        } else {
            return std::nullopt;
        }
    }
    return copied;
}
#endif

}  // namespace

std::optional<std::uint64_t> copyBytes(std::FILE* from, std::FILE* to, std::uint64_t count, std::vector<char>& block) {
    std::uint64_t copied = 0;
#ifdef __linux__
    const auto inKernel = copyInKernel(from, to, count);
    if (!inKernel) return std::nullopt;
    copied = *inKernel;
    if (copied == count) return copied;
#endif
    const auto buffered = copyThroughBuffer(from, to, count - copied, block);
    if (!buffered) return std::nullopt;
    return copied + *buffered;
}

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
