// The backup-and-restore procedure every applier runs around applyPatch: the target is set
// aside under a numbered name, the newer version is written under the target's own name,
// and on any error the older version is put back.
#pragma once

#include <filesystem>
#include <optional>

#include "patch/appliers.h"
#include "patch/apply.h"

namespace vorn::patch {

namespace fs = std::filesystem;

// The target's directory and base name with the extension ".001" to ".999".
fs::path numberedName(const fs::path& target, int number);
// The first numbered name beside the target that no entry (a dangling link included)
// holds; none when all 999 are taken.
std::optional<fs::path> chooseBackupName(const fs::path& target);

struct BackupOutcome {
    PatchResult result;
    fs::path backup;  // the backup name chosen (empty for NoBackupName)
};

// Patches `target` in place. On success the backup is deleted and the applier's time-stamp
// rule applied; on any error the older version is back under the target's name.
BackupOutcome patchWithBackup(const fs::path& target, const fs::path& patch, Applier);

}  // namespace vorn::patch
