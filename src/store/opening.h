// Opening a keyed file before any access, as every procedure of the program does it: a
// locked file is recovered, a missing one created, damaged keys rebuilt when the user
// agrees; any other failure is shown and ends the program.
#pragma once

#include "store/keyed_file.h"

#include <chrono>
#include <functional>
#include <string_view>

namespace vorn::store {

// Ends the program; `reason` is the closing text ("Invalid Key!"), possibly empty.
using ProgramEnd = std::function<void(std::string_view reason)>;

// Writes the reason to standard error and ends the program with status 1.
[[noreturn]] void endProgramFor(std::string_view reason);

struct OpeningOptions {
    // How long a locked file's interrupted transaction may take to be recovered.
    std::chrono::milliseconds recoveryWait{10000};
    ProgramEnd end = endProgramFor;
};

// Opens `file`, asking and telling through the dialog host. True when the file is open;
// false only when `end` returned instead of ending the program.
bool openKeyedFile(KeyedFile& file, const OpeningOptions& = {});

// One procedure's use of a keyed file: the first use opens it, the end of the last closes it.
class FileUse {
public:
    explicit FileUse(KeyedFile&, const OpeningOptions& = {});
    ~FileUse();
    FileUse(const FileUse&) = delete;
    FileUse& operator=(const FileUse&) = delete;
    // Whether the file could be opened (always, unless the program end was replaced).
    bool ok() const { return ok_; }

private:
    KeyedFile& file_;
    bool ok_;
};

}  // namespace vorn::store
