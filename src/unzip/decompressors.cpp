/*
 * Implements the ZIP decompression methods over a bit-oriented EntryInput and an OutputWindow that
 * supports back-references. run() dispatches on the method number. One heap-allocated Tables block
 * holds every method's working arrays and a raw-deflate zlib stream, so the constructor allocates
 * once and each method reinitialises only what it uses. unshrink, unreduce and explode loop until
 * the window has produced `size` bytes, while store and inflate stop when the input or the deflate
 * stream ends. Corrupt input ends the run through stopWith instead of a return code.
 */
#include "unzip/decompressors.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace vorn::unzip {

namespace {

// Unshrink: 13-bit codes at most, 8,192 table entries past the literals' reach.
constexpr unsigned kMaxCodes = 8192;
// Codes 0 to 255 are literal bytes and 256 introduces a control command, so dynamic codes start at
// 257.
constexpr unsigned kFirstFreeCode = 257;
constexpr unsigned kControlCode = 256;
// Decoded strings are built backwards on a stack of this many bytes; a longer parent chain stops
// the run.
constexpr unsigned kStackSize = 8192;

// Implode: Shannon-Fano codes of up to 16 bits, decoded through one table per tree.
constexpr unsigned kMaxCodeBits = 16;

// A decoding table: entry = code length << 8 | symbol; 0 marks a bit pattern no code has.
struct CodeTable {
    // Indexed by the next `bits` input bits (after inversion), so one lookup gives both the symbol
    // and how many bits to drop.
    std::array<std::uint16_t, 1u << kMaxCodeBits> entries;
    unsigned bits = 0;
};

}  // namespace

struct Decompressors::Tables {
    // unshrink
    std::array<std::uint16_t, kMaxCodes + 1> parent;
    // Together with parent, this makes dynamic code c stand for the string of code parent[c]
    // followed by byte suffix[c].
    std::array<std::uint8_t, kMaxCodes + 1> suffix;
    std::array<bool, kMaxCodes + 1> used;
    // Scratch marks for a partial clear: the codes that some used code names as its parent.
    std::array<bool, kMaxCodes + 1> isPrefix;
    std::array<std::uint8_t, kStackSize + 1> stack;
    // unreduce
    std::array<std::array<std::uint8_t, 64>, 256> followers;
    // In unreduce, the first followerCount[b] entries of followers[b] are the bytes coded by short
    // indices after byte b.
    std::array<std::uint8_t, 256> followerCount;
    // explode
    CodeTable literal, length, distance;
    // inflate
    z_stream zs{};
    // This is set only when inflateInit2 succeeded, so the destructor ends only a stream that was
    // initialised.
    bool inflateReady = false;

    ~Tables() {
        if (inflateReady) inflateEnd(&zs);
    }
};

Decompressors::Decompressors() : tables_(new (std::nothrow) Tables) {
    // Negative window bits select raw deflate, with no zlib header or checksum.
    if (tables_) tables_->inflateReady = inflateInit2(&tables_->zs, -MAX_WBITS) == Z_OK;
}

Decompressors::~Decompressors() = default;

bool Decompressors::ready() const { return tables_ && tables_->inflateReady; }

// Accepts methods 0 to 8 except 7.
bool Decompressors::supports(std::uint16_t method) { return method <= kDeflated && method != kTokenized; }

void Decompressors::run(std::uint16_t method, std::uint16_t flags, std::uint64_t size, EntryInput& in,
                        OutputWindow& out) {
    switch (method) {
        case kStored: return store(in, out);
        case kShrunk: return unshrink(in, out, size);
        case kImploded: return explode(in, out, size, flags);
        case kDeflated: return inflate(in, out);
        default:
            // Reduce methods 2 to 5 map to factors 1 to 4; for example, method 4 gives factor 3.
            // Any other method writes nothing.
            if (method >= kReducedFirst && method <= kReducedLast)
                return unreduce(in, out, size, method - kReducedFirst + 1);
    }
}

void Decompressors::store(EntryInput& in, OutputWindow& out) {
    // Stored data passes straight through in whatever block the archive buffer holds. bytes()
    // turns empty once the entry's compressed size is used up.
    for (auto block = in.bytes(); !block.empty(); block = in.bytes()) {
        out.putBytes(block.data(), block.size());
        in.consume(block.size());
    }
}

void Decompressors::unshrink(EntryInput& in, OutputWindow& out, std::uint64_t size) {
    Tables& t = *tables_;
    // Every slot is reset so that codes defined by a previous entry cannot carry over.
    std::fill(t.used.begin(), t.used.end(), false);
    std::fill(t.parent.begin(), t.parent.end(), std::uint16_t{0});
    std::fill(t.suffix.begin(), t.suffix.end(), std::uint8_t{0});
    unsigned nextFree = kFirstFreeCode;
    unsigned codeSize = 9;

    // The first code must be a literal and becomes the first output byte. An entry with no data
    // returns here having written nothing.
    unsigned previous = in.bits(codeSize);
    if (in.endOfData()) return;
    if (previous >= kControlCode) stopWith(Stop::DataIntegrity);
    std::uint8_t previousFirst = static_cast<std::uint8_t>(previous);
    out.put(previousFirst);

    while (out.produced() < size) {
        unsigned code = in.bits(codeSize);
        if (in.endOfData()) return;
        if (code == kControlCode) {
            // Command 1 widens codes by one bit, up to 13 bits. Command 2 is a partial clear. Any
            // other command is ignored.
            unsigned command = in.bits(codeSize);
            if (in.endOfData()) stopWith(Stop::DataIntegrity);
            if (command == 1) {
                if (++codeSize > 13) stopWith(Stop::DataIntegrity);
            } else if (command == 2) {
                // Partial clear: free the leaves, the codes no other code continues.
                std::fill(t.isPrefix.begin(), t.isPrefix.end(), false);
                // Marks every code that a used dynamic code continues.
                for (unsigned c = kFirstFreeCode; c < kMaxCodes; ++c)
                    if (t.used[c]) t.isPrefix[t.parent[c]] = true;
                // A dynamic code that is no code's parent is freed; codes that others still
                // continue survive.
                for (unsigned c = kFirstFreeCode; c < kMaxCodes; ++c)
                    if (!t.isPrefix[c]) t.used[c] = false;
                // New codes go to the lowest free slot, stepping over the survivors.
                nextFree = kFirstFreeCode;
                while (nextFree < kMaxCodes && t.used[nextFree]) ++nextFree;
            }
            continue;
        }

        // Decode onto the stack from the last byte back to the first.
        unsigned top = kStackSize;
        unsigned c = code;
        // A code one step ahead of the table is the previous string plus its own first byte; for
        // example, previous "ab" gives "aba".
        if (c >= kFirstFreeCode && !t.used[c]) {
            // Not yet defined: the previous string plus its own first byte.
            t.stack[--top] = previousFirst;
            c = previous;
        }
        // Walks the parent chain, pushing suffixes, until a literal byte is reached; that byte is
        // the string's first.
        while (c >= kFirstFreeCode) {
            if (top == 0) stopWith(Stop::DecodeStackOverflow);
            t.stack[--top] = t.suffix[c];
            c = t.parent[c];
        }
        // A chain that ends on the control code cannot stand for a string.
        if (c == kControlCode) stopWith(Stop::DataIntegrity);
        if (top == 0) stopWith(Stop::DecodeStackOverflow);
        t.stack[--top] = static_cast<std::uint8_t>(c);
        std::uint8_t first = t.stack[top];
        out.putBytes(t.stack.data() + top, kStackSize - top);

        // The new code is the previous string plus this string's first byte. Once no slot below
        // 8192 is free, no more codes are added.
        if (nextFree < kMaxCodes) {
            t.parent[nextFree] = static_cast<std::uint16_t>(previous);
            t.suffix[nextFree] = first;
            t.used[nextFree] = true;
            while (nextFree < kMaxCodes && t.used[nextFree]) ++nextFree;
        }
        previous = code;
        previousFirst = first;
    }
}

void Decompressors::unreduce(EntryInput& in, OutputWindow& out, std::uint64_t size, unsigned factor) {
    Tables& t = *tables_;
    // Bits needed for an index into a follower set of N entries (N - 1 as a number).
    static constexpr auto indexBits = [] {
        std::array<std::uint8_t, 65> b{};
        for (unsigned n = 1; n <= 64; ++n) {
            unsigned bits = 1;
            while ((1u << bits) < n) ++bits;
            b[n] = static_cast<std::uint8_t>(bits);
        }
        return b;
    }();
    // Follower sets come from byte 255 down to byte 0, each as a 6-bit count followed by that many
    // 8-bit bytes.
    for (int j = 255; j >= 0; --j) {
        t.followerCount[j] = static_cast<std::uint8_t>(in.bits(6));
        t.followers[j].fill(0);
        for (unsigned i = 0; i < t.followerCount[j]; ++i) t.followers[j][i] = static_cast<std::uint8_t>(in.bits(8));
    }

    // Factor 1 gives length mask 0x7F and distance shift 7; factor 4 gives mask 0x0F and shift 4.
    const unsigned lengthMask = 0x7Fu >> (factor - 1);
    const unsigned distanceShift = 8 - factor;
    constexpr std::uint8_t kDle = 144;
    std::uint8_t last = 0;
    unsigned state = 0, length = 0, high = 0;
    while (out.produced() < size) {
        std::uint8_t c;
        unsigned count = t.followerCount[last];
        // When followers exist, a 1 bit means a plain 8-bit byte follows and a 0 bit means an
        // index into the set of `last`.
        if (count == 0 || in.bits(1))
            c = static_cast<std::uint8_t>(in.bits(8));
        else
            c = t.followers[last][in.bits(indexBits[count])];
        // The follower context is every decoded byte, including DLE, length and distance bytes.
        last = c;

        // State 0 reads plain bytes, 1 follows a DLE (144), 2 reads an extra length byte, and the
        // default state reads the distance's low byte.
        switch (state) {
            case 0:
                if (c == kDle)
                    state = 1;
                else
                    out.put(c);
                break;
            case 1:
                // A DLE followed by 0 is a literal 144.
                if (c == 0) {
                    out.put(kDle);
                    state = 0;
                } else {
                    high = c;
                    length = c & lengthMask;
                    // A length field of all ones means the next byte is added to it.
                    state = length == lengthMask ? 2 : 3;
                }
                break;
            case 2:
                length += c;
                state = 3;
                break;
            default: {
                // For example, with factor 2 (shift 6), high 0xC5 and c 0x10, distance is (3 << 8)
                // + 16 + 1 = 785 and the copy is (0xC5 & 0x3F) + 3 = 8 bytes. The copy is clipped
                // so output never passes `size`.
                std::size_t distance = ((high >> distanceShift) << 8) + c + 1;
                out.copy(distance, std::min<std::uint64_t>(length + 3, size - out.produced()));
                state = 0;
            }
        }
    }
}

namespace {

// Reads one compressed Shannon-Fano tree of `symbols` code lengths and builds its table.
void readTree(EntryInput& in, CodeTable& table, unsigned symbols) {
    std::array<std::uint8_t, 256> lengths{};
    // The tree comes as a byte count minus one, then bytes that each hold a code length minus one
    // (low nibble) and a repeat count minus one (high nibble). For example, 0x23 gives three
    // symbols of length 4.
    unsigned bytes = in.bits(8) + 1;
    unsigned k = 0;
    for (unsigned i = 0; i < bytes; ++i) {
        unsigned b = in.bits(8);
        unsigned len = (b & 15) + 1, count = (b >> 4) + 1;
        if (k + count > symbols) stopWith(Stop::DataIntegrity);
        for (unsigned j = 0; j < count; ++j) lengths[k++] = static_cast<std::uint8_t>(len);
    }
    // Every symbol must receive exactly one length.
    if (k != symbols) stopWith(Stop::DataIntegrity);

    // Canonical codes (shortest first, by symbol within a length); the stream carries them
    // inverted and least significant bit first.
    std::array<unsigned, kMaxCodeBits + 1> count{}, next{};
    unsigned maxBits = 0;
    for (unsigned s = 0; s < symbols; ++s) {
        ++count[lengths[s]];
        maxBits = std::max<unsigned>(maxBits, lengths[s]);
    }
    unsigned code = 0;
    for (unsigned bits = 1; bits <= kMaxCodeBits; ++bits) {
        // Canonical start codes: each length's first code follows the codes of all shorter
        // lengths, shifted left one bit.
        code = (code + count[bits - 1]) << 1;
        next[bits] = code;
    }
    table.bits = maxBits;
    // Only the 2^maxBits entries that decode() can index are cleared.
    std::fill_n(table.entries.begin(), std::size_t{1} << maxBits, std::uint16_t{0});
    for (unsigned s = 0; s < symbols; ++s) {
        unsigned len = lengths[s];
        unsigned value = next[len]++;
        // More codes of a length than that length can hold means the lengths do not form a valid
        // tree.
        if (value >= (1u << len)) stopWith(Stop::DataIntegrity);
        unsigned reversed = 0;
        // Reversing the bits lets the code match input that is read least significant bit first.
        for (unsigned b = 0; b < len; ++b) reversed |= ((value >> b) & 1u) << (len - 1 - b);
        // Every index whose low `len` bits equal the code maps to it, whatever the bits above
        // them.
        for (unsigned fill = reversed; fill < (1u << maxBits); fill += 1u << len)
            table.entries[fill] = static_cast<std::uint16_t>(len << 8 | s);
    }
}

unsigned decode(EntryInput& in, const CodeTable& table) {
    unsigned mask = (1u << table.bits) - 1;
    // Codes are stored inverted, so the peeked bits are complemented before lookup, and drop()
    // then removes only the code's own length.
    std::uint16_t e = table.entries[~in.peek(table.bits) & mask];
    if (e == 0) stopWith(Stop::DataIntegrity);
    in.drop(e >> 8);
    return e & 0xFF;
}

}  // namespace

void Decompressors::explode(EntryInput& in, OutputWindow& out, std::uint64_t size, std::uint16_t flags) {
    Tables& t = *tables_;
    // Flag bit 1 selects 7 low distance bits instead of 6. Flag bit 2 adds a literal tree and
    // raises the minimum match from 2 to 3.
    const bool bigWindow = flags & 2;
    const bool literalTree = flags & 4;
    if (literalTree) readTree(in, t.literal, 256);
    readTree(in, t.length, 64);
    readTree(in, t.distance, 64);
    const unsigned lowBits = bigWindow ? 7 : 6;
    const unsigned minimumMatch = literalTree ? 3 : 2;

    while (out.produced() < size) {
        // A 1 bit introduces a literal and a 0 bit introduces a match.
        if (in.bits(1)) {
            out.put(static_cast<std::uint8_t>(literalTree ? decode(in, t.literal) : in.bits(8)));
            continue;
        }
        unsigned low = in.bits(lowBits);
        // For example, low bits 0x05 with 7 low bits and distance symbol 2 give (2 << 7 | 5) + 1 =
        // 262.
        std::size_t distance = ((decode(in, t.distance) << lowBits) | low) + 1;
        unsigned length = decode(in, t.length);
        // Length symbol 63 is followed by an extra byte that is added to it.
        if (length == 63) length += in.bits(8);
        out.copy(distance, std::min<std::uint64_t>(length + minimumMatch, size - out.produced()));
    }
}

void Decompressors::inflate(EntryInput& in, OutputWindow& out) {
    z_stream& zs = tables_->zs;
    // Resetting reuses the stream set up once in the constructor.
    inflateReset(&zs);
    static const std::uint8_t kEndOfData = 0;
    bool endOfDataPending = false;  // an "end of data" byte fed and not yet taken
    for (;;) {
        std::size_t fed = 0;
        if (auto ahead = in.bytes(); !ahead.empty()) {
            zs.next_in = const_cast<Bytef*>(ahead.data());
            // The offer is capped so its size fits zlib's uInt count.
            zs.avail_in = static_cast<uInt>(std::min<std::size_t>(ahead.size(), 1u << 30));
            fed = zs.avail_in;
        } else {
            // Once the compressed bytes run out, a single zero byte is offered so that zlib can
            // finish. Each fresh offer counts as one end-of-data answer, while a byte that zlib
            // left untaken is offered again without counting.
            if (!endOfDataPending) in.answerEndOfData();
            zs.next_in = const_cast<Bytef*>(&kEndOfData);
            zs.avail_in = 1;
        }
        zs.next_out = out.space();
        std::size_t space = out.spaceSize();
        zs.avail_out = static_cast<uInt>(space);
        int status = ::inflate(&zs, Z_NO_FLUSH);
        // Only the bytes that zlib actually took are consumed from the entry.
        if (fed > 0)
            in.consume(fed - zs.avail_in);
        else
            endOfDataPending = zs.avail_in > 0;
        out.advance(space - zs.avail_out);
        if (status == Z_STREAM_END) return;
        // Z_BUF_ERROR only reports no progress on this call, so the loop goes on; any other error
        // stops the run.
        if (status != Z_OK && status != Z_BUF_ERROR) stopWith(Stop::DataIntegrity);
    }
}

}  // namespace vorn::unzip
