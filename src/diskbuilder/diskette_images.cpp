/*
 * Decides from the environment or the prefix's vorn.ini whether FAT12 images are wanted and at
 * what size. DisketteImages holds one volume in memory for the diskette now being written. Calls
 * go in the order insert, add for each file, then save before the next insert. Paths saved in this
 * run are remembered so that a label met again reopens its image instead of formatting a new one.
 */
#include "diskbuilder/diskette_images.h"

#include <cstdlib>

#include "platform/diskette_drive.h"
#include "platform/diskette_image.h"
#include "platform/prefix_settings.h"

namespace vorn::diskbuilder {

namespace fat12 = platform::fat12;
using Added = fat12::Volume::Added;

ImageSetting disketteImageSetting() {
    std::string text, source;
    // The environment variable wins when it is set and non-empty; only otherwise is the vorn.ini
    // line consulted.
    if (const char* variable = std::getenv("VORN_DISKETTE_IMAGES"); variable && *variable) {
        text = variable;
        source = "VORN_DISKETTE_IMAGES";
    } else if (auto line = platform::prefixSetting("DisketteImages")) {
        text = *line;
        source = "DisketteImages in vorn.ini";
    }
    // Empty text or "0" means no images and carries no problem.
    if (text.empty() || text == "0") return {};
    if (text == "1") return {1440, {}};
    // Only the exact decimal text of a listed size matches, so "1440" is accepted and " 1440" or
    // "1440K" falls through to the problem, which names where the value came from.
    for (unsigned kilobytes : fat12::kDisketteSizesKb)
        if (text == std::to_string(kilobytes)) return {kilobytes, {}};
    return {0, source + "=" + text + ": a diskette image holds 720, 1200, 1440 or 2880 KB (1 stands for 1440)."};
}

void DisketteImages::insert(std::string_view label) {
    // When disabled, no volume exists, so add() answers Done and save() answers true without
    // touching any file.
    if (!enabled()) return;
    path_ = platform::dos::disketteImage(label);
    volume_.reset();
    // Only images saved in this run are reopened. A read or open failure leaves volume_ empty and
    // falls through to a freshly formatted image, and an image left from an earlier run is
    // overwritten on save.
    if (written_.contains(path_)) {
        std::string problem;
        if (auto bytes = fat12::readImageFile(path_, problem))
            volume_ = fat12::Volume::open(std::move(*bytes), problem);
    }
    if (!volume_) volume_ = fat12::Volume::format(kilobytes_, label);
}

DiskFileResult DisketteImages::add(const fs::path& file, std::string_view diskName) {
    if (!volume_) return DiskFileResult::Done;
    std::string problem;
    Added added = fat12::addHostFile(*volume_, fat12::Volume::kRoot, diskName, file, problem);
    // An existing file of the same name is removed and the add retried once. If the removal fails,
    // the NameTaken answer ends up as CannotCreate.
    if (added == Added::NameTaken && volume_->removeFile(diskName))
        added = fat12::addHostFile(*volume_, fat12::Volume::kRoot, diskName, file, problem);
    switch (added) {
        case Added::Done: return DiskFileResult::Done;
        case Added::DiskFull:
        case Added::DirectoryFull: return DiskFileResult::WriteFailed;
        default: return DiskFileResult::CannotCreate;
    }
}

bool DisketteImages::save() {
    if (!volume_) return true;
    std::string problem;
    if (!fat12::writeImageFile(path_, volume_->image(), problem)) return false;
    written_.insert(path_);
    return true;
}

}  // namespace vorn::diskbuilder
