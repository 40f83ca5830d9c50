/*
 * Reads and writes a text file of lines no wider than a set width, through one C stdio stream held
 * by a unique_ptr that closes it. create() truncates the file and opens it for writing, and open()
 * opens it for reading. append() and next() then use that stream. Failures become store errors
 * through errno.
 */
#include "store/line_file.h"

#include "platform/file_system.h"
#include "platform/files.h"

#include <cerrno>
#include <system_error>

namespace vorn::store {
namespace {

// Maps a failed call's errno to a store error: a missing path gives FileNotFound, permission,
// read-only and directory cases give AccessDenied, and anything else gives DiskError.
Error fromErrno(int error) {
    switch (error) {
        case ENOENT: return Error::FileNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return Error::AccessDenied;
        default: return Error::DiskError;
    }
}

}  // namespace

LineFile::LineFile(std::filesystem::path path, int width) : path_(std::move(path)), width_(width) {}

Error LineFile::create() {
    file_.reset(platform::openStream(path_, "wb"));
    return file_ ? Error::None : fromErrno(errno);
}

Error LineFile::open() {
    file_.reset(platform::openStream(path_, "rb"));
    return file_ ? Error::None : fromErrno(errno);
}

void LineFile::close() { file_.reset(); }

Error LineFile::append(std::string_view line) {
    if (!file_) return Error::FileNotFound;
    // A line longer than the width is cut: with width 10, only the first 10 characters of a
    // 14-character line are written.
    if (line.size() > static_cast<std::size_t>(width_)) line = line.substr(0, width_);
    // Flushing after each line makes a write failure show up in the call that wrote it, not later
    // at close.
    const bool written = std::fwrite(line.data(), 1, line.size(), file_.get()) == line.size() &&
                         std::fputs("\r\n", file_.get()) >= 0 && std::fflush(file_.get()) == 0;
    return written ? Error::None : fromErrno(errno);
}

Error LineFile::next(std::string& line) {
    if (!file_) return Error::FileNotFound;
    line.clear();
    int c = std::getc(file_.get());
    // EOF on the first read means the end of the file (RecordNotFound) unless the stream reports a
    // read error.
    if (c == EOF) return std::ferror(file_.get()) ? Error::DiskError : Error::RecordNotFound;
    for (; c != EOF && c != '\n'; c = std::getc(file_.get()))
        if (line.size() < static_cast<std::size_t>(width_) + 1) line.push_back(static_cast<char>(c));
    // One character beyond the width was kept to tell a CR that ends the line from text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Example with width 4: "ABCDE\r" keeps "ABCDE", has no CR to drop, and is cut to "ABCD";
    // "ABC\r" keeps all four and drops the CR, leaving "ABC".
    if (line.size() > static_cast<std::size_t>(width_)) line.resize(width_);
    return std::ferror(file_.get()) ? Error::DiskError : Error::None;
}

Error LineFile::remove() {
    close();
    std::error_code ec;
    // A missing file gives FileNotFound; any other failure to remove gives AccessDenied.
    if (platform::removeEntry(path_, ec)) return Error::None;
    return ec == std::errc::no_such_file_or_directory ? Error::FileNotFound : Error::AccessDenied;
}

}  // namespace vorn::store
