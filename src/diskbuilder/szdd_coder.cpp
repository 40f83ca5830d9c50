/*
 * Writes SZDD files: a header of signature, mode byte, a space and the 32-bit length, followed by
 * the LZSS stream that SzddCoder produces. code reads through a Read callback into a buffer two
 * windows long and finds matches through hash chains of three-byte prefixes. It gathers literals
 * and matches into groups of eight behind a flag byte and hands finished groups to a Write
 * callback. compressFile drives the coder with buffered file streams and compressBytes drives it
 * with memory. Both use the calling thread's single coder, which code resets on every call.
 */
#include "diskbuilder/szdd_coder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/file_system.h"
#include "platform/lz.h"

namespace vorn::diskbuilder {

namespace lz = platform::lz;

// links_ needs no reset here, because every chain starts at a head cleared here and so reaches
// only positions inserted during this call.
bool SzddCoder::code(const Read& read, const Write& write) {
    buffer_.fill(0);
    heads_.fill(0);
    current_ = 0;
    matchStart_ = 0;
    flags_ = 0;
    items_ = 0;
    itemBytesUsed_ = 0;
    outputUsed_ = 0;

    // An empty input stops here and writes nothing, so the stream after the header is empty.
    lookahead_ = static_cast<unsigned>(read(buffer_.data(), kBufferSize));
    endOfInput_ = lookahead_ == 0;
    if (endOfInput_) return true;
    while (lookahead_ < kMinLookahead && !endOfInput_) refill(read);
    // Seeds the rolling hash with the first two bytes, and each insert shifts in the byte two
    // ahead of its position. With a 5-bit shift under a 15-bit mask, a byte shifted three times is
    // masked out, so only the last three bytes count.
    hash_ = ((buffer_[0] << kHashShift) ^ buffer_[1]) & kHashMask;

    while (lookahead_ != 0) {
        insert(current_);
        // The link just written holds the hash's previous head, the nearest earlier position that
        // may start with the same three bytes; 0 stands for none.
        unsigned candidate = links_[current_ % kWindow];
        unsigned length = 0;
        // longestMatch may compare past the bytes actually read, so its length is cut to the
        // lookahead: with 10 bytes left, a 12-byte match that runs into the stale tail counts as
        // 10.
        if (candidate != 0 && current_ - candidate <= kMaxDistance)
            length = std::min(longestMatch(candidate), lookahead_);
        if (length >= kMinMatch) {
            match(matchStart_, length);
            lookahead_ -= length;
            // Short matches insert every position they cover so later bytes can match them. Longer
            // matches skip those insertions and reseed the hash from the two bytes at the new
            // position.
            if (length <= 6) {
                for (unsigned i = 1; i < length; ++i) insert(current_ + i);
                current_ += length;
            } else {
                current_ += length;
                hash_ = ((buffer_[current_] << kHashShift) ^ buffer_[current_ + 1]) & kHashMask;
            }
        } else {
            literal(buffer_[current_]);
            --lookahead_;
            ++current_;
        }
        // Flushes while 64 bytes are still free. Each step completes at most one group of 17
        // bytes, so output_ never overflows.
        if (outputUsed_ > output_.size() - 64 && !flushOutput(write)) return false;
        while (lookahead_ < kMinLookahead && !endOfInput_) refill(read);
    }
    // A last group of fewer than eight items still gets its flag byte, and its unused flag bits
    // stay 0.
    if (items_ > 0) endItem();
    return flushOutput(write);
}

// Adds the position to the chain of the hash of its three bytes; its link keeps the
// previous head, which is the next candidate to try from it.
inline void SzddCoder::insert(unsigned position) {
    hash_ = ((hash_ << kHashShift) ^ buffer_[position + 2]) & kHashMask;
    links_[position % kWindow] = heads_[hash_];
    heads_[hash_] = static_cast<std::uint16_t>(position);
}

// Walks the chain from candidate, trying at most eight positions and none more than kMaxDistance
// back. It returns the longest length found, at most 18, or 2 when none reaches three; matchStart_
// changes only when a longer match turns up.
unsigned SzddCoder::longestMatch(unsigned candidate) {
    const unsigned char* scan = buffer_.data() + current_;
    unsigned best = kMinMatch - 1;
    unsigned limit = current_ > kMaxDistance ? current_ - kMaxDistance : 0;
    unsigned examined = 0;
    do {
        const unsigned char* m = buffer_.data() + candidate;
        // Tests the byte at offset best first, since a longer match must equal it too, so most
        // candidates are rejected with one comparison.
        if (m[best] == scan[best] && m[best - 1] == scan[best - 1] && m[0] == scan[0] && m[1] == scan[1]) {
            // Offset 2 is equal by the hash; compare from offset 3 on.
            unsigned length = kMinMatch;
            while (length < kMaxMatch && m[length] == scan[length]) ++length;
            if (length > best) {
                matchStart_ = candidate;
                best = length;
                if (length >= kMaxMatch) break;
            }
        }
        candidate = links_[candidate % kWindow];
    } while (candidate > limit && ++examined < kChainLimit);
    return best;
}

void SzddCoder::refill(const Read& read) {
    unsigned freeSpace = kBufferSize - lookahead_ - current_;
    // Once current reaches 8170, the upper half moves down and every position drops by 4096: 8170
    // becomes 4074, keeping exactly kMaxDistance bytes of history. Positions below 4096 become 0,
    // meaning none. Shifting by the window size keeps each position's remainder mod 4096, so
    // links_ slots and ring offsets stay valid.
    if (current_ >= kWindow + kMaxDistance) {
        std::memmove(buffer_.data(), buffer_.data() + kWindow, kWindow);
        current_ -= kWindow;
        auto slide = [](std::uint16_t& v) { v = v >= kWindow ? static_cast<std::uint16_t>(v - kWindow) : 0; };
        std::for_each(heads_.begin(), heads_.end(), slide);
        std::for_each(links_.begin(), links_.end(), slide);
        freeSpace += kWindow;
    }
    if (endOfInput_) return;
    std::size_t got = read(buffer_.data() + current_ + lookahead_, freeSpace);
    // A read of 0 marks the end; code keeps calling refill while the lookahead is short.
    if (got == 0) endOfInput_ = true;
    lookahead_ += static_cast<unsigned>(got);
}

void SzddCoder::literal(unsigned char byte) {
    // Bit n of the flag byte set means item n is a literal; matches leave their bit 0.
    flags_ |= static_cast<unsigned char>(1u << items_);
    itemBytes_[itemBytesUsed_++] = byte;
    if (++items_ == 8) endItem();
}

void SzddCoder::match(unsigned start, unsigned length) {
    // The offset is the match start mod 4096 less lz::kRingLead. The second byte puts the offset's
    // top four bits above length - 3, so lengths 3 to 18 fit in a nibble: offset 0x9AB with length
    // 5 gives bytes 0xAB and 0x92.
    unsigned ring = (start - lz::kRingLead) & (kWindow - 1);
    itemBytes_[itemBytesUsed_++] = static_cast<unsigned char>(ring & 0xFF);
    itemBytes_[itemBytesUsed_++] = static_cast<unsigned char>(((ring & 0xF00) >> 4) | (length - kMinMatch));
    if (++items_ == 8) endItem();
}

// Moves the pending group, full or last, to the output.
void SzddCoder::endItem() {
    output_[outputUsed_++] = flags_;
    std::memcpy(output_.data() + outputUsed_, itemBytes_.data(), itemBytesUsed_);
    outputUsed_ += itemBytesUsed_;
    flags_ = 0;
    items_ = 0;
    itemBytesUsed_ = 0;
}

bool SzddCoder::flushOutput(const Write& write) {
    // outputUsed_ is cleared even after a failed write, and code stops there anyway.
    bool ok = outputUsed_ == 0 || write(output_.data(), outputUsed_);
    outputUsed_ = 0;
    return ok;
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::size_t kStreamBufferSize = 15360;

// The length is stored low byte first: 70000 (0x11170) gives 70 11 01 00.
void appendHeader(std::vector<unsigned char>& out, std::uint32_t length) {
    out.insert(out.end(), lz::kSzddSignature.begin(), lz::kSzddSignature.end());
    out.push_back(lz::kSzddModeA);
    out.push_back(' ');
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(length >> shift));
}

// One coder per thread, allocated once. Its arrays take over 100 KB, and threads compressing at
// the same time never share coder state.
SzddCoder& threadCoder() {
    thread_local auto coder = std::make_unique<SzddCoder>();
    return *coder;
}

}  // namespace

DiskFileResult compressFile(const fs::path& source, const fs::path& destination) {
    const int sourceFd = platform::openDescriptor(source, O_RDONLY);
    struct stat info {};
    // A descriptor that opened but is not a regular file, such as a directory, is closed here and
    // refused.
    if (sourceFd >= 0 && (::fstat(sourceFd, &info) != 0 || !S_ISREG(info.st_mode))) {
        platform::fileSystem().close(sourceFd);
        return DiskFileResult::SourceUnusable;
    }
    File in(platform::streamOver(sourceFd, "rb"));
    if (!in) return DiskFileResult::SourceUnusable;
    std::setvbuf(in.get(), nullptr, _IOFBF, kStreamBufferSize);
    // The header holds the length in 32 bits: a longer file would expand cut short.
    if (std::fseek(in.get(), 0, SEEK_END) != 0) return DiskFileResult::SourceUnusable;
    const long end = std::ftell(in.get());
    if (end < 0 || static_cast<unsigned long>(end) > 0xFFFFFFFFul) return DiskFileResult::SourceUnusable;
    std::fseek(in.get(), 0, SEEK_SET);

    File out(platform::openStream(destination, "wb", true));
    if (!out) return DiskFileResult::CannotCreate;
    std::setvbuf(out.get(), nullptr, _IOFBF, kStreamBufferSize);

    std::vector<unsigned char> header;
    appendHeader(header, static_cast<std::uint32_t>(end));
    bool written = std::fwrite(header.data(), 1, header.size(), out.get()) == header.size();
    written =
        written &&
        threadCoder().code(
            [&](unsigned char* buffer, std::size_t size) { return std::fread(buffer, 1, size, in.get()); },
            [&](const unsigned char* data, std::size_t size) { return std::fwrite(data, 1, size, out.get()) == size; });
    // fclose is evaluated first, so the destination is closed even after a failed write. A close
    // error, such as buffered data not fitting the diskette, counts as a write failure.
    written = std::fclose(out.release()) == 0 && written;
    // A source that could not be read to its end would pass for a shorter file.
    if (std::ferror(in.get())) return DiskFileResult::SourceUnusable;
    return written ? DiskFileResult::Done : DiskFileResult::WriteFailed;
}

bool isCompressed(const fs::path& path) { return lz::hasSzddSignature(path); }

// An empty span yields just the header with length 0. The Write callback never fails, so the
// result of code needs no check.
std::vector<unsigned char> compressBytes(std::span<const unsigned char> input) {
    std::vector<unsigned char> out;
    appendHeader(out, static_cast<std::uint32_t>(input.size()));
    std::size_t offset = 0;
    threadCoder().code(
        [&](unsigned char* buffer, std::size_t size) {
            std::size_t n = std::min(size, input.size() - offset);
            if (n > 0) std::memcpy(buffer, input.data() + offset, n);  // an empty input has no data
            offset += n;
            return n;
        },
        [&](const unsigned char* data, std::size_t size) {
            out.insert(out.end(), data, data + size);
            return true;
        });
    return out;
}

}  // namespace vorn::diskbuilder
