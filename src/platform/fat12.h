// FAT12 diskette images: the file system of the 720 KB, 1.2 MB, 1.44 MB and 2.88 MB
// diskettes, with long (VFAT) names. A `Volume` is a diskette built in memory: formatted,
// then given folders and files. An `Image` reads any bytes into the list of what a diskette
// holds, or says why it cannot.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dospath.h"
#include "platform/files.h"

namespace vorn::platform::fat12 {

using Bytes = std::vector<std::uint8_t>;

// Far more than any diskette: a larger volume is no diskette image.
inline constexpr std::size_t kLargestImage = 32u << 20;
// Folders nested deeper than this make an image unreadable (DOS paths ended at 64 characters).
inline constexpr std::size_t kDeepestFolder = 32;

// The diskette sizes a volume is formatted for, in kilobytes.
inline constexpr std::array<unsigned, 4> kDisketteSizesKb = {720, 1200, 1440, 2880};
bool isDisketteSize(unsigned kilobytes);

// A diskette label as a FAT label holds it: its first 11 characters in capitals, blanks
// kept, every character a label cannot hold made '_'.
std::string volumeLabel(std::string_view label);

// The layout a boot sector describes.
struct Geometry {
    unsigned bytesPerSector = 512;
    unsigned sectorsPerCluster = 1;
    unsigned reservedSectors = 1;
    unsigned fatCount = 2;
    unsigned rootEntries = 224;
    unsigned totalSectors = 2880;
    unsigned sectorsPerFat = 9;
    unsigned media = 0xF0;
    unsigned sectorsPerTrack = 18;
    unsigned heads = 2;

    std::size_t fatOffset() const { return std::size_t{reservedSectors} * bytesPerSector; }
    std::size_t rootOffset() const { return fatOffset() + std::size_t{fatCount} * sectorsPerFat * bytesPerSector; }
    std::size_t dataOffset() const {
        return rootOffset() + (std::size_t{rootEntries} * 32 + bytesPerSector - 1) / bytesPerSector * bytesPerSector;
    }
    std::size_t clusterBytes() const { return std::size_t{sectorsPerCluster} * bytesPerSector; }
    unsigned clusterCount() const;  // data clusters, numbered from 2
    std::size_t clusterOffset(unsigned cluster) const { return dataOffset() + (cluster - 2) * clusterBytes(); }
};

// One folder or file of an image. Paths join the names of the folders down to it with '/'.
struct Entry {
    std::string path;
    std::string shortName;  // the 8.3 name in the directory ("SETUP.EXE", "LONGFI~1.TXT")
    bool isFolder = false;
    bool readOnly = false;
    std::uint32_t size = 0;
    unsigned firstCluster = 0;
    FileTimes times;
};

class Image {
public:
    // The contents of `bytes` (which must outlive the image), or nothing and in `problem` why
    // they are no FAT12 diskette or what is damaged. Entries whose names would leave the
    // folder they are unpacked into ("..", a separator, a control character) are left out
    // and listed in refused().
    static std::optional<Image> read(std::span<const std::uint8_t> bytes, std::string& problem);

    const Geometry& geometry() const { return geometry_; }
    const std::string& label() const { return label_; }
    const std::vector<Entry>& entries() const { return entries_; }  // folders before their contents
    const std::vector<std::string>& refused() const { return refused_; }
    // The bytes of a file entry.
    Bytes data(const Entry&) const;
    // The FAT entry of a cluster (0 free, 0xFF8 and above the end of a chain).
    unsigned next(unsigned cluster) const;

private:
    class Reader;
    std::span<const std::uint8_t> bytes_;
    Geometry geometry_;
    std::string label_;
    std::vector<Entry> entries_;
    std::vector<std::string> refused_;
};

class Volume {
public:
    enum class Added { Done, DiskFull, DirectoryFull, NameTaken, BadName };
    using Folder = std::size_t;
    static constexpr Folder kRoot = 0;

    // A freshly formatted diskette of `kilobytes` (one of kDisketteSizesKb) labelled `label`.
    static Volume format(unsigned kilobytes, std::string_view label);
    // A volume read back to take more files into its root; nothing when `bytes` are no sound
    // FAT12 image (`problem` says why).
    static std::optional<Volume> open(Bytes bytes, std::string& problem);

    // A file or folder added to `folder` under `name`: a long name where `name` is not an 8.3
    // name in capitals, an 8.3 alias beside it. Nothing changes unless the result is Done.
    Added addFile(Folder folder, std::string_view name, std::span<const std::uint8_t> data, const FileTimes&);
    Added addFolder(Folder folder, std::string_view name, const FileTimes&, Folder& created);
    // Deletes the file of that name (long or short, in any case) from the root, as a file
    // copied over it replaces it; false when there is none.
    bool removeFile(std::string_view name);

    std::uint64_t freeBytes() const;
    // The finished image; its volume serial number is drawn from its contents.
    Bytes image() const;

private:
    struct Directory {
        unsigned firstCluster = 0;       // 0 for the root
        std::vector<unsigned> clusters;  // a subfolder's chain
        std::size_t used = 0;            // slots up to the first never-used one
        dos::ShortNameTable shortNames;
        std::set<std::string> takenNames;  // long and short names in capitals
    };

    Volume() = default;
    std::size_t slotsPerCluster() const { return geometry_.clusterBytes() / 32; }
    std::size_t capacity(const Directory&) const;
    std::uint8_t* slot(const Directory&, std::size_t index);
    std::vector<unsigned> allocate(std::size_t count);
    void setNext(unsigned cluster, unsigned value);
    Added add(Folder, std::string_view name, std::uint8_t attributes, std::span<const std::uint8_t> data,
              const FileTimes&, unsigned& firstCluster);

    Geometry geometry_;
    Bytes bytes_;
    std::vector<Directory> folders_;
    std::size_t free_ = 0;     // free clusters
    unsigned searchFrom_ = 2;  // no cluster below it is free
};

}  // namespace vorn::platform::fat12
