// The diskette drive of the prefix. Drive A's link points at diskettes/current, a link that
// changes with each diskette a program asks for: to the label's folder diskettes/<label>/, or
// to a read-only folder that holds the files of a FAT12 image of the diskette.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vorn::platform::dos {

namespace fs = std::filesystem;

// What a program does with the diskette it asks for.
enum class DisketteUse {
    Write,  // the disk builder writes it: the label's folder, made when missing
    Read,   // the label's folder when there is one, else the files of the label's image
};

// A label's folder: diskettes/<label, characters other than letters, digits, '-', '_', '#'
// made '_'>. Its image is that name with ".img".
fs::path disketteFolder(std::string_view label);
fs::path disketteImage(std::string_view label);

// Confirms that the diskette labelled `label` is in `drive`. Changes nothing when the drive's
// link points anywhere else than into diskettes/ (a drive A of the user's own is a fixed
// folder), nor when a diskette to read has neither folder nor image. Returns "" or what is
// wrong with the label's image.
std::string insertDiskette(char drive, std::string_view label, DisketteUse);
// Presents the files of the FAT12 image file `image` read-only in `drive`. Returns "" or why
// it cannot.
std::string insertDisketteImage(char drive, const fs::path& image);

}  // namespace vorn::platform::dos
