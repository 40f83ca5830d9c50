/*
 * Sends file operations through a replaceable table of function pointers: `kReal` wraps the system
 * calls, and an atomic pointer picks the table that every helper here calls. On top of it,
 * descriptors are opened with close-on-exec, wrapped in stdio streams whose callbacks call back
 * into the table, renamed, nested into directory chains, and copied by the kernel with a buffered
 * fallback. Reads and writes retry on EINTR, and errors come back as errno or `std::error_code`.
 * `lseek`, `stat`, `fstat` and `fchmod` go to the system directly, not through the table.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/file_descriptor.h"

namespace vorn::platform {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

// Null offsets make the call use and advance both descriptors' positions, so a buffered copy can
// go on from where this one stopped.
ssize_t copyRange(int in, int out, size_t size) { return ::copy_file_range(in, nullptr, out, nullptr, size, 0); }

const FileSystem kReal{
    [](int directory, const char* path, int flags, mode_t mode) { return ::openat(directory, path, flags, mode); },
    ::close,
    ::read,
    ::write,
    ::pread,
    ::pwrite,
    ::fsync,
    ::rename,
    ::unlinkat,
    ::mkdir,
    copyRange,
};

// The acquire load and release store make a table filled in before it is installed visible to
// threads that then load it.
std::atomic<const FileSystem*> current{&kReal};

// `write` may take fewer bytes than asked. For example, with 100 bytes, 60 written leaves 40 sent
// from `from + 60`. A zero count would loop forever, so it fails with EIO.
bool writeAll(int fd, const char* from, size_t size) {
    while (size > 0) {
        const ssize_t wrote = fileSystem().write(fd, from, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            if (wrote == 0) errno = EIO;
            return false;
        }
        from += wrote;
        size -= static_cast<size_t>(wrote);
    }
    return true;
}

bool copyThroughBuffer(int in, int out) {
    // A 64 KiB stack block; a read of 0 is end of file and counts as success.
    char block[1 << 16];
    for (;;) {
        const ssize_t got = fileSystem().read(in, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got == 0;
        if (!writeAll(out, block, static_cast<size_t>(got))) return false;
    }
}

// The cookie of a stream over a descriptor: stdio's reads, writes and closing come here.
struct StreamCookie {
    int fd;
};

ssize_t cookieRead(void* cookie, char* into, size_t size) {
    const int fd = static_cast<StreamCookie*>(cookie)->fd;
    for (;;) {
        const ssize_t got = fileSystem().read(fd, into, size);
        // One read, retried only on EINTR; a short count goes to stdio as it is.
        if (got >= 0 || errno != EINTR) return got;
    }
}

// stdio takes a short count as a failure, so a write goes on until all is written.
ssize_t cookieWrite(void* cookie, const char* from, size_t size) {
    return writeAll(static_cast<StreamCookie*>(cookie)->fd, from, size) ? static_cast<ssize_t>(size) : -1;
}

int cookieSeek(void* cookie, off64_t* offset, int whence) {
    // Seeking bypasses the table, so a test table cannot make it fail.
    const off_t at = ::lseek(static_cast<StreamCookie*>(cookie)->fd, static_cast<off_t>(*offset), whence);
    if (at < 0) return -1;
    *offset = at;
    return 0;
}

int cookieClose(void* cookie) {
    auto* owned = static_cast<StreamCookie*>(cookie);
    const int result = fileSystem().close(owned->fd);
    // The cookie is freed whatever close returns, so `fclose` releases both the descriptor and the
    // cookie.
    delete owned;
    return result;
}

// Only `mode[0]` and a '+' decide access, and 'b' is ignored: "w+b" gives O_RDWR|O_CREAT|O_TRUNC,
// and an unknown first letter gives -1.
int openFlags(const char* mode, bool noFollow) {
    const bool update = std::strchr(mode, '+') != nullptr;
    int flags = 0;
    switch (mode[0]) {
        case 'r': flags = update ? O_RDWR : O_RDONLY; break;
        case 'w': flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
        case 'a': flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
        default: return -1;
    }
    if (std::strchr(mode, 'x')) flags |= O_EXCL | O_NOFOLLOW;
    if (noFollow) flags |= O_NOFOLLOW;
    return flags;
}

}  // namespace

const FileSystem& realFileSystem() { return kReal; }

const FileSystem& fileSystem() { return *current.load(std::memory_order_acquire); }

void useFileSystem(const FileSystem* table) { current.store(table ? table : &kReal, std::memory_order_release); }

int openDescriptor(const std::filesystem::path& path, int flags, mode_t mode) {
    return fileSystem().openat(AT_FDCWD, path.c_str(), flags | O_CLOEXEC, mode);
}

std::FILE* streamOver(int fd, const char* mode) {
    if (fd < 0) return nullptr;
    // A failed allocation becomes ENOMEM rather than an exception, and on any failure `fd` is
    // closed, so the caller never keeps it.
    auto* cookie = new (std::nothrow) StreamCookie{fd};
    std::FILE* stream =
        cookie ? ::fopencookie(cookie, mode, {cookieRead, cookieWrite, cookieSeek, cookieClose}) : nullptr;
    if (!stream) {
        // errno is saved before `close`, which may overwrite it.
        const int error = cookie ? errno : ENOMEM;
        delete cookie;
        fileSystem().close(fd);
        errno = error;
    }
    return stream;
}

std::FILE* openStream(const std::filesystem::path& path, const char* mode, bool noFollow) {
    const int flags = openFlags(mode, noFollow);
    if (flags < 0) {
        errno = EINVAL;
        return nullptr;
    }
    return streamOver(openDescriptor(path, flags), mode);
}

bool renameEntry(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec) {
    ec.clear();
    if (fileSystem().rename(from.c_str(), to.c_str()) == 0) return true;
    ec = lastError();
    return false;
}

bool makeDirectories(const std::filesystem::path& path, std::error_code& ec) {
    ec.clear();
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        ec = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    const std::filesystem::path parent = path.parent_path();
    // Parents are made first; the recursion stops at an empty parent or at a root, whose parent is
    // itself.
    if (!parent.empty() && parent != path && !makeDirectories(parent, ec)) return false;
    // EEXIST counts as success, covering a directory created between the `stat` and the `mkdir`.
    if (fileSystem().mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return true;
    ec = lastError();
    return false;
}

bool copyFileContents(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec) {
    ec.clear();
    const FileDescriptor in(openDescriptor(from, O_RDONLY));
    struct stat st;
    if (!in || ::fstat(in.get(), &st) != 0) {
        ec = lastError();
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    // The mode bits apply only when the file is created; the `fchmod` below sets them on a
    // truncated existing file too.
    const FileDescriptor out(openDescriptor(to, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, st.st_mode & 07777));
    if (!out) {
        ec = lastError();
        return false;
    }
    ssize_t moved;
    do {
        // Copies up to 1 GiB per call until a call returns 0 at end of file or fails.
        moved = fileSystem().copyFileRange(in.get(), out.get(), 1 << 30);
    } while (moved > 0 || (moved < 0 && errno == EINTR));
    // Files the kernel does not copy between go through a buffer from where it stopped.
    const bool kernelRefused =
        moved < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP);
    // Any other error, or a failed buffered copy, is reported with errno as it then stands.
    if ((moved < 0 && !kernelRefused) || (kernelRefused && !copyThroughBuffer(in.get(), out.get()))) {
        ec = lastError();
        return false;
    }
    ::fchmod(out.get(), st.st_mode & 07777);
    return true;
}

}  // namespace vorn::platform
