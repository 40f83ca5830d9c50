/*
 * Extracts each file entry of a ZIP archive into a target directory in two passes over the local
 * headers. countEntries walks the archive on its own input and only counts, and the main loop then
 * reads each header again with its name from a second input that starts at the beginning. For each
 * entry the loop makes the directories and the output file, and picks a progress text by
 * compression method. Decompressors writes through an OutputWindow bound to that file. Problems
 * with a single entry show a box and skip its data, while a stopped decoder or a failed close ends
 * the loop.
 */
#include "unzip/unzip_to_directory.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

#include "platform/dospath.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "ui/ui.h"
#include "unzip/archive_input.h"
#include "unzip/decompressors.h"
#include "unzip/local_header.h"

namespace vorn::unzip {

namespace {

using ui::message;

// The return values documented for unzipToDirectory: 4 once it got as far as running, 0 when the
// decompressors' buffers could not be had.
constexpr int kRan = 4;
constexpr int kNoBuffers = 0;

// Only the first "%s" is replaced, and every pattern passed in this file holds exactly one.
std::string withPath(const char* pattern, std::string_view path) {
    std::string text(pattern);
    text.replace(text.find("%s"), 2, path);
    return text;
}

// Reads a local header (signature included) and its name; false when the record is not one.
bool readHeader(ArchiveInput& in, LocalHeader& h, bool withName) {
    std::uint8_t word[4];
    std::uint8_t rest[kLocalHeaderRest];
    // The signature is 'P', 'K', then the little-endian word 0x0403, so byte 3 must be 3 and byte
    // 4 must be 4.
    if (in.read(word, 4) != 4 || word[0] != 'P' || word[1] != 'K' || (word[2] | word[3] << 8) != 0x0403) return false;
    if (in.read(rest, sizeof rest) != sizeof rest) return false;
    h = parseLocalHeader(rest);
    // Without the name, the name and the extra field are skipped together, which leaves the input
    // at the entry's compressed data.
    return withName ? readNameAndSkipExtra(in, h) : in.skip(std::uint64_t{h.nameLength} + h.extraLength);
}

// The number of entries, or -1 when the archive could not be read to its end.
int countEntries(const platform::fs::path& archive) {
    // A separate input, so the counting pass leaves the extraction input in unzipToDirectory at
    // the archive's start.
    ArchiveInput in(archive);
    int count = 0;
    LocalHeader h;
    while (readHeader(in, h, false) && in.skip(h.compressedSize)) ++count;
    // The walk ends quietly at the first record that is not a local header, such as the central
    // directory; only an unopened or failed input gives -1.
    return !in.isOpen() || in.failed() ? -1 : count;
}

const char* progressPattern(std::uint16_t method) {
    switch (method) {
        case kStored: return "Restoring:\t%s";
        case kShrunk: return "Unshrinking:\t%s";
        case kImploded: return "Exploding:\t%s";
        case kDeflated: return "Inflating:\t\t%s";
        // Methods kReducedFirst to kReducedLast share one text, and any other method gives
        // nullptr, which makes the caller delete the file it created.
        default: return method >= kReducedFirst && method <= kReducedLast ? "UnReducing:\t%s" : nullptr;
    }
}

}  // namespace

int unzipToDirectory(std::string_view archivePath, std::string_view destination, std::string& statusText) {
    Decompressors decompressors;
    if (!decompressors.ready()) {
        message("Error", "Out of memory");
        return kNoBuffers;
    }
    OutputWindow window;

    std::string target(destination);
    // Upper-casing comes before the trailing-separator loop, and that loop keeps at least one
    // character, so "c:\inst\" becomes "C:\INST" and "\" stays "\".
    std::transform(target.begin(), target.end(), target.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    while (target.size() > 1 && (target.back() == '\\' || target.back() == '/')) target.pop_back();
    const platform::fs::path targetHost = platform::dos::resolve(target);
    const platform::fs::path archive = platform::dos::resolve(archivePath);

    ArchiveInput in(archive);
    if (!in.isOpen()) {
        message("Error", withPath("Error opening ZIP file: %s", archivePath));
        return kRan;
    }
    // The count bounds the loop below, and a header that fails to read in the second pass ends
    // extraction early.
    const int count = countEntries(archive);
    if (count < 0) {
        message("Error", withPath("Error reading ZIP file: %s", archivePath));
        return kRan;
    }
    statusText = "Found " + std::to_string(count) + " ZIPPED files";

    for (int i = 0; i < count; ++i) {
        LocalHeader h;
        if (!readHeader(in, h, true)) break;
        auto skipData = [&] { return in.skip(h.compressedSize); };
        // Directory entries create nothing here; their directories appear only as parents of file
        // entries.
        if (h.isDirectory()) {
            if (!skipData()) break;
            continue;
        }
        // The DOS form of the path is used only in messages.
        const std::string dosPath = target + "\\" + h.name;
        if (platform::dos::leavesFolder(h.name)) {
            statusText = withPath("Skipped, outside the target directory: %s", h.name);
            if (!skipData()) break;
            continue;
        }
        EntryName name = splitEntryName(h.name);
        platform::fs::path directory = hostDirectory(targetHost, name.directory);
        std::error_code ec;
        // A failed directory only shows a status box; the file creation that follows then reports
        // the entry.
        if (!platform::makeDirectories(directory, ec))
            message("Status", withPath("Error creating directory: %s", target + "\\" + name.directory));
        platform::fs::path path = directory / (name.base + name.extension);
        // A link at the name is replaced, never written through.
        if (platform::fs::is_symlink(platform::fs::symlink_status(path, ec))) platform::removeEntry(path, ec);
        OutputFile file = OutputFile::create(path);
        if (!file.isOpen()) {
            message("Error", withPath("Error creating file: %s", dosPath));
            if (!skipData()) break;
            continue;
        }
        const char* pattern = progressPattern(h.method);
        if (!pattern) {
            // Nothing of the entry can be written: the empty file made for it goes again.
            file.close();
            platform::removeEntry(path, ec);
            message("Error", "Unknown compression method: " + std::to_string(h.method));
            if (!skipData()) break;
            continue;
        }
        statusText = withPath(pattern, dosPath);

        // EntryInput limits the decoder to this entry's compressed bytes; whatever it leaves is
        // skipped after decoding so that the next header lines up.
        EntryInput data(in, h.compressedSize);
        window.begin(&file);
        bool fatal = false;
        try {
            decompressors.run(h.method, h.flags, h.uncompressedSize, data, window);
            window.finish();
        } catch (const RunStopped&) {
            fatal = true;
        }
        // The close runs before the stop flag is checked, so the file is closed even after a
        // stopped run, and a failed close counts as fatal too.
        fatal = !file.close() || fatal;
        auto stamp = fromDosDateTime(h.dosDate, h.dosTime);
        // The DOS date and time become both file times, and they are set even when the entry
        // failed.
        platform::setFileTimes(path, {stamp, stamp});
        platform::markExecutableIfDue(path);
        if (fatal) {
            message("Error", withPath("FATAL Error with file: %s", h.name));
            break;
        }
        if (!in.skip(data.remaining())) break;
    }
    // Reported once after the loop, whether the read failure ended the loop or happened on the
    // last entry.
    if (in.failed()) message("Error", withPath("Error reading ZIP file: %s", archivePath));
    return kRan;
}

}  // namespace vorn::unzip
