// The FAT12 images the disk builder writes beside the diskette folders when the prefix asks
// for them: diskettes/<folder name>.img per diskette, holding the files of its component
// lines under their disk names.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "diskbuilder/disk_file_result.h"
#include "platform/fat12.h"

namespace vorn::diskbuilder {

namespace fs = std::filesystem;

// The image size asked for, in kilobytes (0: no images): VORN_DISKETTE_IMAGES, else the line
// DisketteImages= of the prefix's vorn.ini; 720, 1200, 1440 or 2880, and 1 stands for 1440.
// Any other value leaves `problem` saying so.
struct ImageSetting {
    unsigned kilobytes = 0;
    std::string problem;
};
ImageSetting disketteImageSetting();

class DisketteImages {
public:
    explicit DisketteImages(unsigned kilobytes) : kilobytes_(kilobytes) {}
    bool enabled() const { return kilobytes_ != 0; }

    // The diskette labelled `label` is now the one written. A label met again earlier in the
    // run goes on with the image written then; otherwise its image starts freshly formatted.
    // Save the image of the diskette before first.
    void insert(std::string_view label);
    // Puts the file just written at `file` onto the current image under `diskName` (replacing
    // a file of that name): WriteFailed when it does not fit, CannotCreate when a FAT
    // diskette cannot hold the name or the file cannot be read.
    DiskFileResult add(const fs::path& file, std::string_view diskName);
    // Writes the current image, when there is one, to `path()`.
    bool save();
    const fs::path& path() const { return path_; }

private:
    unsigned kilobytes_;
    std::optional<platform::fat12::Volume> volume_;
    fs::path path_;
    std::set<fs::path> written_;  // images written in this run
};

}  // namespace vorn::diskbuilder
