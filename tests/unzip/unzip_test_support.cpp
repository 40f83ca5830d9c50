/*
 * Builds small ZIP archives byte by byte and runs the extraction engine over them for the tests.
 * storedEntry fills a RawEntry with the name, the raw bytes, their zlib CRC-32 and their size, and
 * deflatedEntry then replaces the bytes with raw deflate output and sets method 8. buildArchive
 * writes, for each entry, a local header followed by its data, and collects a matching central
 * record that points back at that header's offset; the central records and an end record follow
 * the last entry. extract and list open an ArchiveInput, drive walkArchive with an ExtractEntry or
 * ListEntry handler, and gather the stop, the totals and, for extract, the result text into a
 * RunOutcome.
 */
#include "unzip_test_support.h"

#include <zlib.h>

namespace vorn::unzip::test {

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::uint32_t crcOf(const std::vector<std::uint8_t>& data) {
    // crc32 seeded with 0 is the CRC-32 that ZIP headers carry; the size is cast to zlib's uInt.
    return static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
}

RawEntry storedEntry(std::string name, std::string_view content) {
    RawEntry e;
    e.name = std::move(name);
    e.data = bytesOf(content);
    // CRC and uncompressed size come from the plain content, and deflatedEntry keeps both when it
    // swaps in the compressed bytes.
    e.crc = crcOf(e.data);
    e.uncompressedSize = static_cast<std::uint32_t>(content.size());
    return e;
}

RawEntry deflatedEntry(std::string name, std::string_view content) {
    RawEntry e = storedEntry(std::move(name), content);
    z_stream zs{};
    // Negative window bits make zlib emit raw deflate with no zlib header or Adler trailer, which
    // is the stream form ZIP method 8 stores; level 9, memLevel 8.
    deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the worst-case output size for this input, so one deflate call with Z_FINISH
    // can finish the whole stream in this buffer; 16 bytes are extra margin.
    std::vector<std::uint8_t> out(deflateBound(&zs, content.size()) + 16);
    zs.next_in = e.data.data();
    zs.avail_in = static_cast<uInt>(e.data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    // total_out is the stream's real length, so the spare bytes are dropped before the buffer
    // becomes the entry's data.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    e.data = std::move(out);
    e.method = 8;
    return e;
}

namespace {

// ZIP fields are little-endian: 0x0403 is written as 03 04.
void put16(std::vector<std::uint8_t>& v, unsigned x) {
    v.push_back(x & 0xFF);
    v.push_back((x >> 8) & 0xFF);
}
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}
// "PK" plus the kind written little-endian: 0x0403 gives the local header bytes PK 03 04, 0x0201
// the central record, 0x0605 the end record.
void signature(std::vector<std::uint8_t>& v, unsigned kind) {
    v.push_back('P');
    v.push_back('K');
    put16(v, kind);
}

}  // namespace

std::vector<std::uint8_t> buildArchive(const std::vector<RawEntry>& entries) {
    std::vector<std::uint8_t> out, central;
    for (const RawEntry& e : entries) {
        std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        // The 0xFFFFFFFF default means the real data length; a test can set another value so that
        // the headers disagree with the stored bytes.
        std::uint32_t csize =
            e.compressedSize == 0xFFFFFFFF ? static_cast<std::uint32_t>(e.data.size()) : e.compressedSize;
        signature(out, 0x0403);
        // Version needed 20, then flags, method, DOS time and date, CRC and both sizes; the
        // extra-field length at the end is 0.
        put16(out, 20);
        put16(out, e.flags);
        put16(out, e.method);
        put16(out, e.dosTime);
        put16(out, e.dosDate);
        put32(out, e.crc);
        put32(out, csize);
        put32(out, e.uncompressedSize);
        put16(out, static_cast<unsigned>(e.name.size()));
        put16(out, 0);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.data.begin(), e.data.end());

        signature(central, 0x0201);
        // Version made by and version needed, both 20; after the sizes and name length come zero
        // extra, comment, disk and internal attribute fields, zero external attributes, then the
        // local header offset.
        put16(central, 20);
        put16(central, 20);
        put16(central, e.flags);
        put16(central, e.method);
        put16(central, e.dosTime);
        put16(central, e.dosDate);
        put32(central, e.crc);
        put32(central, csize);
        put32(central, e.uncompressedSize);
        put16(central, static_cast<unsigned>(e.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, offset);
        central.insert(central.end(), e.name.begin(), e.name.end());
    }
    // The central directory starts right after the last entry's data, at the offset the end record
    // reports.
    std::uint32_t centralOffset = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    signature(out, 0x0605);
    // Disk numbers 0, then the entry count twice (this disk and total), the central size and
    // offset, and a zero comment length.
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<unsigned>(entries.size()));
    put16(out, static_cast<unsigned>(entries.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

RunOutcome extract(const fs::path& archive, const fs::path& target, RecordingView& view, Form form) {
    ArchiveInput in(archive);
    ExtractEntry handler(form, view, target);
    RunOutcome outcome;
    outcome.stop = walkArchive(in, handler);
    // Totals and result text are read even when the walk stopped, so a test can check what was
    // done before the stop.
    outcome.totals = handler.totals();
    outcome.result = handler.resultText();
    return outcome;
}

// Listing leaves RunOutcome::result empty.
RunOutcome list(const fs::path& archive, RecordingView& view, Form form) {
    ArchiveInput in(archive);
    ListEntry handler(form, view);
    RunOutcome outcome;
    outcome.stop = walkArchive(in, handler);
    outcome.totals = handler.totals();
    return outcome;
}

}  // namespace vorn::unzip::test
