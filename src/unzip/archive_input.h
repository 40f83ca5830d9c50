// The archive read strictly forwards through one fixed buffer; skips are relative seeks, so an
// archive is never loaded whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>

namespace vorn::unzip {

class ArchiveInput {
public:
    static constexpr std::size_t kBufferSize = 16384;

    // Opens `path` for reading; check isOpen().
    explicit ArchiveInput(const std::filesystem::path& path);
    bool isOpen() const { return file_ != nullptr; }
    // Whether a read failed: what followed was no end of the archive.
    bool failed() const { return file_ && std::ferror(file_.get()); }

    // Reads up to `size` bytes; fewer only at the end of the file.
    std::size_t read(void* into, std::size_t size);
    // The next byte, or -1 at the end of the file.
    int byte() {
        if (next_ == end_ && !refill()) return -1;
        return *next_++;
    }
    // The bytes buffered ahead (refilled when empty; empty at the end of the file). consume()
    // takes some of them.
    std::span<const std::uint8_t> buffered();
    void consume(std::size_t n) { next_ += n; }
    // Moves forward by `n` bytes from the current position.
    bool skip(std::uint64_t n);

private:
    bool refill();

    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    const std::uint8_t* next_ = nullptr;
    const std::uint8_t* end_ = nullptr;
};

}  // namespace vorn::unzip
