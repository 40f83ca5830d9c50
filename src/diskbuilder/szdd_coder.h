// The SZDD compressor: a greedy LZSS coder with hash chains, tuned for speed (short chain
// searches, no lazy matching). Its output is a pure function of the input bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "diskbuilder/disk_file_result.h"

namespace vorn::diskbuilder {

namespace fs = std::filesystem;

// Writes `source` to `destination` (replaced, never through a link) in the SZDD format.
// SourceUnusable when the source cannot be opened for reading (or is too long for the
// header's 32-bit length), WriteFailed when writing the destination failed (a full diskette).
DiskFileResult compressFile(const fs::path& source, const fs::path& destination);

// Whether the file's first eight bytes are the SZDD signature.
bool isCompressed(const fs::path&);

// The whole SZDD file (header and stream) for bytes held in memory.
std::vector<unsigned char> compressBytes(std::span<const unsigned char> input);

// The coder's fixed state: one instance serves any number of files, each coded afresh.
class SzddCoder {
public:
    // Fills `buffer` with up to `size` bytes; fewer only at the end of the input.
    using Read = std::function<std::size_t(unsigned char* buffer, std::size_t size)>;
    // Takes completed output; returns false when it could not be written.
    using Write = std::function<bool(const unsigned char* data, std::size_t size)>;

    // Codes the input into the LZSS stream (without the header). Returns false when a write
    // failed; the coding stops there.
    bool code(const Read&, const Write&);

    static constexpr unsigned kWindow = 4096;
    static constexpr unsigned kMinMatch = 3;
    static constexpr unsigned kMaxMatch = 18;
    static constexpr unsigned kMinLookahead = kMaxMatch + kMinMatch + 1;
    static constexpr unsigned kMaxDistance = kWindow - kMinLookahead;  // 4074
    static constexpr unsigned kChainLimit = 8;
    static constexpr unsigned kHashShift = 5;
    static constexpr unsigned kHashMask = 0x7FFF;
    static constexpr unsigned kBufferSize = 2 * kWindow;

private:
    void refill(const Read&);
    void insert(unsigned position);
    unsigned longestMatch(unsigned candidate);
    void literal(unsigned char byte);
    void match(unsigned start, unsigned length);
    void endItem();
    bool flushOutput(const Write&);

    // The input buffer, with room behind it for the match comparisons and hashes that run
    // past the last byte read (they are always cut to the lookahead afterwards).
    std::array<unsigned char, kBufferSize + 2 * kMaxMatch> buffer_{};
    std::array<std::uint16_t, kHashMask + 1> heads_{};
    std::array<std::uint16_t, kWindow> links_{};
    unsigned current_ = 0;
    unsigned lookahead_ = 0;
    bool endOfInput_ = false;
    unsigned hash_ = 0;
    unsigned matchStart_ = 0;
    // The pending group: flag byte, items so far, item bytes.
    unsigned char flags_ = 0;
    unsigned items_ = 0;
    std::array<unsigned char, 2 * 8> itemBytes_{};
    unsigned itemBytesUsed_ = 0;
    // Completed groups waiting to be written.
    std::array<unsigned char, 1 << 15> output_{};
    std::size_t outputUsed_ = 0;
};

}  // namespace vorn::diskbuilder
