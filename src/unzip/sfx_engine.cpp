/*
 * Scans the archive for records, hands each local header to a handler, and supplies the listing
 * and extraction handlers with their texts. walkArchive reads four-byte words, skips
 * central-directory and end records by their length fields, and calls start, entry once per local
 * header, and end. Any RunStopped thrown inside ends the walk, and its condition is returned.
 * ListEntry counts and lists entries; ExtractEntry creates directories and files, runs the
 * decompressors into its OutputWindow, and checks size and CRC.
 */
#include "unzip/sfx_engine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

#include "platform/dospath.h"
#include "platform/files.h"

namespace vorn::unzip {

namespace fs = std::filesystem;

const char* const kNotABoundZipFile = "Not A Bound Zip File";

namespace {

template <typename... Args>
std::string format(const char* pattern, Args... args) {
    // The first snprintf only measures; the string is then sized to that length and written with
    // room for the terminator. A negative length yields an empty string.
    int size = std::snprintf(nullptr, 0, pattern, args...);
    std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, args...);
    return text;
}

using ull = unsigned long long;

char mark(const LocalHeader& h) { return h.encrypted() ? '\xF8' : ' '; }

}  // namespace

std::string_view stopText(Stop stop, Form form, bool installerStub) {
    const bool os2 = form == Form::Os2;
    switch (stop) {
        case Stop::ProgramFileUnreadable: return os2 ? kNotABoundZipFile : "Error Reading SFX File";
        case Stop::OutOfMemory: return "No Memory Available";
        case Stop::Cancelled: return os2 ? "Stopping at your request" : "Stopped at your request";
        case Stop::OutputDirectoryUnavailable: return "Output directory not available";
        case Stop::SubdirFailed: return "Unable to create output directory";
        case Stop::OutputFailed: return "Error opening output file";
        case Stop::ReadFailed:
            if (!os2) return "Error reading SFX file";
            return installerStub ? "Error Reading SFXI Component" : "Error Reading SFX Component";
        case Stop::WriteFailed: return "Error writing output file";
        case Stop::DataIntegrity:
            return os2 ? "SFX Data integrity error -- Aborting" : "Data integrity error -- run stopped";
        case Stop::Unsupported: return "File type not supported";
        case Stop::CrcMismatch: return os2 ? "CRC error -- Aborting" : "CRC error -- SFX stopped";
        case Stop::DecodeStackOverflow: return "Decode stack overflow while unshrinking";
    }
    return {};
}

void RunTotals::add(const LocalHeader& h) {
    ++files;
    uncompressed += h.uncompressedSize;
    compressed += h.compressedSize;
}

int compressionRatio(std::uint64_t u, std::uint64_t c) {
    // Returns 0 when there is no data or the compressed form is larger.
    if (u == 0 || u < c) return 0;
    std::uint64_t s = u - c;
    // Dividing both values keeps s * 1000 below 2^32 while keeping their ratio.
    while (s > 4294967) {
        s /= 10;
        u /= 10;
    }
    // Tenths of a percent, rounded up: 1000 bytes stored as 251 give s 749, 749 tenths, and (749 +
    // 9) / 10 = 75.
    return static_cast<int>((s * 1000 / u + 9) / 10);
}

std::string entryLine(Form form, const LocalHeader& h) {
    const char* pattern = form == Form::Win32 ? "Size:%12llu Compressed:%12llu Component:%c%s%s"
                                              : "Original:%8llu   Compressed:%7llu  NAME:%c%s%s";
    return format(pattern, ull{h.uncompressedSize}, ull{h.compressedSize}, mark(h), "", h.name.c_str());
}

std::string totalsLine(Form form, const RunTotals& t) {
    int ratio = compressionRatio(t.uncompressed, t.compressed);
    if (form == Form::Win32)
        return format("Original:%8llu%9.9sCompressed:%8llu   Ratio:%3d%%%16.16s%5llu Files %s", ull{t.uncompressed}, "",
                      ull{t.compressed}, ratio, "", ull{t.files},
                      t.encryptedSeen ? "\xF8 Marks encrypted files - Not Supported" : "");
    return format("Original:%8llu Compressed:%s%8llu RATIO:%3d%%%s Total: %5llu  %s", ull{t.uncompressed}, "",
                  ull{t.compressed}, ratio, "", ull{t.files}, t.encryptedSeen ? "\xF8 Marks encrypted files" : "");
}

// The OS/2 progress line appends "ing" to each verb, as in "inflating"; a tokenized entry shows
// only "ing".
std::string_view methodVerb(std::uint16_t method) {
    switch (method) {
        case kStored: return "copy";
        case kShrunk: return "unshrink";
        case kImploded: return "explod";
        case kTokenized: return "";
        case kDeflated: return "inflat";
        default: return method >= kReducedFirst && method <= kReducedLast ? "expand" : "unknown";
    }
}

namespace {

bool equalNoCase(char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

// DOS wildcard match of one field: "?" one character, "*" the rest of the field.
bool fieldMatches(std::string_view pattern, std::string_view text) {
    std::size_t i = 0;
    for (; i < pattern.size(); ++i) {
        // A "*" ends matching with success whatever follows; without one, the lengths must agree,
        // so RE?D matches READ but not READS.
        if (pattern[i] == '*') return true;
        if (i >= text.size()) return false;
        if (pattern[i] != '?' && !equalNoCase(pattern[i], text[i])) return false;
    }
    return i == text.size();
}

bool patternMatches(std::string_view pattern, std::string_view name) {
    EntryName p = splitEntryName(pattern), e = splitEntryName(name);
    if (p.directory.size() > e.directory.size() ||
        !std::equal(p.directory.begin(), p.directory.end(), e.directory.begin(), equalNoCase))
        return false;
    if (!fieldMatches(p.base, e.base)) return false;
    // Only ".*" accepts any extension; with the dots stripped, a bare "*" has an empty extension
    // field and so selects only names without one.
    if (p.extension == ".*") return true;
    std::string_view pe = p.extension, ee = e.extension;
    if (!pe.empty()) pe.remove_prefix(1);
    if (!ee.empty()) ee.remove_prefix(1);
    return fieldMatches(pe, ee);
}

}  // namespace

bool Selection::selects(std::string_view name) const {
    if (patterns_.empty()) return true;
    return std::any_of(patterns_.begin(), patterns_.end(),
                       [&](const std::string& p) { return patternMatches(p, name); });
}

std::optional<Stop> walkArchive(ArchiveInput& in, ArchiveHandler& handler) {
    try {
        handler.start();
        std::uint8_t word[4];
        // Words not beginning with 'P','K' are passed over, and a short read ends the walk with
        // end() still called.
        while (in.read(word, 4) == 4) {
            if (word[0] != 'P' || word[1] != 'K') continue;
            // The record kind is the word's second half, compared as a number of its own so
            // that the engine carries no complete signature that could be mistaken for one.
            const unsigned kind = word[2] | word[3] << 8;
            if (kind == 0x0201) {
                std::uint8_t rest[42];
                if (in.read(rest, sizeof rest) != sizeof rest) break;
                // Central directory record: after its 42 fixed bytes come the name, extra field
                // and comment, whose lengths at offsets 24, 26 and 28 are summed and skipped.
                std::uint64_t skip = std::uint64_t{rest[24]} | rest[25] << 8;
                skip += rest[26] | rest[27] << 8;
                skip += rest[28] | rest[29] << 8;
                if (!in.skip(skip)) break;
            } else if (kind == 0x0605) {
                std::uint8_t rest[18];
                if (in.read(rest, sizeof rest) != sizeof rest) break;
                // End record: the comment, whose length is in the last two of the 18 bytes, is
                // skipped.
                if (!in.skip(rest[16] | rest[17] << 8)) break;
            } else if (kind == 0x0403) {
                std::uint8_t rest[kLocalHeaderRest];
                if (in.read(rest, sizeof rest) != sizeof rest) break;
                LocalHeader header = parseLocalHeader(rest);
                if (!readNameAndSkipExtra(in, header)) break;
                // The handler must consume the entry's compressed data, because the next read
                // expects the following record.
                handler.entry(in, header);
            }
        }
        handler.end();
        return std::nullopt;
    } catch (const RunStopped& stopped) {
        return stopped.condition;
    }
}

void ListEntry::entry(ArchiveInput& in, const LocalHeader& h) {
    // Data is skipped before the selection test, so an unselected entry also leaves the stream at
    // the next record.
    if (!in.skip(h.compressedSize)) stopWith(Stop::ReadFailed);
    if (!selection_.selects(h.name)) return;
    totals_.add(h);
    if (h.encrypted()) totals_.encryptedSeen = true;
    view_.addLine(entryLine(form_, h));
}

void ListEntry::end() {
    // When no entry was selected, the not-bound text replaces the totals.
    view_.addLine(totals_.files == 0 ? std::string(kNotABoundZipFile) : totalsLine(form_, totals_));
}

void ExtractEntry::start() {
    if (!decompressors_.ready()) stopWith(Stop::OutOfMemory);
}

void ExtractEntry::skipData(ArchiveInput& in, const LocalHeader& h) {
    if (!in.skip(h.compressedSize)) stopWith(Stop::ReadFailed);
}

void ExtractEntry::entry(ArchiveInput& in, const LocalHeader& h) {
    // Checks run in this order: selection, encryption, escape from the target, directory entry,
    // and then file. Every case except a file skips the entry's data here.
    if (!selection_.selects(h.name)) return skipData(in, h);
    if (h.encrypted()) {
        totals_.encryptedSeen = true;
        if (form_ == Form::Win32) {
            // On Win32 a No answer stops the run as cancelled; OS/2 only notes the bypass.
            if (!view_.askYesNo(h.name, "Encrypted File Continue?")) stopWith(Stop::Cancelled);
        } else {
            view_.addLine(format("Encrypted File: %s   * Bypassed *", h.name.c_str()));
        }
        return skipData(in, h);
    }
    if (platform::dos::leavesFolder(h.name)) {
        view_.addLine(format("Skipped, outside the target directory: %s", h.name.c_str()));
        return skipData(in, h);
    }
    if (h.isDirectory()) {
        std::error_code ec;
        // Errors from creating the directory are ignored.
        fs::create_directories(hostDirectory(target_, h.name), ec);
        return skipData(in, h);
    }
    extractFile(in, h);
    // Cancel is looked at only between entries, after a file is complete.
    if (view_.cancelConfirmed()) stopWith(Stop::Cancelled);
}

void ExtractEntry::extractFile(ArchiveInput& in, const LocalHeader& h) {
    EntryName name = splitEntryName(h.name);
    fs::path directory = hostDirectory(target_, name.directory);
    if (!name.directory.empty()) {
        std::error_code ec;
        // An existing directory is used as it is; otherwise a failure to create it stops the run.
        if (!fs::is_directory(directory, ec) && !fs::create_directories(directory, ec)) stopWith(Stop::SubdirFailed);
    }
    fs::path path = directory / (name.base + name.extension);
    removeExisting(path);
    OutputFile file = OutputFile::create(path);
    if (!file.isOpen()) stopWith(Stop::OutputFailed);

    if (form_ == Form::Win32)
        view_.addLine(format(" %s ", h.name.c_str()));
    else
        view_.addLine(format("%11.11sing: %s   ", std::string(methodVerb(h.method)).c_str(), h.name.c_str()));

    totals_.add(h);
    // EntryInput limits the decompressor to this entry's compressed bytes; any bytes left unread
    // are checked after the run.
    EntryInput data(in, h.compressedSize);
    window_.begin(&file);

    if (!Decompressors::supports(h.method)) {
        // Nothing of the entry can be written: the empty file made for it goes again.
        file.close();
        std::error_code ec;
        platform::removeEntry(path, ec);
        if (form_ == Form::Win32) {
            if (!view_.askYesNo(h.name, " Unable To Extract The Above Component Continue? ")) stopWith(Stop::Cancelled);
        } else {
            view_.console("Bypassing unknown compress type");
        }
        return skipData(in, h);
    }
    // With flag bit 3 set, the sizes follow the data, so the header's compressed size cannot bound
    // a deflated entry.
    if (h.method == kDeflated && h.sizesFollowData()) stopWith(Stop::Unsupported);

    decompressors_.run(h.method, h.flags, h.uncompressedSize, data, window_);
    // finish must come before close, so the last partial buffer is written and counted in the CRC.
    window_.finish();
    if (!file.close()) stopWith(Stop::WriteFailed);
    auto stamp = fromDosDateTime(h.dosDate, h.dosTime);
    platform::setFileTimes(path, {stamp, stamp});
    platform::markExecutableIfDue(path);

    // The time stamp and executable mark are applied before these checks, so a file that fails
    // them stays on disk.
    if (data.remaining() > 0) stopWith(Stop::DataIntegrity);
    if (window_.crc() != h.crc32) stopWith(Stop::CrcMismatch);
}

void ExtractEntry::end() {
    const auto files = static_cast<unsigned long long>(totals_.files);
    if (form_ == Form::Win32)
        resultText_ = files ? format("Extraction Complete %llu files processed", files)
                            : std::string("Nothing Extracted - Bound Zip File Not Present");
    else
        resultText_ =
            files ? format(" %s Complete: %llu files processed", "Extraction", files) : std::string(kNotABoundZipFile);
}

}  // namespace vorn::unzip
