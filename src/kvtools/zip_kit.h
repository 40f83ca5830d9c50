// The ZIP archive kit behind the archive tools: read a directory, create, append, delete,
// copy between archives and extract, with the current entry's name in the status line,
// the gauge in percent, and an abort that the running operation honours.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kvtools/feedback.h"

namespace vorn::kvtools::zip {

namespace fs = std::filesystem;

struct Entry {
    std::string name;
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
    std::string comment;
    bool marked = true;  // selects the entry for delete, copy and extract
};

struct Directory {
    std::vector<Entry> entries;  // all marked
    std::string comment;
};

// A file to add: the name it is stored under and the host file it is read from.
struct SourceFile {
    std::string name;
    fs::path path;
};

// Masks separated by commas, blanks around each removed ("*.exe , *.dll").
std::vector<std::string> splitMasks(std::string_view masks);
// A DOS wildcard, without regard to case: '*' any run, '?' one character or none at the end
// of the name or before its '.'; "X.*" also matches "X", "*.*" every name.
bool matchesMask(std::string_view name, std::string_view mask);
// The files of `baseDir` (and its subfolders when `recurse`) matching one of the masks,
// stored under their names relative to `baseDir`, in byte order; `exclude` (the archive
// being written) is never among them.
std::vector<SourceFile> filesByMasks(const fs::path& baseDir, std::string_view masks, bool recurse,
                                     const fs::path& exclude = {});
// Files named one by one, read from `baseDir`: a relative name is stored as written (its
// folders kept, "." and ".." folded away), an absolute one under its file name alone.
std::vector<SourceFile> filesByName(const fs::path& baseDir, const std::vector<std::string>& names);

// The listing of LISTZIP: the comment line, one line per entry (or "No entries in
// archive\n"), and the totals line.
std::vector<std::string> listingLines(const Directory&);
// The archive's name with the extension ".BAK".
std::string backupNameFor(std::string_view archive);

class Kit {
public:
    explicit Kit(Feedback& feedback) : feedback_(feedback) {}
    Kit(const Kit&) = delete;
    Kit& operator=(const Kit&) = delete;

    std::optional<Directory> readDirectory(std::string_view archive);
    // A new archive holding the files, deflated; an existing file of that name is replaced.
    bool create(std::string_view archive, const std::vector<SourceFile>&);
    // Adds the files to an existing archive; with `refresh`, entries of the same names are
    // deleted first, without it such files are left out.
    bool append(std::string_view archive, const std::vector<SourceFile>&, bool refresh);
    // Rewrites the archive without the marked entries, the previous one kept as backupName().
    bool deleteMarked(std::string_view archive, const std::vector<Entry>&);
    // Adds the marked entries of `from` to `to` as they are stored; with `refresh`, entries
    // of `to` with their names are deleted first, without it those are left out.
    bool copyMarked(std::string_view from, std::string_view to, const std::vector<Entry>&, bool refresh);
    // Writes the marked entries below `directory`; a name that would leave it is skipped.
    bool extractMarked(std::string_view archive, const std::vector<Entry>&, std::string_view directory);

    // Stops the running operation, which reports `text`: the Abort button, during pump() or
    // from the window's thread while the operation runs on another.
    void abort(std::string text);
    // The archive of the operation in progress, empty when idle.
    std::string busyWith() const;
    // The text describing the result of the last operation.
    const std::string& status() const { return status_; }
    const std::string& backupName() const { return backupName_; }

private:
    friend class KitHooks;
    class Busy;
    // The progress monitor: the entry being worked on, the gauge, and the abort check.
    void entryBegun(std::string_view name);
    void progress(double fraction);
    bool pollAbort();
    std::optional<std::string> abortRequested() const;
    bool finish(bool ok, std::string text);

    Feedback& feedback_;
    mutable std::mutex abortMutex_;  // guards the two below
    std::string busyWith_;
    std::optional<std::string> abortText_;
    std::string status_;
    std::string backupName_;
    int lastPercent_ = -1;
};

}  // namespace vorn::kvtools::zip
