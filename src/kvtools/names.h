// Path texts as the tools handle them: DOS form ("C:\DATA\FILE.BIN") or host form, cut and
// joined as text, and resolved to a host path only to open a file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/dospath.h"

namespace vorn::kvtools {

namespace fs = std::filesystem;

using platform::dos::fileNameStart;
// The last component ("C:\DATA\FILE.BIN" → "FILE.BIN"); a name taken from a file is reduced
// to this so that it cannot reach outside the folder it is written to.
std::string fileNamePart(std::string_view path);
// Drive and directory, separator kept ("C:\DATA\"); empty for a bare name.
std::string directoryPart(std::string_view path);
// Drive, directory and base name: the extension after the last '.' of the last component
// removed, with its dot.
std::string withoutExtension(std::string_view path);
// Whether the last component has an extension (a '.' followed by something).
bool hasExtension(std::string_view path);

// A host absolute path in DOS form (through the prefix's drives), any other text as it is:
// the form in which the split components' names are cut from a path.
std::string dosForm(std::string_view path);

// A relative host path made absolute (the tools cut names from the whole path); DOS paths and
// absolute paths as they are.
std::string absolutePathText(std::string_view path);

// The host file a path text names (DOS paths through the prefix's drives).
fs::path hostPath(std::string_view path);
// Whether two path texts name the same existing file.
bool sameFile(std::string_view a, std::string_view b);

}  // namespace vorn::kvtools
