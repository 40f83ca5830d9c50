/*
 * Opens an input file in one of two ways: as a read-only private memory map when the host has mmap
 * and the file is regular and non-empty, or else by reading it in 64 KiB blocks into an owned
 * vector. Either way, bytes() views the whole contents. Moves hand over the mapping or the buffer,
 * and release unmaps only what this object mapped.
 */
#include "patch/mapped_file.h"

#include <utility>

#include "patch/stream.h"

#if __has_include(<sys/mman.h>)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define VORN_HAVE_MMAP 1
#endif

namespace vorn::patch {

std::optional<MappedFile> MappedFile::open(const std::filesystem::path& path) {
    MappedFile file;
#ifdef VORN_HAVE_MMAP
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // An empty file is returned without mapping, since a zero-length map is refused.
        if (info.st_size == 0) {
            ::close(fd);
            return file;
        }
        void* map = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        // The descriptor can be closed at once, because the mapping stays valid until munmap.
        if (map != MAP_FAILED) {
            ::close(fd);
            ::madvise(map, static_cast<std::size_t>(info.st_size), MADV_WILLNEED);
            file.data_ = static_cast<const std::uint8_t*>(map);
            file.size_ = static_cast<std::size_t>(info.st_size);
            file.mapped_ = true;
            return file;
        }
    }
    ::close(fd);
#endif
    // Devices, pipes and hosts without maps: read the file into one buffer.
    UniqueFile stream = openFile(path, "rb");
    if (!stream) return std::nullopt;
    std::uint8_t block[1 << 16];
    std::size_t got;
    // fread returns 0 both at end of file and on an error, which is why a read error just ends the
    // file early.
    while ((got = std::fread(block, 1, sizeof block, stream.get())) > 0)
        file.buffer_.insert(file.buffer_.end(), block, block + got);
    file.data_ = file.buffer_.data();
    file.size_ = file.buffer_.size();
    return file;
}

MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        release();
        buffer_ = std::move(other.buffer_);
        mapped_ = std::exchange(other.mapped_, false);
        size_ = std::exchange(other.size_, 0);
        const auto* data = std::exchange(other.data_, nullptr);
        // A buffered file must point at its own vector after the move. The source is left unmapped
        // and empty, so its destructor unmaps nothing.
        data_ = mapped_ ? data : buffer_.data();
    }
    return *this;
}

MappedFile::~MappedFile() { release(); }

void MappedFile::release() {
#ifdef VORN_HAVE_MMAP
    if (mapped_) ::munmap(const_cast<std::uint8_t*>(data_), size_);
#endif
    mapped_ = false;
    data_ = nullptr;
    size_ = 0;
}

}  // namespace vorn::patch
