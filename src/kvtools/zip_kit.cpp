/*
 * Wraps the libzip library to list, create, append to, delete from, copy between and extract ZIP
 * archives. Each public Kit operation follows one path: a Busy guard marks the archive as in
 * progress and clears any earlier abort, the archive is opened under an owning handle, and the
 * entries are worked on. KitHooks::commit then writes the result while its progress and cancel
 * callbacks drive the gauge and poll for an abort. Finally, finish turns the outcome, or a pending
 * abort text, into the status line. Files are added through a callback source that opens each file
 * only when the library reads it at commit, so the status line names each entry while its data is
 * being compressed.
 */
#include "kvtools/zip_kit.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <system_error>

#include "kvtools/io.h"
#include "kvtools/names.h"
#include "kvtools/text.h"
#include "platform/dospath.h"
#include "platform/files.h"

namespace vorn::kvtools::zip {

namespace {

// zlib's default balance of speed and size; the archive library alone would take level 9.
constexpr zip_uint32_t kDeflateLevel = 6;

// Owning handle for an open archive: zip_discard drops every queued change without writing, so an
// operation that returns early leaves the archive on disk as it was.
struct ArchiveDiscarder {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDiscarder>;

// Closes an entry stream from zip_fopen_index when the handle leaves scope, including on early
// exits from the copy loop.
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipFile = std::unique_ptr<zip_file_t, ZipFileCloser>;

// No archive handle exists after a failed zip_open, so a temporary libzip error is built from the
// bare code to get its message text.
std::string openErrorText(std::string_view archive, int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = formatText("Error: %s: %s", std::string(archive).c_str(), zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// After a successful open, the archive handle itself carries the message of its last failure.
std::string archiveErrorText(zip_t* archive) { return formatText("Error: %s", zip_strerror(archive)); }

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Case-insensitive recursive DOS wildcard match. A run of '*' collapses to one; a trailing '*'
// matches any rest; otherwise every split point of the name, the empty rest included, is tried
// against the remaining mask. Example: "report.txt" against "r*.t?t" consumes 'r', then tries
// skips until ".txt" meets ".t?t" and matches.
bool glob(std::string_view name, std::string_view mask) {
    while (!mask.empty()) {
        char m = mask.front();
        if (m == '*') {
            while (!mask.empty() && mask.front() == '*') mask.remove_prefix(1);
            if (mask.empty()) return true;
            for (std::size_t skip = 0; skip <= name.size(); ++skip)
                if (glob(name.substr(skip), mask)) return true;
            return false;
        }
        mask.remove_prefix(1);
        if (m == '?') {
            // One character, or none at the end of the name or before its '.'.
            if (!name.empty() && name.front() != '.') name.remove_prefix(1);
            continue;
        }
        if (name.empty() || lower(name.front()) != lower(m)) return false;
        name.remove_prefix(1);
    }
    // The mask is used up, so the match holds only if the name is used up too; "abc" fails against
    // "ab".
    return name.empty();
}

// Backslashes are turned into '/' so the path splits into folders on hosts where '\\' is not a
// separator.
std::string withForwardSlashes(std::string_view name) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Whether a folder on the way from `root` to `relative`'s parent is a symbolic link.
bool passesThroughLink(const fs::path& root, const fs::path& relative) {
    // Checks each folder of relative's parent under root, one step deeper at a time. For a folder
    // that does not exist, symlink_status reports not-found, which counts as no link. The final
    // component is not checked here; extractMarked handles the target itself.
    fs::path at = root;
    std::error_code ec;
    for (const fs::path& part : relative.parent_path()) {
        at /= part;
        if (fs::is_symlink(fs::symlink_status(at, ec))) return true;
    }
    return false;
}

// An empty archive: the end-of-central-directory record alone.
bool writeEmptyArchive(const fs::path& path) {
    // The 22-byte end-of-central-directory record: the signature 'P' 'K' 5 6, then zero entry
    // counts, zero directory size and offset, and no comment, all supplied by the array's zero
    // fill.
    static const char kEnd[22] = {'P', 'K', 5, 6};
    File file = openForWriting(path);
    // Success needs the open, the full write and the close, so a short write or a failing close
    // returns false.
    return file && std::fwrite(kEnd, 1, sizeof kEnd, file.get()) == sizeof kEnd && closeWritten(file);
}

}  // namespace

// The archive library's hooks into the kit, and the source that reads a file to be added.
class KitHooks {
public:
    // The void* is the Kit registered in commit. The library reports fraction from 0 to 1 while it
    // writes the archive.
    static void progress(zip_t*, double fraction, void* kit) { static_cast<Kit*>(kit)->progress(fraction); }
    // A nonzero return tells the library to stop writing. pollAbort pumps the UI first, so an
    // Abort press is seen during the write.
    static int cancel(zip_t*, void* kit) { return static_cast<Kit*>(kit)->pollAbort() ? 1 : 0; }

    // State of one callback source. The library owns it from zip_source_function until
    // ZIP_SOURCE_FREE deletes it. The stream is open only between OPEN and CLOSE, and error keeps
    // the last failure for ZIP_SOURCE_ERROR.
    struct FileSource {
        Kit* kit;
        SourceFile file;
        File stream;
        zip_error_t error;
    };

    // Answers libzip's commands during zip_close rather than during addFile, so a missing or
    // unreadable file shows up as a commit failure.
    static zip_int64_t readFile(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        auto* source = static_cast<FileSource*>(state);
        switch (command) {
            case ZIP_SOURCE_OPEN:
                source->stream = openForReading(source->file.path);
                if (!source->stream) {
                    zip_error_set(&source->error, ZIP_ER_OPEN, errno);
                    return -1;
                }
                // Reporting at OPEN puts each entry's name in the status line at the moment its
                // data is read for compression.
                source->kit->entryBegun(source->file.name);
                return 0;
            case ZIP_SOURCE_READ: {
                std::size_t got = std::fread(data, 1, static_cast<std::size_t>(length), source->stream.get());
                // A zero count alone means end of file; only a set stream error turns it into a
                // failure, reported with errno.
                if (got == 0 && std::ferror(source->stream.get())) {
                    zip_error_set(&source->error, ZIP_ER_READ, errno);
                    return -1;
                }
                return static_cast<zip_int64_t>(got);
            }
            case ZIP_SOURCE_CLOSE: source->stream.reset(); return 0;
            // Size and modification time come from the host file, so the entry keeps the file's
            // date. The byte count returned tells the library how much of the stat was filled.
            case ZIP_SOURCE_STAT: {
                struct stat info {};
                if (::stat(source->file.path.c_str(), &info) != 0) {
                    zip_error_set(&source->error, ZIP_ER_READ, errno);
                    return -1;
                }
                auto* st = static_cast<zip_stat_t*>(data);
                zip_stat_init(st);
                st->size = static_cast<zip_uint64_t>(info.st_size);
                st->mtime = info.st_mtime;
                st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
                return sizeof(zip_stat_t);
            }
            // Hands the recorded error to the library after one of the -1 returns above.
            case ZIP_SOURCE_ERROR: return zip_error_to_data(&source->error, data, length);
            // The last command a source receives: the state allocated in addFile is freed here,
            // which also closes any stream still open.
            case ZIP_SOURCE_FREE:
                zip_error_fini(&source->error);
                delete source;
                return 0;
            // Declares exactly the commands handled above; any other command reaches the default
            // case and fails with ZIP_ER_OPNOTSUPP.
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                      ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            default: zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0); return -1;
        }
    }

    // Adds one file, deflated. False with the archive's error set when it could not.
    static bool addFile(Kit& kit, zip_t* archive, const SourceFile& file) {
        // Heap-allocated because the source keeps the state beyond this call; File() starts with
        // no stream.
        auto* state = new FileSource{&kit, file, File(), {}};
        zip_error_init(&state->error);
        zip_source_t* source = zip_source_function(archive, readFile, state);
        // Without a source nothing owns the state yet, so its error is finalised and the state
        // deleted here.
        if (!source) {
            zip_error_fini(&state->error);
            delete state;
            return false;
        }
        zip_int64_t index = zip_file_add(archive, file.name.c_str(), source, ZIP_FL_ENC_GUESS);
        // After a failed add the caller still owns the source; freeing it sends ZIP_SOURCE_FREE,
        // which deletes the state.
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        // Sets deflate at kDeflateLevel on each added entry individually.
        return zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kDeflateLevel) == 0;
    }

    // Writes the archive out; the kit's abort and progress hooks run meanwhile.
    static bool commit(Kit& kit, Archive& archive) {
        // Progress fires on every 1% change. The kit pointer is the state passed back to both
        // hooks.
        zip_register_progress_callback_with_state(archive.get(), 0.01, progress, nullptr, &kit);
        zip_register_cancel_callback_with_state(archive.get(), cancel, nullptr, &kit);
        // On failure zip_close leaves the handle open and unchanged, so the caller can still read
        // its error text, and the Archive deleter discards it later.
        if (zip_close(archive.get()) != 0) return false;
        static_cast<void>(archive.release());  // zip_close has freed it
        return true;
    }
};

// Scope guard for one operation. It records the archive so that abort() is accepted, drops an
// abort left from a previous run, and resets the gauge so the first percentage is always sent.
class Kit::Busy {
public:
    Busy(Kit& kit, std::string_view archive) : kit_(kit) {
        std::lock_guard lock(kit_.abortMutex_);
        kit_.busyWith_ = archive;
        kit_.abortText_.reset();
        kit_.lastPercent_ = -1;
    }
    // Clearing busyWith_ on every return path makes later abort() calls no-ops until the next
    // operation starts.
    ~Busy() {
        std::lock_guard lock(kit_.abortMutex_);
        kit_.busyWith_.clear();
    }

private:
    Kit& kit_;
};

// Splits at every comma, trims blanks and tabs, and drops empty pieces. The loop runs once more
// with start equal to the size, so the text after the last comma is taken. Example: "*.exe ,
// ,*.dll" gives "*.exe" and "*.dll"; an empty string gives no masks.
std::vector<std::string> splitMasks(std::string_view masks) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start <= masks.size()) {
        std::size_t end = masks.find(',', start);
        if (end == std::string_view::npos) end = masks.size();
        std::string_view mask = masks.substr(start, end - start);
        while (!mask.empty() && (mask.front() == ' ' || mask.front() == '\t')) mask.remove_prefix(1);
        while (!mask.empty() && (mask.back() == ' ' || mask.back() == '\t')) mask.remove_suffix(1);
        if (!mask.empty()) result.emplace_back(mask);
        start = end + 1;
    }
    return result;
}

// For a name without a dot, a mask ending in ".*" or "." is matched without that ending. For
// example, "README" matches "READ*.*" as "READ*". Any other mask goes to glob unchanged.
bool matchesMask(std::string_view name, std::string_view mask) {
    if (mask == "*.*" || mask == "*") return true;
    if (mask.size() > 2 && mask.substr(mask.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
        return glob(name, mask.substr(0, mask.size() - 2));
    if (!mask.empty() && mask.back() == '.' && name.find('.') == std::string_view::npos)
        return glob(name, mask.substr(0, mask.size() - 1));
    return glob(name, mask);
}

std::vector<SourceFile> filesByMasks(const fs::path& baseDir, std::string_view masks, bool recurse,
                                     const fs::path& exclude) {
    const std::vector<std::string> maskList = splitMasks(masks);
    std::vector<SourceFile> files;
    std::error_code ec;
    // Keeps only regular files, following links, and skips the archive being written. When that
    // archive does not exist yet, equivalent reports false through statError and the file is kept.
    // Masks test the file name alone, while the stored name is the path relative to baseDir with
    // '/' separators.
    auto consider = [&](const fs::directory_entry& entry, const fs::path& relative) {
        std::error_code statError;
        if (!entry.is_regular_file(statError)) return;
        if (!exclude.empty() && fs::equivalent(entry.path(), exclude, statError)) return;
        const std::string name = relative.filename().string();
        if (std::any_of(maskList.begin(), maskList.end(), [&](const std::string& m) { return matchesMask(name, m); }))
            files.push_back({relative.generic_string(), entry.path()});
    };
    if (recurse) {
        // An error opening or advancing the walk ends it quietly with the files found so far;
        // folders without permission are skipped.
        for (fs::recursive_directory_iterator it(baseDir, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec))
            consider(*it, fs::relative(it->path(), baseDir, ec));
    } else {
        for (fs::directory_iterator it(baseDir, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec))
            consider(*it, it->path().filename());
    }
    // Sorting by stored name makes the archive order independent of directory iteration order.
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });
    return files;
}

// Nothing is checked for existence here; a missing file fails later, when commit reads it.
// Example: "sub/../a.txt" is stored as "a.txt" and "/tmp/x.c" as "x.c". The read path is baseDir /
// given, which for an absolute name is the name itself.
std::vector<SourceFile> filesByName(const fs::path& baseDir, const std::vector<std::string>& names) {
    std::vector<SourceFile> sources;
    for (const std::string& name : names) {
        const fs::path given(name);
        sources.push_back(
            {given.is_absolute() ? given.filename().generic_string() : given.lexically_normal().generic_string(),
             baseDir / given});
    }
    return sources;
}

std::vector<std::string> listingLines(const Directory& directory) {
    std::vector<std::string> lines;
    lines.push_back(directory.comment.empty() ? std::string(" No Comment Found")
                                              : formatText("Archive comment: %s", directory.comment.c_str()));
    // Totals are summed as long across all entries. An empty directory still ends with the totals
    // line, showing zero files.
    long totalSize = 0, totalCompressed = 0;
    if (directory.entries.empty()) lines.emplace_back("No entries in archive\n");
    for (const Entry& e : directory.entries) {
        lines.push_back(formatText(" %s %s %s %s %s ", formatText("SIZE:%ld", static_cast<long>(e.size)).c_str(),
                                   formatText("COMPRESSED:%ld", static_cast<long>(e.compressedSize)).c_str(),
                                   formatText("NAME:%s", e.name.c_str()).c_str(), e.marked ? "*" : " ",
                                   formatText("COMMENT:%s", e.comment.c_str()).c_str()));
        totalSize += static_cast<long>(e.size);
        totalCompressed += static_cast<long>(e.compressedSize);
    }
    lines.push_back(formatText("Total Files: %ld  Size: %ld Compressed: %ld",
                               static_cast<long>(directory.entries.size()), totalSize, totalCompressed));
    return lines;
}

std::string backupNameFor(std::string_view archive) { return withoutExtension(archive) + ".BAK"; }

// Ignored while idle, so a stray Abort press between operations cannot cancel the next one.
void Kit::abort(std::string text) {
    std::lock_guard lock(abortMutex_);
    if (!busyWith_.empty()) abortText_ = std::move(text);
}

std::string Kit::busyWith() const {
    std::lock_guard lock(abortMutex_);
    return busyWith_;
}

// Returns a copy taken under the lock, because abort() may write from another thread.
std::optional<std::string> Kit::abortRequested() const {
    std::lock_guard lock(abortMutex_);
    return abortText_;
}

void Kit::entryBegun(std::string_view name) {
    feedback_.status(1, name);
    feedback_.pump();
}

// Only a change in the whole percentage reaches the gauge: 0.014 and 0.019 both give 1, so the
// second sends nothing.
void Kit::progress(double fraction) {
    int percent = static_cast<int>(fraction * 100);
    if (percent != lastPercent_) feedback_.gauge(lastPercent_ = percent);
}

// Pumping first lets a pending Abort click run abort() before the check.
bool Kit::pollAbort() {
    feedback_.pump();
    return abortRequested().has_value();
}

// A pending abort overrides any outcome, even success, and its text replaces the result text;
// finish(false, {}) therefore shows only the abort text.
bool Kit::finish(bool ok, std::string text) {
    if (auto aborted = abortRequested()) {
        ok = false;
        text = std::move(*aborted);
    }
    status_ = std::move(text);
    feedback_.status(1, status_);
    return ok;
}

// Entries whose stat fails are skipped rather than failing the listing. Comments are taken with
// their exact lengths, and every entry starts marked.
std::optional<Directory> Kit::readDirectory(std::string_view archive) {
    Busy busy(*this, archive);
    int code = 0;
    Archive za(zip_open(hostPath(archive).c_str(), ZIP_RDONLY, &code));
    if (!za) {
        finish(false, openErrorText(archive, code));
        return std::nullopt;
    }
    Directory directory;
    zip_int64_t count = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
        Entry entry;
        entry.name = st.name ? st.name : "";
        entry.size = st.size;
        entry.compressedSize = st.comp_size;
        zip_uint32_t length = 0;
        if (const char* comment = zip_file_get_comment(za.get(), static_cast<zip_uint64_t>(i), &length, 0))
            entry.comment.assign(comment, length);
        directory.entries.push_back(std::move(entry));
    }
    int length = 0;
    if (const char* comment = zip_get_archive_comment(za.get(), &length, 0))
        directory.comment.assign(comment, static_cast<std::size_t>(length));
    finish(true, formatText("Done, %zu entries", directory.entries.size()));
    return directory;
}

bool Kit::create(std::string_view archive, const std::vector<SourceFile>& files) {
    Busy busy(*this, archive);
    // An empty file list fails before the archive is opened, so an existing file of that name is
    // not truncated.
    if (files.empty()) return finish(false, "Error: no files to add");
    int code = 0;
    Archive za(zip_open(hostPath(archive).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!za) return finish(false, openErrorText(archive, code));
    for (const SourceFile& file : files)
        if (!KitHooks::addFile(*this, za.get(), file)) return finish(false, archiveErrorText(za.get()));
    if (!KitHooks::commit(*this, za)) return finish(false, archiveErrorText(za.get()));
    return finish(true, formatText("Done, %zu files added", files.size()));
}

bool Kit::append(std::string_view archive, const std::vector<SourceFile>& files, bool refresh) {
    Busy busy(*this, archive);
    int code = 0;
    // Opened with no flags, so a missing archive fails instead of being created. Example: with
    // refresh off and two of five files already stored, three are added and the status reports 2
    // already in the archive.
    Archive za(zip_open(hostPath(archive).c_str(), 0, &code));
    if (!za) return finish(false, openErrorText(archive, code));
    std::size_t added = 0, kept = 0;
    for (const SourceFile& file : files) {
        zip_int64_t existing = zip_name_locate(za.get(), file.name.c_str(), ZIP_FL_ENC_GUESS);
        if (existing >= 0) {
            if (!refresh) {
                ++kept;
                continue;
            }
            // Deleting and then adding under the same name replaces the entry when the archive is
            // committed.
            zip_delete(za.get(), static_cast<zip_uint64_t>(existing));
        }
        if (!KitHooks::addFile(*this, za.get(), file)) return finish(false, archiveErrorText(za.get()));
        ++added;
    }
    if (!KitHooks::commit(*this, za)) return finish(false, archiveErrorText(za.get()));
    if (kept > 0) return finish(true, formatText("Done, %zu files added, %zu already in the archive", added, kept));
    return finish(true, formatText("Done, %zu files added", added));
}

bool Kit::deleteMarked(std::string_view archive, const std::vector<Entry>& entries) {
    Busy busy(*this, archive);
    // The backup name is stored for backupName() before anything can fail. The old backup is
    // removed first because copy_file with default options refuses to overwrite.
    backupName_ = backupNameFor(archive);
    const fs::path archivePath = hostPath(archive);
    const fs::path backupPath = hostPath(backupName_);
    std::error_code ec;
    platform::removeEntry(backupPath, ec);
    if (!fs::copy_file(archivePath, backupPath, ec))
        return finish(false, formatText("Error: cannot write %s", backupName_.c_str()));

    int code = 0;
    Archive za(zip_open(archivePath.c_str(), 0, &code));
    if (!za) return finish(false, openErrorText(archive, code));
    std::size_t deleted = 0;
    for (const Entry& entry : entries) {
        if (!entry.marked) continue;
        zip_int64_t index = zip_name_locate(za.get(), entry.name.c_str(), ZIP_FL_ENC_GUESS);
        if (index >= 0 && zip_delete(za.get(), static_cast<zip_uint64_t>(index)) == 0) ++deleted;
    }
    // Taken before commit, since the handle is freed by a successful close; equal counts mean
    // every entry was deleted.
    const bool emptied = zip_get_num_entries(za.get(), 0) == static_cast<zip_int64_t>(deleted);
    if (!KitHooks::commit(*this, za)) return finish(false, archiveErrorText(za.get()));
    // The library removes an archive left without entries; the tools keep it, empty.
    if (emptied && deleted > 0 && !writeEmptyArchive(archivePath))
        return finish(false, formatText("Error: cannot write %s", std::string(archive).c_str()));
    return finish(true, formatText("Done, %zu entries deleted", deleted));
}

bool Kit::copyMarked(std::string_view from, std::string_view to, const std::vector<Entry>& entries, bool refresh) {
    Busy busy(*this, to);
    int code = 0;
    // The receiver is created if it is missing. ZIP_FL_COMPRESSED copies each entry's stored bytes
    // without recompressing them. Marked names absent from the sender are skipped and not counted.
    Archive sender(zip_open(hostPath(from).c_str(), ZIP_RDONLY, &code));
    if (!sender) return finish(false, openErrorText(from, code));
    Archive receiver(zip_open(hostPath(to).c_str(), ZIP_CREATE, &code));
    if (!receiver) return finish(false, openErrorText(to, code));
    std::size_t copied = 0, kept = 0;
    for (const Entry& entry : entries) {
        if (!entry.marked) continue;
        zip_int64_t index = zip_name_locate(sender.get(), entry.name.c_str(), ZIP_FL_ENC_GUESS);
        if (index < 0) continue;
        zip_int64_t existing = zip_name_locate(receiver.get(), entry.name.c_str(), ZIP_FL_ENC_GUESS);
        if (existing >= 0) {
            if (!refresh) {
                ++kept;
                continue;
            }
            zip_delete(receiver.get(), static_cast<zip_uint64_t>(existing));
        }
        entryBegun(entry.name);
        // Checked before each entry; the receiver handle then discards every copy queued so far,
        // and finish supplies the abort text.
        if (abortRequested()) return finish(false, {});
        zip_source_t* source =
            zip_source_zip(receiver.get(), sender.get(), static_cast<zip_uint64_t>(index), ZIP_FL_COMPRESSED, 0, -1);
        zip_int64_t added = source ? zip_file_add(receiver.get(), entry.name.c_str(), source, ZIP_FL_ENC_GUESS) : -1;
        if (added < 0) {
            if (source) zip_source_free(source);
            return finish(false, archiveErrorText(receiver.get()));
        }
        // The sender entry's comment is set on the new entry; an empty comment is left unset.
        zip_uint32_t length = 0;
        const char* comment = zip_file_get_comment(sender.get(), static_cast<zip_uint64_t>(index), &length, 0);
        if (comment && length > 0)
            zip_file_set_comment(receiver.get(), static_cast<zip_uint64_t>(added), comment,
                                 static_cast<zip_uint16_t>(length), 0);
        ++copied;
    }
    if (!KitHooks::commit(*this, receiver)) return finish(false, archiveErrorText(receiver.get()));
    if (kept > 0) return finish(true, formatText("Done, %zu entries copied, %zu already in the archive", copied, kept));
    return finish(true, formatText("Done, %zu entries copied", copied));
}

bool Kit::extractMarked(std::string_view archive, const std::vector<Entry>& entries, std::string_view directory) {
    Busy busy(*this, archive);
    const fs::path root = hostPath(directory);
    std::error_code ec;
    if (!fs::is_directory(root, ec))
        return finish(false, formatText("Error: %s is not a directory", std::string(directory).c_str()));
    int code = 0;
    Archive za(zip_open(hostPath(archive).c_str(), ZIP_RDONLY, &code));
    if (!za) return finish(false, openErrorText(archive, code));

    // Progress counts entries, not bytes: with 4 marked entries the gauge shows 0, 25, 50 and 75
    // as each starts, then 100 at the end. Skipped entries advance it too.
    std::size_t marked = std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.marked; });
    std::size_t done = 0, extracted = 0, failed = 0;
    std::vector<char> block(1 << 16);
    for (const Entry& entry : entries) {
        if (!entry.marked) continue;
        progress(marked ? static_cast<double>(done++) / static_cast<double>(marked) : 1.0);
        zip_int64_t index = zip_name_locate(za.get(), entry.name.c_str(), ZIP_FL_ENC_GUESS);
        if (index < 0) continue;
        const fs::path relative = withForwardSlashes(entry.name);
        // Empty names, names that leave the target folder, and names whose parent folders on disk
        // are symbolic links are refused. Each counts as a failure, so the run returns false.
        if (entry.name.empty() || platform::dos::leavesFolder(entry.name) || passesThroughLink(root, relative)) {
            feedback_.status(1, formatText("Skipped, outside the target directory: %s", entry.name.c_str()));
            ++failed;
            continue;
        }
        entryBegun(entry.name);
        if (abortRequested()) return finish(false, {});
        const fs::path target = root / relative;
        // A name ending in a separator is a folder entry: only the folder is created, and it
        // counts as neither extracted nor failed.
        if (entry.name.back() == '/' || entry.name.back() == '\\') {
            fs::create_directories(target, ec);
            continue;
        }
        fs::create_directories(target.parent_path(), ec);
        // A link already at the target is removed, so the data goes into a new file in its place
        // rather than through the link.
        if (fs::is_symlink(fs::symlink_status(target, ec))) platform::removeEntry(target, ec);
        ZipFile in(zip_fopen_index(za.get(), static_cast<zip_uint64_t>(index), 0));
        // If the entry cannot be opened, no output file is created, and the error text then comes
        // from the archive handle.
        File out = in ? openForWriting(target) : File();
        bool ok = static_cast<bool>(out);
        while (ok) {
            zip_int64_t got = zip_fread(in.get(), block.data(), block.size());
            if (got < 0) ok = false;
            // A negative count is a read error and zero is the end of data; both leave the loop.
            if (got <= 0) break;
            ok =
                std::fwrite(block.data(), 1, static_cast<std::size_t>(got), out.get()) == static_cast<std::size_t>(got);
            // Polling after each 64 KiB block lets a large entry be stopped midway.
            if (pollAbort()) break;
        }
        // The file is closed even after a failure, and a failed close also marks the entry as
        // failed.
        ok = closeWritten(out) && ok;
        if (abortRequested()) return finish(false, {});
        if (!ok) {
            feedback_.status(1, formatText("Error: %s: %s", entry.name.c_str(),
                                           in ? zip_file_strerror(in.get()) : zip_strerror(za.get())));
            ++failed;
            continue;
        }
        zip_stat_t st;
        // When the entry's modification time is known, it is set as both times on the written
        // file.
        if (zip_stat_index(za.get(), static_cast<zip_uint64_t>(index), 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME)) {
            auto time = std::chrono::system_clock::from_time_t(st.mtime);
            platform::setFileTimes(target, {time, time});
        }
        ++extracted;
    }
    progress(1.0);
    // Any skipped or failed entry makes the result false, even though the other entries were
    // extracted.
    if (failed > 0) return finish(false, formatText("Done, %zu files extracted, %zu not", extracted, failed));
    return finish(true, formatText("Done, %zu files extracted", extracted));
}

}  // namespace vorn::kvtools::zip
