// Applying a KV Patch file, and the backup-and-restore procedure every applier runs around it.
#pragma once

#include <filesystem>

namespace vorn::patch {

namespace fs = std::filesystem;

// The result codes of applyPatch (there is no 8), and two of patchWithBackup's own for a
// target it could not set aside; those leave the target untouched and apply nothing.
enum class PatchResult {
    CannotOpenPatch = 1,
    NotAPatch = 2,
    CannotOpenOld = 3,
    CannotCreateOutput = 4,
    WrongVersion = 5,
    WrongOldFile = 6,
    Corrupt = 7,
    Updated = 9,
    NoBackupName = 10,      // every name .001 to .999 beside the target is taken
    CannotMoveTarget = 11,  // the target could not be renamed to its backup name
};

// Writes the newer version to `output` from the older version and the patch. The older file
// is judged after the output has been written. Every file opened is closed on return.
PatchResult applyPatch(const fs::path& older, const fs::path& output, const fs::path& patch);

}  // namespace vorn::patch
