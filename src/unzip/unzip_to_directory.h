// The installer's unzip step: extracts every file entry of a ZIP archive into a directory.
#pragma once

#include <string>
#include <string_view>

namespace vorn::unzip {

// Extracts the archive at `archivePath` into `destination` (both DOS or host paths; the
// destination is made upper case and loses a trailing backslash). Failures of single files
// show their message boxes; the text of the current entry is left in `statusText`. Returns 4
// when it ran, 0 when its buffers could not be had.
int unzipToDirectory(std::string_view archivePath, std::string_view destination, std::string& statusText);

}  // namespace vorn::unzip
