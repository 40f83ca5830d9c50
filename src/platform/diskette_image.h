// Diskette image files on this host: reading and writing them whole, a folder put onto a
// fresh diskette, and a diskette's files unpacked into a folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/fat12.h"

namespace vorn::platform::fat12 {

namespace fs = std::filesystem;

// The bytes of an image file, or nothing and in `problem` why it cannot be read.
std::optional<Bytes> readImageFile(const fs::path&, std::string& problem);
// Writes an image file whole: a temporary file beside it, renamed over it when complete.
bool writeImageFile(const fs::path&, std::span<const std::uint8_t> bytes, std::string& problem);

// Puts the host file `file` into `folder` of the volume under `name`, with its times.
// BadName also when the file cannot be read (`problem` then says why).
Volume::Added addHostFile(Volume&, Volume::Folder folder, std::string_view name, const fs::path& file,
                          std::string& problem);

// The files and folders under `folder`, in byte order of their names, on a fresh diskette of
// `kilobytes` labelled `label`; or nothing and in `problem` what does not fit or cannot go.
std::optional<Bytes> imageOfFolder(const fs::path& folder, unsigned kilobytes, std::string_view label,
                                   std::string& problem);

// Writes every file and folder of the image into `folder` (made when missing) with their
// times; an existing file of the same name is replaced. Nothing is written outside `folder`:
// no link on the way is followed. With `readOnly` files and folders lose their write bits;
// else only the files the image marks read-only do. Files with an executable extension get
// the execute bits. Returns false with `problem` when a file or folder could not be written.
bool unpackImage(const Image&, const fs::path& folder, bool readOnly, std::string& problem);

}  // namespace vorn::platform::fat12
