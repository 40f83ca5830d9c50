/*
 * Reads an archive file forward through one fixed heap buffer. refill() replaces the whole buffer
 * from the stream, read() and byte() drain it, and skip() either advances within it or discards it
 * and seeks the stream. next_ and end_ bound the unread bytes, and next_ == end_ means the buffer
 * is empty.
 */
#include "unzip/archive_input.h"

#include <sys/types.h>

#include <cstring>
#include <limits>

#include "platform/file_system.h"

namespace vorn::unzip {

ArchiveInput::ArchiveInput(const std::filesystem::path& path)
    : file_(platform::openStream(path, "rb")), buffer_(new std::uint8_t[kBufferSize]) {
    // Turns off stdio buffering so that this class's own buffer is the only one between the file
    // and its callers.
    if (file_) std::setvbuf(file_.get(), nullptr, _IONBF, 0);
    next_ = end_ = buffer_.get();
}

bool ArchiveInput::refill() {
    if (!file_) return false;
    std::size_t got = std::fread(buffer_.get(), 1, kBufferSize, file_.get());
    next_ = buffer_.get();
    end_ = next_ + got;
    return got > 0;
}

std::size_t ArchiveInput::read(void* into, std::size_t size) {
    auto* out = static_cast<std::uint8_t*>(into);
    std::size_t done = 0;
    while (done < size) {
        if (next_ == end_ && !refill()) break;
        std::size_t n = std::min<std::size_t>(size - done, end_ - next_);
        std::memcpy(out + done, next_, n);
        next_ += n;
        done += n;
    }
    return done;
}

std::span<const std::uint8_t> ArchiveInput::buffered() {
    if (next_ == end_) refill();
    return {next_, end_};
}

bool ArchiveInput::skip(std::uint64_t n) {
    std::uint64_t inBuffer = static_cast<std::uint64_t>(end_ - next_);
    if (n <= inBuffer) {
        next_ += n;
        return true;
    }
    if (!file_) return false;
    std::uint64_t ahead = n - inBuffer;
    // The buffer is emptied before seeking so that next_ and end_ never describe bytes the seek
    // has already passed.
    next_ = end_ = buffer_.get();
    // fseeko takes an off_t, so a distance it cannot hold fails without seeking.
    if (ahead > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
    return fseeko(file_.get(), static_cast<off_t>(ahead), SEEK_CUR) == 0;
}

}  // namespace vorn::unzip
