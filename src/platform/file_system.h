// The file calls every program makes, in one table. The real table calls the system; a test
// replaces it with one that fails a chosen call, to prove that each failure is reported and
// leaves nothing half done.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vorn::platform {

struct FileSystem {
    // Each entry behaves as the POSIX call of its name: -1 (or a negative count) and errno.
    int (*openat)(int directory, const char* path, int flags, mode_t mode);
    int (*close)(int fd);
    ssize_t (*read)(int fd, void* into, size_t size);
    ssize_t (*write)(int fd, const void* from, size_t size);
    ssize_t (*pread)(int fd, void* into, size_t size, off_t offset);
    ssize_t (*pwrite)(int fd, const void* from, size_t size, off_t offset);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*unlinkat)(int directory, const char* path, int flags);
    int (*mkdir)(const char* path, mode_t mode);
    ssize_t (*copyFileRange)(int in, int out, size_t size);
};

// The system's own calls.
const FileSystem& realFileSystem();
// The table in use: the real one unless a test has replaced it.
const FileSystem& fileSystem();
// Puts `table` in use for every thread (nullptr: the real one); it must outlive its use.
void useFileSystem(const FileSystem* table);

// A descriptor opened through the table (O_CLOEXEC added), or -1 and errno.
int openDescriptor(const std::filesystem::path&, int flags, mode_t mode = 0666);

// A stdio stream whose reads, writes and closing go through the table. `mode` is one of
// "rb", "wb", "r+b", "w+b", "wbx"; `noFollow` refuses a link at the path. Null and errno
// when the file cannot be opened.
std::FILE* openStream(const std::filesystem::path&, const char* mode, bool noFollow = false);
// The same over a descriptor already open, which the stream then owns (closed on failure).
std::FILE* streamOver(int fd, const char* mode);

// Renames through the table; a file standing at `to` is replaced in one step.
bool renameEntry(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);
// Creates a directory and every missing one above it; true when it stands afterwards.
bool makeDirectories(const std::filesystem::path&, std::error_code& ec);
// Copies a regular file's bytes to `to`, created or truncated (a link there is refused),
// with the kernel's copy where it can and the source's permission bits.
bool copyFileContents(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);

}  // namespace vorn::platform
