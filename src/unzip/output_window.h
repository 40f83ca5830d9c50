// The 32 KB output buffer every decompressed byte goes through: it keeps the running CRC-32,
// writes itself to the output file when full, and doubles as the sliding dictionary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace vorn::unzip {

// An output file, created without following a link at its name; closed on destruction.
class OutputFile {
public:
    static OutputFile create(const std::filesystem::path&);
    OutputFile(OutputFile&&) noexcept;
    OutputFile& operator=(OutputFile&&) noexcept;
    ~OutputFile();
    bool isOpen() const { return fd_ >= 0; }
    bool write(const std::uint8_t* data, std::size_t size);
    bool close();

private:
    explicit OutputFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

class OutputWindow {
public:
    static constexpr std::size_t kSize = 32768;

    OutputWindow();
    // Starts an entry: clears the buffer, resets the CRC; `file` may be null (nothing written).
    void begin(OutputFile* file);
    void put(std::uint8_t b) {
        buffer_[pos_++] = b;
        ++produced_;
        if (pos_ == kSize) flush();
    }
    // Copies `length` bytes from `distance` back (1..kSize); before the entry's start the
    // cleared buffer gives zeros.
    void copy(std::size_t distance, std::uint64_t length);
    void putBytes(const std::uint8_t* data, std::size_t size);
    // Direct writing for inflate: free space up to the end of the buffer, then advance().
    std::uint8_t* space() { return buffer_.get() + pos_; }
    std::size_t spaceSize() const { return kSize - pos_; }
    void advance(std::size_t n) {
        pos_ += n;
        produced_ += n;
        if (pos_ == kSize) flush();
    }
    // Writes what is left; the run stops when the file cannot be written.
    void finish() { flush(); }
    std::uint32_t crc() const { return crc_; }
    std::uint64_t produced() const { return produced_; }

private:
    void flush();

    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t flushed_ = 0;
    std::uint64_t produced_ = 0;
    std::uint32_t crc_ = 0;
    OutputFile* file_ = nullptr;
};

}  // namespace vorn::unzip
