/*
 * Implements the host-side file helpers. Time stamps and read-only and execute bits go through
 * plain stat, chmod and utimensat calls. Creating, syncing and removing files go through
 * fileSystem(), whose openat, unlinkat and fsync are used for those steps. Exclusive creation
 * opens with O_CREAT|O_EXCL|O_NOFOLLOW and wraps the descriptor in a stream, and TempFile retries
 * that with random suffixes and owns the stream until close() or remove(). Tree removal examines
 * the top with lstat, then walks directories by descriptor without following links, records the
 * first error and carries on with the remaining entries.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/file_descriptor.h"
#include "platform/file_system.h"

namespace vorn::platform {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

// Stores `error` only when nothing is stored yet, so a removal that keeps going after failures
// still reports the first one it met.
void keepFirst(std::error_code& ec, std::error_code error) {
    if (!ec) ec = error;
}

// Read, not set and restored: another thread creating a file meanwhile would get no mask.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Umask:")) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    // Without the status file or the line, 022 is assumed.
    return 022;
}

// Seconds and nanoseconds are summed, then duration_cast truncates to the system clock's tick.
FileTime toFileTime(const timespec& time) {
    return FileTime(std::chrono::duration_cast<FileTime::duration>(std::chrono::seconds(time.tv_sec) +
                                                                   std::chrono::nanoseconds(time.tv_nsec)));
}

timespec toTimespec(FileTime time) {
    const auto since = time.time_since_epoch();
    // floor rather than truncation keeps the nanoseconds in [0, 1e9) for times before the epoch:
    // -1.5 s gives seconds -2 and nanoseconds 500000000, the form utimensat expects.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
    return {static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}

// Follows links, as stat and chmod do; `change` sees only the permission, setuid, setgid and
// sticky bits (07777), never the file type bits.
bool changeMode(const fs::path& path, mode_t (*change)(mode_t)) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    return ::chmod(path.c_str(), change(st.st_mode & 07777)) == 0;
}

// Opens for writing and reading a file that nothing, not even a link, stands at yet.
std::FILE* openExclusive(const char* path, int* descriptor, std::error_code& ec) {
    // O_EXCL with O_NOFOLLOW fails with EEXIST when anything at all stands at the path, a dangling
    // link included; the 0666 mode is reduced by the umask.
    const int fd =
        fileSystem().openat(AT_FDCWD, path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        ec = lastError();
        return nullptr;
    }
    if (descriptor) *descriptor = fd;
    std::FILE* stream = streamOver(fd, "w+b");
    // When no stream can be built, the file just created is unlinked so nothing half-made stays at
    // the path, and ec keeps the error of that step.
    if (!stream) {
        ec = lastError();
        fileSystem().unlinkat(AT_FDCWD, path, 0);
    }
    return stream;
}

// Eight lowercase hex digits from four bytes; when getrandom does not fill all four, the bytes
// come from the process id and a static counter, so successive calls in one process still differ.
std::string randomSuffix() {
    std::array<unsigned char, 4> bytes{};
    if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        static unsigned counter = 0;
        const unsigned value = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter;
        // Least significant byte first.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string suffix;
    for (unsigned char b : bytes) {
        // High nibble first: byte 0x3c gives '3' then 'c', so four bytes always make eight
        // characters.
        suffix += hex[b >> 4];
        suffix += hex[b & 15];
    }
    return suffix;
}

// Opens a directory below `parent` without following a link; one that denies us reading
// first gets our own read, write and search rights (as removing it needs them anyway).
FileDescriptor openDirectoryNoFollow(int parent, const char* name) {
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    FileDescriptor directory(::openat(parent, name, flags));
    // Any failure but EACCES, such as a missing entry, a link or a non-directory, is returned as
    // it is.
    if (directory || errno != EACCES) return directory;
    // An O_PATH handle needs no read permission, so it reaches a directory whose mode denies
    // reading, and O_NOFOLLOW keeps it from being a link.
    const FileDescriptor handle(::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!handle) return directory;
    struct stat st;
    // chmod through the /proc/self/fd entry changes the directory the handle holds rather than
    // whatever the name may point to by then.
    const std::string byHandle = "/proc/self/fd/" + std::to_string(handle.get());
    if (::fstat(handle.get(), &st) == 0) ::chmod(byHandle.c_str(), (st.st_mode & 07777) | S_IRWXU);
    // Opens by name again; if the mode change did not take, this open fails and the invalid
    // descriptor is returned.
    return FileDescriptor(::openat(parent, name, flags));
}

struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

std::vector<std::string> namesIn(int directory) {
    std::vector<std::string> names;
    const int copy = ::dup(directory);  // the listing owns and closes its own descriptor
    if (copy < 0) return names;
    // fdopendir takes over `copy`, so closedir leaves the caller's descriptor open.
    const std::unique_ptr<DIR, CloseDir> listing(::fdopendir(copy));
    // A failed fdopendir does not take the descriptor, so the copy is closed here.
    if (!listing) {
        ::close(copy);
        return names;
    }
    while (const dirent* entry = ::readdir(listing.get())) {
        std::string_view name = entry->d_name;
        // "." and ".." are left out so removal never recurses into the directory itself or its
        // parent.
        if (name != "." && name != "..") names.emplace_back(name);
    }
    return names;
}

// Empties an open directory. Each entry is tried once, so an entry that cannot go ends the
// attempt instead of being revisited.
bool removeContents(int directory, std::error_code& ec) {
    struct stat own;
    // Owner read, write and search are added first when any is lacking: listing needs read and
    // search, unlinking entries needs write and search.
    if (::fstat(directory, &own) == 0 && (own.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(directory, (own.st_mode & 07777) | S_IRWXU);
    bool complete = true;
    for (const auto& name : namesIn(directory)) {
        struct stat st;
        // AT_SYMLINK_NOFOLLOW examines a link as itself, so a link to a directory is unlinked as a
        // file and its target is left alone.
        if (::fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // An entry gone since the listing counts as removed.
            if (errno != ENOENT) {
                keepFirst(ec, lastError());
                complete = false;
            }
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const FileDescriptor child = openDirectoryNoFollow(directory, name.c_str());
            if (!child) {
                keepFirst(ec, lastError());
                complete = false;
                continue;
            }
            // The recursive call stands first in the expression so the child is emptied even after
            // an earlier entry failed.
            complete = removeContents(child.get(), ec) && complete;
        }
        // A directory is removed with AT_REMOVEDIR even when emptying it failed; that rmdir then
        // fails too, and its error is kept only if none came before.
        if (fileSystem().unlinkat(directory, name.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0) {
            keepFirst(ec, lastError());
            complete = false;
        }
    }
    return complete;
}

}  // namespace

std::optional<FileTimes> fileTimes(const fs::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileTimes{toFileTime(st.st_atim), toFileTime(st.st_mtim)};
}

bool setFileTimes(const fs::path& path, const FileTimes& times) {
    // utimensat takes the access time first, then the modification time; flags 0 means a link's
    // target is changed.
    const timespec both[2] = {toTimespec(times.lastAccess), toTimespec(times.lastWrite)};
    return ::utimensat(AT_FDCWD, path.c_str(), both, 0) == 0;
}

bool isReadOnly(const fs::path& path) {
    struct stat st;
    // Read-only means no write bit for owner, group or others (0222); a failing stat counts as not
    // read-only.
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

bool setReadOnly(const fs::path& path, bool readOnly) {
    if (readOnly) return changeMode(path, [](mode_t mode) -> mode_t { return mode & ~0222; });
    // The owner always gets write back, group and others only as far as the umask allows: with
    // umask 022 only 0200 is added.
    return changeMode(path, [](mode_t mode) -> mode_t { return mode | S_IWUSR | (0222 & ~currentUmask()); });
}

bool hasExecutableExtension(const fs::path& path) {
    // extension() takes only the last dot, so "setup.exe.bak" gives ".BAK" and does not count.
    const std::string extension = upperAscii(path.extension().string());
    return extension == ".EXE" || extension == ".COM" || extension == ".BAT" || extension == ".CMD";
}

void markExecutableIfDue(const fs::path& path, bool copiedFromExecutable) {
    if (!copiedFromExecutable && !hasExecutableExtension(path)) return;
    // Execute bits for all classes reduced by the umask: with umask 022 all of 0111 is added, with
    // 077 only 0100.
    changeMode(path, [](mode_t mode) -> mode_t { return mode | (0111 & ~currentUmask()); });
}

// Up to 100 names are tried; only a collision (file_exists) moves on to a new suffix, any other
// error ends at once with ec set, and after 100 collisions ec still holds file_exists.
std::optional<TempFile> TempFile::create(const fs::path& dir, std::string_view stem, std::error_code& ec) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Reset each round so ec describes only the current attempt.
        ec.clear();
        const fs::path path = dir / (std::string(stem) + "." + randomSuffix() + ".tmp");
        int fd = -1;
        if (std::FILE* stream = openExclusive(path.c_str(), &fd, ec)) return TempFile(stream, fd, path);
        if (ec != std::errc::file_exists) return std::nullopt;
    }
    return std::nullopt;
}

TempFile::TempFile(std::FILE* stream, int fd, fs::path path) : stream_(stream), fd_(fd), path_(std::move(path)) {}

// stream_ is taken with exchange, so the moved-from object's close() and destructor close nothing.
TempFile::TempFile(TempFile&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)), fd_(other.fd_), path_(std::move(other.path_)) {}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
    if (this != &other) {
        // This object's own stream is closed before it takes the other's, so that stream is not
        // lost.
        close();
        stream_ = std::exchange(other.stream_, nullptr);
        fd_ = other.fd_;
        path_ = std::move(other.path_);
    }
    return *this;
}

TempFile::~TempFile() { close(); }

void TempFile::close() {
    // exchange clears stream_ before fclose, so a second close() does nothing.
    if (stream_) std::fclose(std::exchange(stream_, nullptr));
}

bool TempFile::flushToDisk() {
    // The order matters: fflush moves stdio's buffer out, ferror catches any earlier failed write,
    // and only then does fsync make fd_ durable; a closed TempFile gives false.
    return stream_ && std::fflush(stream_) == 0 && std::ferror(stream_) == 0 && fileSystem().fsync(fd_) == 0;
}

void TempFile::remove() {
    close();
    // Flags 0: the name itself is unlinked, whether or not the stream was still open.
    if (!path_.empty()) fileSystem().unlinkat(AT_FDCWD, path_.c_str(), 0);
}

std::FILE* createExclusive(const fs::path& path, std::error_code& ec) {
    ec.clear();
    // No descriptor is wanted, so null is passed and only the stream comes back.
    return openExclusive(path.c_str(), nullptr, ec);
}

bool removeEntry(const fs::path& path, std::error_code& ec) {
    ec.clear();
    struct stat st;
    // lstat decides between unlink and rmdir without following a link: a link to a directory is
    // unlinked as a link.
    if (::lstat(path.c_str(), &st) != 0) {
        ec = lastError();
        return false;
    }
    if (fileSystem().unlinkat(AT_FDCWD, path.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0) {
        ec = lastError();
        return false;
    }
    return true;
}

bool removeTree(const fs::path& path, std::error_code& ec) {
    ec.clear();
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        // A missing path counts as already removed: true with ec clear.
        if (errno == ENOENT) return true;
        ec = lastError();
        return false;
    }
    // Anything that is not a directory, a link included, is a single entry.
    if (!S_ISDIR(st.st_mode)) return removeEntry(path, ec);
    const FileDescriptor directory = openDirectoryNoFollow(AT_FDCWD, path.c_str());
    if (!directory) {
        ec = lastError();
        return false;
    }
    // The top directory is removed even when emptying it failed; that rmdir then fails and keeps
    // the first error.
    bool complete = removeContents(directory.get(), ec);
    if (fileSystem().unlinkat(AT_FDCWD, path.c_str(), AT_REMOVEDIR) != 0) {
        keepFirst(ec, lastError());
        complete = false;
    }
    return complete;
}

}  // namespace vorn::platform
