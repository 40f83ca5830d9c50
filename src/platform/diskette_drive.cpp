#include "platform/diskette_drive.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <set>

#include "platform/diskette_image.h"
#include "platform/dospath.h"
#include "platform/file_system.h"
#include "platform/files.h"

namespace vorn::platform::dos {

namespace {

// Where the files of inserted images are unpacked, one read-only folder per insertion.
constexpr std::string_view kPresented = ".inserted";

std::string folderName(std::string_view label) {
    label = label.substr(0, label.find('\0'));  // the old API took C strings
    std::string folder;
    for (char c : label) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '#';
        folder += kept ? c : '_';
    }
    return folder.empty() ? "_" : folder;
}

bool isLink(const fs::path& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The slot a drive's link points to, when it is a link of ours (a folder of the user's own
// standing in the slot's place is left alone).
std::optional<fs::path> slotOf(char drive) {
    auto slot = disketteSlot(drive);
    if (!slot) return std::nullopt;
    struct stat st;
    if (::lstat(slot->c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) return std::nullopt;
    return slot;
}

// Removes the unpacked images that no link of the diskettes folder shows any more, except
// `kept` (the diskette just taken out, which a running program may have been started from).
void removeUnshownImages(const fs::path& diskettes, const fs::path& kept) {
    std::set<fs::path> shown = {kept.filename()};
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(diskettes, ec)) {
        if (!isLink(entry.path())) continue;
        const fs::path target = fs::read_symlink(entry.path(), ec);
        if (!ec && target.parent_path() == kPresented) shown.insert(target.filename());
    }
    for (const auto& entry : fs::directory_iterator(diskettes / kPresented, ec))
        if (!shown.contains(entry.path().filename())) removeTree(entry.path(), ec);
}

// Re-points the slot at `target` (relative to the diskettes folder). A fresh link is renamed
// over the slot: readers see the old diskette or the new, never none.
bool repoint(const fs::path& slot, const std::string& target) {
    std::error_code ec;
    const fs::path previous = fs::read_symlink(slot, ec);
    const fs::path fresh = slot.parent_path() / ("." + slot.filename().string() + "." + std::to_string(::getpid()));
    ::unlink(fresh.c_str());
    if (::symlink(target.c_str(), fresh.c_str()) != 0) return false;
    if (!renameEntry(fresh, slot, ec)) {
        ::unlink(fresh.c_str());
        return false;
    }
    removeUnshownImages(slot.parent_path(), previous);
    return true;
}

std::string present(const fs::path& slot, const fs::path& image, std::string_view name) {
    std::string problem;
    const auto bytes = fat12::readImageFile(image, problem);
    const auto contents = bytes ? fat12::Image::read(*bytes, problem) : std::nullopt;
    if (!contents) return image.string() + ": " + problem;

    const fs::path diskettes = slot.parent_path();
    std::error_code ec;
    fs::create_directories(diskettes / kPresented, ec);
    std::string folder = (diskettes / kPresented / (std::string(name) + ".XXXXXX")).string();
    if (!::mkdtemp(folder.data())) return image.string() + ": cannot be unpacked into " + folder;
    if (!fat12::unpackImage(*contents, folder, true, problem)) {
        removeTree(folder, ec);
        return image.string() + ": " + problem;
    }
    const std::string target = (fs::path(kPresented) / fs::path(folder).filename()).string();
    if (!repoint(slot, target)) {
        removeTree(folder, ec);
        return image.string() + ": drive A cannot be changed";
    }
    return {};
}

}  // namespace

fs::path disketteFolder(std::string_view label) { return prefixRoot() / "diskettes" / folderName(label); }

fs::path disketteImage(std::string_view label) { return prefixRoot() / "diskettes" / (folderName(label) + ".img"); }

std::string insertDiskette(char drive, std::string_view label, DisketteUse use) {
    const auto slot = slotOf(drive);
    if (!slot) return {};
    const std::string folder = folderName(label);
    const fs::path diskettes = slot->parent_path();
    std::error_code ec;
    if (use == DisketteUse::Write) {
        fs::create_directories(diskettes / folder, ec);
    } else if (!fs::is_directory(diskettes / folder, ec)) {
        const fs::path image = diskettes / (folder + ".img");
        return fs::exists(image, ec) ? present(*slot, image, folder) : std::string();
    }
    repoint(*slot, folder);
    return {};
}

std::string insertDisketteImage(char drive, const fs::path& image) {
    const auto slot = slotOf(drive);
    if (!slot) return std::string("drive ") + drive + ": is a folder of its own and takes no diskette image";
    return present(*slot, image, folderName(image.stem().string()));
}

}  // namespace vorn::platform::dos
