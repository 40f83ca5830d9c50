// The values a source file takes when it is added: the record it starts as, then the plain
// defaults or the defaults its extension and the project's target call for.
#pragma once

#include "authoring/current_project.h"
#include "store/record.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::authoring {

// A file found on the author's machine, as the directory listing gives it.
struct FoundFile {
    std::string shortName;  // 8.3 form in capitals
    std::string directory;  // DOS form, without the trailing backslash
    std::int64_t size = 0;
    std::string longName;  // the long name, or the short name when there is none
};

// The MULTSETF record a found file starts as: name, path, size, no diskette or destination,
// no long-file-name support.
void startSourceRecord(store::Record&, const FoundFile&);

// The three characters after the first dot of a short name; without a dot, its first three.
std::string fileExtension(std::string_view shortName);
// The short name up to its first dot.
std::string baseName(std::string_view shortName);

// The disk-builder instruction with its estimated size and disk name.
enum class SizeRule {
    Copy,              // "Copy", the file's size, the short name
    Compress,          // "Compress", 60 % of the size, the last character of the name "_"
    CompressKeepName,  // "Compress", 60 % of the size, the short name
    BySize,            // Copy below 2001 bytes, else CompressKeepName
};

// What the extension table gives a file.
struct FileDefaults {
    std::string type = "Component";  // MSF:FTYTPE
    std::string prompt = "Yes";      // MSF:FILEPROMPT
    std::string override = "NUL";    // MSF:SYSFILE
    std::string shellText;           // MSF:PMTEXT
    SizeRule sizeRule = SizeRule::Copy;
};

// The row of the extension table for a short name in a project.
FileDefaults extensionDefaults(std::string_view shortName, const CurrentProject&);

// The estimated size on the distribution disk of a compressed file: 60 %, truncated.
std::int64_t compressedSize(std::int64_t size);

// Sets the defaults of a started record (its name and size decide): the plain defaults, or
// with `byExtension` the row of the extension table.
void applyPlainDefaults(store::Record&);
void applyExtensionDefaults(store::Record&, const CurrentProject&);

}  // namespace vorn::authoring
