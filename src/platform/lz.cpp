/*
 * Implements SZDD detection, expansion and the installers' expanding copy over stdio streams.
 * ByteReader and ByteWriter put 64 KiB buffers between the decoder and stdio; the writer remembers
 * the first short write and writes nothing after it, and finish turns its state into an
 * ExpandResult. expandingCopy reads the source's first eight bytes to choose between expandSzdd
 * and a byte-for-byte copyBytes, rewinds, fills the destination, then sets the source's time
 * stamps and, where due, execute bits on the result.
 */
#include "platform/lz.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/file_system.h"
#include "platform/files.h"

namespace vorn::platform::lz {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::size_t kIoBufferSize = 1 << 16;

// Buffered byte source over a stream.
class ByteReader {
public:
    explicit ByteReader(std::FILE* in) : in_(in), buffer_(kIoBufferSize) {}
    // The next byte, or -1 at the end of the stream.
    int next() {
        // A short or failed fread reads as end of stream, so next() returns -1 both at the real
        // end and after a read error.
        if (pos_ == end_ && !refill()) return -1;
        // Bytes come out as 0 to 255, so -1 cannot be mistaken for data.
        return buffer_[pos_++];
    }
    bool atEnd() { return pos_ == end_ && !refill(); }

private:
    bool refill() {
        pos_ = 0;
        // fread may fill less than the buffer; end_ marks how much is valid.
        end_ = std::fread(buffer_.data(), 1, buffer_.size(), in_);
        return end_ > 0;
    }
    std::FILE* in_;
    std::vector<unsigned char> buffer_;
    std::size_t pos_ = 0, end_ = 0;
};

// Buffered byte sink over a stream; remembers a failed write.
class ByteWriter {
public:
    explicit ByteWriter(std::FILE* out) : out_(out), buffer_(kIoBufferSize) {}
    void put(unsigned char c) {
        // A full buffer is written out before the new byte goes in.
        if (used_ == buffer_.size()) flush();
        buffer_[used_++] = c;
    }
    // Writes what is buffered; returns whether every write so far succeeded.
    bool flush() {
        // After one failure nothing more is written but the buffer is still emptied, so written_
        // counts only bytes fwrite accepted.
        if (used_ > 0 && !failed_) {
            std::size_t done = std::fwrite(buffer_.data(), 1, used_, out_);
            written_ += done;
            failed_ = done != used_;
        }
        used_ = 0;
        return !failed_;
    }
    std::uint64_t written() const { return written_; }

private:
    std::FILE* out_;
    std::vector<unsigned char> buffer_;
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;
    bool failed_ = false;
};

ExpandResult finish(ByteWriter& writer, bool complete, std::string problem) {
    ExpandResult result;
    bool flushed = writer.flush();
    result.written = writer.written();
    result.complete = complete && flushed;
    // A failed flush replaces the problem only when the caller thought the work complete; a result
    // already incomplete keeps its own reason.
    result.problem = !flushed && complete ? "writing the destination failed" : std::move(problem);
    return result;
}

ExpandResult copyBytes(std::FILE* in, std::FILE* out) {
    std::vector<unsigned char> buffer(kIoBufferSize);
    ExpandResult result{true, 0, {}};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in)) {
        std::size_t done = std::fwrite(buffer.data(), 1, n, out);
        result.written += done;
        // A short fwrite ends the copy at once; `written` holds what did go out.
        if (done != n) return {false, result.written, "writing the destination failed"};
    }
    // fread returning 0 means end or error; ferror tells them apart.
    if (std::ferror(in)) return {false, result.written, "reading the source failed"};
    return result;
}

bool startsWithSignature(const unsigned char* bytes, std::size_t size) {
    // Fewer than eight bytes never match, and std::equal reads only the signature's length from
    // `bytes`.
    return size >= kSzddSignature.size() && std::equal(kSzddSignature.begin(), kSzddSignature.end(), bytes);
}

File createReplacing(const fs::path& path) { return File(openStream(path, "wb", true)); }

bool ownerMayExecute(const fs::path& path) {
    std::error_code ec;
    auto perms = fs::status(path, ec).permissions();
    // Any status error counts as not executable.
    return !ec && (perms & fs::perms::owner_exec) != fs::perms::none;
}

}  // namespace

bool hasSzddSignature(const fs::path& path) {
    File in(openStream(path, "rb"));
    if (!in) return false;
    unsigned char head[kSzddSignature.size()];
    // The number of bytes actually read is passed, so a file shorter than eight bytes is not SZDD.
    return startsWithSignature(head, std::fread(head, 1, sizeof head, in.get()));
}

ExpandResult expandSzdd(std::FILE* in, std::FILE* out) {
    ByteReader reader(in);
    ByteWriter writer(out);
    unsigned char header[kSzddHeaderSize];
    std::size_t got = 0;
    // The header is read through the reader so decoding continues right after its 14 bytes.
    for (int c; got < sizeof header && (c = reader.next()) >= 0;) header[got++] = static_cast<unsigned char>(c);
    // The signature is checked first, so a short file that is not SZDD gets "not an SZDD file"
    // rather than "cut short".
    if (!startsWithSignature(header, got)) return finish(writer, false, "not an SZDD file");
    if (got < sizeof header) return finish(writer, false, "the SZDD header is cut short");
    if (header[8] != kSzddModeA) return finish(writer, false, "unknown SZDD compression mode");
    // Bytes 10 to 13 hold the expanded length little-endian; byte 13 is widened before the shift
    // by 24. Bytes 00 10 00 00 give 4096.
    std::uint32_t remaining =
        header[10] | header[11] << 8 | header[12] << 16 | static_cast<std::uint32_t>(header[13]) << 24;

    unsigned char ring[kRingSize];
    // The ring starts as blanks, so a match reaching back before any output yields spaces.
    std::memset(ring, ' ', sizeof ring);
    unsigned pos = kRingStart;
    while (remaining > 0) {
        // Each flag byte governs up to eight items, lowest bit first: a set bit is a literal byte,
        // a clear bit a two-byte match.
        int flags = reader.next();
        // Ending at a flag byte leaves `remaining` above zero, which the check after the loop
        // reports.
        if (flags < 0) break;
        for (int bit = 0; bit < 8 && remaining > 0; ++bit) {
            int b1 = reader.next();
            if (b1 < 0) return finish(writer, false, "the SZDD stream ends before the stated length");
            if (flags & (1 << bit)) {
                ring[pos] = static_cast<unsigned char>(b1);
                pos = (pos + 1) & (kRingSize - 1);
                writer.put(static_cast<unsigned char>(b1));
                --remaining;
                continue;
            }
            int b2 = reader.next();
            if (b2 < 0) return finish(writer, false, "the SZDD stream ends inside a match");
            // Twelve-bit ring position: b1 gives the low eight bits, b2's high nibble the top
            // four; b2's low nibble plus 3 is the length, 3 to 18. b1 0x34 and b2 0x12 give
            // position 0x134 and length 5.
            unsigned from = static_cast<unsigned>(b1) | (static_cast<unsigned>(b2) & 0xF0) << 4;
            // Cut to what remains, so the output never passes the stated length.
            unsigned length = std::min<std::uint32_t>((b2 & 0x0F) + 3u, remaining);
            for (unsigned i = 0; i < length; ++i) {
                // Each byte enters the ring before the next is read, so a match may overlap the
                // bytes it is producing.
                unsigned char c = ring[(from + i) & (kRingSize - 1)];
                ring[pos] = c;
                pos = (pos + 1) & (kRingSize - 1);
                writer.put(c);
            }
            remaining -= length;
        }
    }
    if (remaining > 0) return finish(writer, false, "the SZDD stream ends before the stated length");
    // Bytes after the stated length make the result incomplete, though everything decoded is kept.
    if (!reader.atEnd()) return finish(writer, false, "the SZDD stream holds data beyond the stated length");
    return finish(writer, true, {});
}

int expandingCopy(const fs::path& source, const fs::path& destination, CopyReport* report) {
    std::optional<FileTimes> times = fileTimes(source);
    File in(openStream(source, "rb"));
    if (!in) return 1;
    File out = createReplacing(destination);
    if (!out) return 3;

    unsigned char head[kSzddSignature.size()];
    const bool expanded = startsWithSignature(head, std::fread(head, 1, sizeof head, in.get()));
    // A source that cannot be read is no plain file to copy as it is.
    const bool readable = !std::ferror(in.get());
    // Rewinds so expandSzdd sees the header from its first byte and copyBytes copies from the
    // start.
    std::rewind(in.get());
    ExpandResult result = !readable  ? ExpandResult{false, 0, "reading the source failed"}
                          : expanded ? expandSzdd(in.get(), out.get())
                                     : copyBytes(in.get(), out.get());
    // fclose writes stdio's remaining buffer; its failure turns an otherwise complete result into
    // a write failure.
    if (std::fclose(out.release()) != 0 && result.complete) {
        result.complete = false;
        result.problem = "writing the destination failed";
    }
    in.reset();
    // Times are set after the destination is closed, since the final writes at closing would
    // change its write time.
    if (times) setFileTimes(destination, *times);
    // A plain copy of an owner-executable source gets execute bits; an expanded file gets them
    // only from its extension.
    markExecutableIfDue(destination, !expanded && ownerMayExecute(source));
    if (report) *report = {expanded, result.complete, result.written, std::move(result.problem)};
    return 4;
}

}  // namespace vorn::platform::lz
