/*
 * Moves diskette images between host files and memory, builds an image from a host folder, and
 * unpacks an image's entries into a host folder. readImageFile and writeImageFile handle an image
 * file whole; writeImageFile writes a temporary file and renames it into place. imageOfFolder
 * formats a fresh Volume and fills it through addTree, which recurses over listDirectory's
 * byte-ordered entries and hands each file to addHostFile. unpackImage first creates every entry
 * with descriptor-relative calls under one opened root. A second pass then sets folder times and
 * write bits once all contents are in.
 */
#include "platform/diskette_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dospath.h"
#include "platform/file_descriptor.h"
#include "platform/file_system.h"

namespace vorn::platform::fat12 {

namespace {

// Must run right after the failing call, before anything else can overwrite errno.
std::string lastError() { return std::strerror(errno); }

// Reads up to `limit` bytes of an open file; more than that leaves `tooLong` set.
bool readWhole(int fd, std::size_t limit, Bytes& bytes, bool& tooLong) {
    // Both outputs are cleared first, so a caller that reuses `bytes` never sees earlier contents
    // mixed in.
    bytes.clear();
    tooLong = false;
    struct stat st;
    // The file's size only sets the reservation, capped at `limit`; the loop reads until end of
    // file regardless, so a file that reports size 0 is still read fully.
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        bytes.reserve(std::min(static_cast<std::size_t>(st.st_size), limit));
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than reported as a failure.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        // A chunk that would pass the limit is not appended. With limit 1000 and a 1200-byte file,
        // the first read of 1200 bytes sets `tooLong` and leaves `bytes` empty. A file of exactly
        // `limit` bytes succeeds, because the next read returns 0.
        if (bytes.size() + static_cast<std::size_t>(n) > limit) {
            tooLong = true;
            return true;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes would loop forever, so it counts as a failure, like an error.
        if (n <= 0) return false;
        // After a short write, the loop goes on with the bytes not yet taken.
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

std::string kilobytesText(unsigned kilobytes) { return std::to_string(kilobytes) + " KB diskette"; }

bool addTree(Volume& volume, Volume::Folder into, const fs::path& folder, const std::string& shown, unsigned kilobytes,
             std::string& problem) {
    for (const auto& entry : dos::listDirectory(folder)) {
        const fs::path path = folder / entry.name;
        const std::string name = shown + entry.name;
        std::error_code ec;
        const auto status = fs::symlink_status(path, ec);
        Volume::Added added;
        if (fs::is_directory(status)) {
            // The shown name has one '/' per level already entered ("A" none, "A/B" one). A folder
            // whose count reaches kDeepestFolder is refused before anything of it is added.
            if (static_cast<std::size_t>(std::count(name.begin(), name.end(), '/')) >= kDeepestFolder) {
                problem = name + ": folders nested deeper than " + std::to_string(kDeepestFolder) + " levels";
                return false;
            }
            // A folder whose times cannot be read gets default FileTimes rather than failing the
            // image.
            const auto times = fileTimes(path);
            Volume::Folder created = 0;
            added = volume.addFolder(into, entry.name, times.value_or(FileTimes{}), created);
            // Only a folder that was actually created is descended into; any other result is
            // handled by the switch below.
            if (added == Volume::Added::Done && !addTree(volume, created, path, name + "/", kilobytes, problem))
                return false;
        } else if (fs::is_regular_file(fs::status(path, ec))) {
            added = addHostFile(volume, into, entry.name, path, problem);
            // addHostFile fills `problem` only when the host file cannot be read. A non-empty
            // problem therefore marks a read failure whose message is kept, while an empty one is
            // a real bad name, worded by the switch.
            if (added == Volume::Added::BadName && !problem.empty()) return false;
        } else {
            // Anything else stops the whole image: a dangling link, a link to a folder, a device
            // or a pipe.
            problem = name + " is neither a file nor a folder";
            return false;
        }
        switch (added) {
            case Volume::Added::Done: break;
            case Volume::Added::DiskFull:
                problem = "does not fit on a " + kilobytesText(kilobytes) + ": no room left for " + name;
                return false;
            case Volume::Added::DirectoryFull:
                problem = "has more files than the root folder of a " + kilobytesText(kilobytes) +
                          " holds: no entry left for " + name;
                return false;
            case Volume::Added::NameTaken:
                problem = name + ": the diskette already holds this name in other letters";
                return false;
            case Volume::Added::BadName: problem = name + ": a name a FAT diskette cannot hold"; return false;
        }
    }
    return true;
}

// Opens the folder `name` in `parent`, never through a link.
FileDescriptor openFolder(int parent, const std::string& name) {
    // O_NOFOLLOW makes the open fail when `name` is a link, so a link inside the tree cannot
    // redirect later writes.
    return FileDescriptor(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The folder that holds `path` (names joined by '/'), opened down from `root`.
FileDescriptor openParent(int root, const std::string& path, std::string& name) {
    // Works on a duplicate, so the caller's root stays open. For "A/B/C.TXT" it opens A, then B
    // inside it, and leaves `name` as "C.TXT". A path without '/' yields the root itself, and a
    // failed step returns an invalid descriptor.
    FileDescriptor folder(::dup(root));
    std::size_t start = 0;
    for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
        folder = openFolder(folder.get(), path.substr(start, slash - start));
        if (!folder) break;
    }
    name = path.substr(start);
    return folder;
}

timespec toTimespec(FileTime t) {
    // A time before the epoch leaves a negative remainder, and the step below borrows a second.
    // For -1.5 s the division gives tv_sec -1 and tv_nsec -500000000, which become -2 and
    // 500000000.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    ts.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    if (ts.tv_nsec < 0) {
        ts.tv_nsec += 1'000'000'000;
        --ts.tv_sec;
    }
    return ts;
}

bool writeFile(const Image& image, const Entry& entry, int parent, const std::string& name, bool readOnly,
               std::string& problem) {
    struct stat st;
    // Anything already at the name is unlinked first, a link included (it is not followed), so the
    // O_EXCL create can succeed. A folder there is refused rather than removed.
    if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode) || ::unlinkat(parent, name.c_str(), 0) != 0) {
            problem = entry.path + ": the folder holds something of this name that cannot be replaced";
            return false;
        }
    }
    // The requested modes are still narrowed by the process umask.
    const mode_t mode = hasExecutableExtension(name) ? 0777 : 0666;
    const FileDescriptor file(
        ::openat(parent, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!file || !writeAll(file.get(), image.data(entry))) {
        problem = entry.path + ": " + lastError();
        return false;
    }
    // Times are set after the data is written, since writing would otherwise update the
    // modification time.
    const timespec times[2] = {toTimespec(entry.times.lastAccess), toTimespec(entry.times.lastWrite)};
    ::futimens(file.get(), times);
    // Write bits are dropped last, through the descriptor opened for writing, once the data and
    // times are in place.
    if ((readOnly || entry.readOnly) && ::fstat(file.get(), &st) == 0) ::fchmod(file.get(), st.st_mode & ~0222);
    return true;
}

}  // namespace

std::optional<Bytes> readImageFile(const fs::path& path, std::string& problem) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (!file || ::fstat(file.get(), &st) != 0) {
        problem = "cannot be opened: " + lastError();
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = "is not a file";
        return std::nullopt;
    }
    Bytes bytes;
    bool tooLong = false;
    // kLargestImage bounds the read, so an oversized file is never held whole in memory.
    if (!readWhole(file.get(), kLargestImage, bytes, tooLong)) {
        problem = "cannot be read: " + lastError();
        return std::nullopt;
    }
    if (tooLong) {
        // Shifting by 20 turns the byte limit into whole megabytes for the message.
        problem = "is larger than any diskette image (" + std::to_string(kLargestImage >> 20) + " MB at most)";
        return std::nullopt;
    }
    return bytes;
}

bool writeImageFile(const fs::path& path, std::span<const std::uint8_t> bytes, std::string& problem) {
    std::error_code ec;
    // A bare file name has no parent, so the temporary goes in the current folder. It sits beside
    // the target, so the rename below replaces the target in one step.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    auto temporary = TempFile::create(folder, "." + path.filename().string(), ec);
    if (!temporary) {
        problem = "cannot be created: " + ec.message();
        return false;
    }
    // fflush pushes the stdio buffer out before close, so a failed write of buffered data is
    // caught here.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), temporary->stream()) == bytes.size() &&
                         std::fflush(temporary->stream()) == 0;
    temporary->close();
    // On any failure the temporary is removed and the target is left as it was.
    if (!written || !renameEntry(temporary->path(), path, ec)) {
        problem = "cannot be written: " + lastError();
        temporary->remove();
        return false;
    }
    return true;
}

Volume::Added addHostFile(Volume& volume, Volume::Folder folder, std::string_view name, const fs::path& file,
                          std::string& problem) {
    const FileDescriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    Bytes data;
    bool tooLong = false;
    // The volume's free space is the read limit, so a host file larger than what remains is
    // reported as DiskFull without being read whole. A read failure comes back as BadName with
    // `problem` set.
    if (!in || !readWhole(in.get(), volume.freeBytes(), data, tooLong)) {
        problem = file.string() + " cannot be read: " + lastError();
        return Volume::Added::BadName;
    }
    if (tooLong) return Volume::Added::DiskFull;
    return volume.addFile(folder, name, data, fileTimes(file).value_or(FileTimes{}));
}

std::optional<Bytes> imageOfFolder(const fs::path& folder, unsigned kilobytes, std::string_view label,
                                   std::string& problem) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        problem = "is not a folder";
        return std::nullopt;
    }
    // Each call starts a fresh volume. The tree goes in from the root with an empty shown prefix,
    // so messages name paths relative to `folder`.
    Volume volume = Volume::format(kilobytes, label);
    if (!addTree(volume, Volume::kRoot, folder, "", kilobytes, problem)) return std::nullopt;
    return volume.image();
}

bool unpackImage(const Image& image, const fs::path& folder, bool readOnly, std::string& problem) {
    std::error_code ec;
    // Its error is ignored: the open below reports a folder that could not be made.
    fs::create_directories(folder, ec);
    const FileDescriptor root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root) {
        problem = "cannot be opened: " + lastError();
        return false;
    }
    // An entry's folder must have been made by an earlier entry; otherwise openParent fails and
    // the unpack stops with that problem.
    for (const Entry& entry : image.entries()) {
        std::string name;
        const FileDescriptor parent = openParent(root.get(), entry.path, name);
        if (!parent) {
            problem = entry.path + ": its folder cannot be opened: " + lastError();
            return false;
        }
        if (!entry.isFolder) {
            if (!writeFile(image, entry, parent.get(), name, readOnly, problem)) return false;
            continue;
        }
        // An existing entry of the name is accepted only when it opens as a real folder, not
        // through a link.
        if (::mkdirat(parent.get(), name.c_str(), 0777) != 0 && (errno != EEXIST || !openFolder(parent.get(), name))) {
            problem = entry.path + ": the folder cannot be made: " + lastError();
            return false;
        }
    }
    // Folders take their times and lose their write bits once their contents are in.
    for (auto entry = image.entries().rbegin(); entry != image.entries().rend(); ++entry) {
        // This pass runs only after every entry is written. Dropping write bits earlier would make
        // creating entries inside fail, and setting times earlier would let those creations change
        // the folder's modification time.
        if (!entry->isFolder) continue;
        std::string name;
        const FileDescriptor parent = openParent(root.get(), entry->path, name);
        const FileDescriptor self = parent ? openFolder(parent.get(), name) : FileDescriptor();
        // A folder that cannot be reopened is skipped; its contents are already written.
        if (!self) continue;
        const timespec times[2] = {toTimespec(entry->times.lastAccess), toTimespec(entry->times.lastWrite)};
        ::futimens(self.get(), times);
        struct stat st;
        if (readOnly && ::fstat(self.get(), &st) == 0) ::fchmod(self.get(), st.st_mode & ~0222);
    }
    struct stat st;
    // The unpack folder itself becomes read-only only after everything inside it is done.
    if (readOnly && ::fstat(root.get(), &st) == 0) ::fchmod(root.get(), st.st_mode & ~0222);
    return true;
}

}  // namespace vorn::platform::fat12
