// Files on this host as the programs expect them of the old platform: time stamps,
// read-only and archive attributes, execute bits, exclusive temporary files, deletion.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace vorn::platform {

namespace fs = std::filesystem;
using FileTime = std::chrono::system_clock::time_point;

struct FileTimes {
    FileTime lastAccess;
    FileTime lastWrite;
};
// This host keeps no creation time: "creation, last-access and last-write" sets the last two.
std::optional<FileTimes> fileTimes(const fs::path&);
bool setFileTimes(const fs::path&, const FileTimes&);

// Read-only is "no write permission bits"; "archive attribute alone" is writable.
bool isReadOnly(const fs::path&);
bool setReadOnly(const fs::path&, bool readOnly);

// True for the DOS executable extensions .EXE, .COM, .BAT, .CMD (any case).
bool hasExecutableExtension(const fs::path&);
// Gives a file we created the execute bits (0755 under the umask) when its name has an
// executable extension or `copiedFromExecutable` is set.
void markExecutableIfDue(const fs::path&, bool copiedFromExecutable = false);

// A file created exclusively (O_CREAT|O_EXCL, links not followed) in `dir`, named from
// `stem` and a unique suffix. Its stream goes through the file-system table. Closes on
// destruction; remove() deletes it.
class TempFile {
public:
    static std::optional<TempFile> create(const fs::path& dir, std::string_view stem, std::error_code& ec);
    TempFile(TempFile&&) noexcept;
    TempFile& operator=(TempFile&&) noexcept;
    ~TempFile();
    std::FILE* stream() const { return stream_; }
    const fs::path& path() const { return path_; }
    // Writes out what the stream holds and makes it durable; false when any write failed.
    bool flushToDisk();
    void close();
    void remove();

private:
    TempFile(std::FILE*, int fd, fs::path);
    std::FILE* stream_ = nullptr;
    int fd_ = -1;  // the stream's own, for syncing
    fs::path path_;
};

// Creates `path` exclusively (fails if anything, a link included, stands there).
std::FILE* createExclusive(const fs::path&, std::error_code& ec);

// Deletes a file or an empty directory without following a symbolic link: a link is
// removed itself, never its target.
bool removeEntry(const fs::path&, std::error_code& ec);
// Deletes a tree without following links below it; returns whether all of it went.
bool removeTree(const fs::path&, std::error_code& ec);

}  // namespace vorn::platform
