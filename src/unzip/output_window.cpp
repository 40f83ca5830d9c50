/*
 * Streams decompressed bytes through a 32 KB ring that is also the dictionary for back-references.
 * begin() resets it for each entry; put, putBytes, space/advance and copy fill it, and when it
 * fills, flush() extends the CRC-32, writes the new bytes to the OutputFile and wraps to the
 * start.
 */
#include "unzip/output_window.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file_system.h"
#include "unzip/run_stop.h"

namespace vorn::unzip {

OutputFile OutputFile::create(const std::filesystem::path& path) {
    // O_NOFOLLOW makes the open fail when the name's last component is a symbolic link; O_TRUNC
    // empties a file that is already there.
    return OutputFile(platform::openDescriptor(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW));
}

OutputFile::OutputFile(OutputFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

OutputFile::~OutputFile() { close(); }

bool OutputFile::write(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = platform::fileSystem().write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool OutputFile::close() {
    if (fd_ < 0) return true;
    // fd_ becomes -1 before the close call, so a later close or the destructor does nothing and
    // reports success.
    return platform::fileSystem().close(std::exchange(fd_, -1)) == 0;
}

OutputWindow::OutputWindow() : buffer_(new std::uint8_t[kSize]) {}

void OutputWindow::begin(OutputFile* file) {
    std::memset(buffer_.get(), 0, kSize);
    pos_ = flushed_ = 0;
    produced_ = 0;
    crc_ = 0;
    file_ = file;
}

void OutputWindow::flush() {
    const std::uint8_t* from = buffer_.get() + flushed_;
    std::size_t size = pos_ - flushed_;
    if (size > 0) {
        crc_ = static_cast<std::uint32_t>(::crc32(crc_, from, static_cast<uInt>(size)));
        if (file_ && !file_->write(from, size)) stopWith(Stop::WriteFailed);
    }
    if (pos_ == kSize) pos_ = 0;
    flushed_ = pos_;
}

void OutputWindow::copy(std::size_t distance, std::uint64_t length) {
    // kSize is a power of two, so the mask wraps: with pos_ 10 and distance 20, from is 32758, and
    // the first run is the 10 bytes up to the buffer's end.
    std::size_t from = (pos_ - distance) & (kSize - 1);
    while (length > 0) {
        // A run that wraps neither end of the buffer moves in one piece when its source lies
        // ahead (older bytes) or wholly behind the destination.
        std::size_t run = std::min<std::uint64_t>(length, kSize - std::max(pos_, from));
        if (run > 1 && (from > pos_ || distance >= run)) {
            std::memmove(buffer_.get() + pos_, buffer_.get() + from, run);
            pos_ += run;
            produced_ += run;
            from = (from + run) & (kSize - 1);
            length -= run;
            if (pos_ == kSize) flush();
            continue;
        }
        // Overlapping runs go byte by byte, so each byte written can be read again at once;
        // distance 1 repeats the last byte length times.
        buffer_[pos_++] = buffer_[from];
        from = (from + 1) & (kSize - 1);
        ++produced_;
        --length;
        if (pos_ == kSize) flush();
    }
}

void OutputWindow::putBytes(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        std::size_t n = std::min(size, spaceSize());
        std::memcpy(space(), data, n);
        advance(n);
        data += n;
        size -= n;
    }
}

}  // namespace vorn::unzip
