// Files of the codecs: buffered streams closed on every path, and a line reader that cuts
// lines the way a fixed line buffer does.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace vorn::kvtools {

namespace fs = std::filesystem;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// `buffer`: the stream's buffer in bytes; 0 leaves the stream unbuffered for block copies.
inline constexpr std::size_t kStreamBuffer = 1 << 18;
File openForReading(const fs::path&, std::size_t buffer = kStreamBuffer);
// Creates or truncates.
File openForWriting(const fs::path&, std::size_t buffer = kStreamBuffer);
// Fails when anything, a link included, already stands at the path.
File createExclusively(const fs::path&, std::size_t buffer = kStreamBuffer);
// Flushes and closes; false when data could not be written.
bool closeWritten(File&);

// Copies up to `count` bytes between two unbuffered streams (buffer 0) from their current
// positions. Returns the bytes copied, fewer only at the end of `from`, or nothing when
// reading or writing failed. `block` is scratch space for copies the system cannot make
// itself; it is sized on first use.
std::optional<std::uint64_t> copyBytes(std::FILE* from, std::FILE* to, std::uint64_t count, std::vector<char>& block);

// Lines of a stream as a buffer of `limit` + 1 characters reads them: at most `limit`
// characters, the line end included when it fits; a longer line comes in several pieces.
class LineReader {
public:
    LineReader(std::FILE* stream, std::size_t limit);
    // The next piece, valid until the following call; empty at the end of the stream.
    std::optional<std::string_view> next();
    // Bytes taken from the stream so far.
    std::uint64_t consumed() const { return consumed_; }

private:
    bool refill();
    std::FILE* stream_;
    std::size_t limit_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::uint64_t consumed_ = 0;
};

// Calls back each time another fiftieth of `total` bytes (rounded up, plus one byte) has
// been passed: the codecs' "This May Take Some Time".
class FiftiethTicker {
public:
    explicit FiftiethTicker(std::uint64_t total) : step_(total / 50 + (total % 50 != 0) + 1), next_(step_) {}
    // True when `done` has passed another step since the last true.
    bool passed(std::uint64_t done) {
        if (done < next_) return false;
        while (next_ <= done) next_ += step_;
        return true;
    }

private:
    std::uint64_t step_;
    std::uint64_t next_;
};

}  // namespace vorn::kvtools
