// Adding source files to the current project: one chosen file (Add File) or every plain file
// of a directory (Sub Add), each with the defaults FastFile chooses, duplicates skipped and
// empty files left out without a word.
#pragma once

#include "authoring/workspace.h"
#include "ui/ui.h"

#include <string_view>

namespace vorn::authoring {

// The texts the adding procedures show.
inline constexpr std::string_view kAddFileStatus = "Status - Add File";
inline constexpr std::string_view kDuplicateFileNotAdded = "Duplicat File Has Not Been Added";
inline constexpr std::string_view kAddDirectoryStatus = "Status - Add Directory";
inline constexpr std::string_view kNoNewFiles = "No New Files In Directory To Add";
inline constexpr std::string_view kNonDuplicatesAdded = "Non Duplicate Files In Directory Have Been Added";

enum class AddOutcome {
    Added,
    Duplicate,  // the project already has the file (same directory and name)
    Empty,      // zero length: never added
    Missing,    // no such file
    Failed,     // refused by the store or too long a path, with a message shown
};

// Adds the file at `path` (DOS or host form). Needs a selected project.
AddOutcome addSourceFile(Workspace&, std::string_view path);

struct ImportResult {
    int added = 0;
    bool duplicateMet = false;
    bool failed = false;  // the directory could not be read or the store refused, with a message
};

// Adds every plain file of the directory `directory` (DOS or host form, with or without the
// trailing backslash), its entries taken from last to first; `progress` shows the count.
ImportResult addSourceDirectory(Workspace&, std::string_view directory, ui::Progress* progress = nullptr);

// Adds the file at `path` under the "Adding File" window; a duplicate is reported.
AddOutcome addFileShowingProgress(Workspace&, std::string_view path);
// The list window's "&Add File": the file chooser, then addFileShowingProgress. False when
// nothing was added.
bool chooseAndAddFile(Workspace&);
// Adds a directory under the "Adding Directory" window and reports the outcome. False when
// the import ended on an error message.
bool importDirectory(Workspace&, std::string_view directory);
// The list window's "&Sub Add": "Select Directory For Import", then importDirectory.
bool chooseAndImportDirectory(Workspace&);

}  // namespace vorn::authoring
