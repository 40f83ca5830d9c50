#include "patch/backup.h"

#include <cstdio>
#include <system_error>

#include "platform/file_system.h"
#include "platform/files.h"

namespace vorn::patch {
namespace {

bool nameTaken(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

fs::path numberedName(const fs::path& target, int number) {
    char extension[8];
    std::snprintf(extension, sizeof extension, ".%03d", number);
    return fs::path(target).replace_extension(extension);
}

std::optional<fs::path> chooseBackupName(const fs::path& target) {
    for (int number = 1; number <= 999; ++number) {
        fs::path name = numberedName(target, number);
        if (!nameTaken(name)) return name;
    }
    return std::nullopt;
}

BackupOutcome patchWithBackup(const fs::path& target, const fs::path& patch, Applier applier) {
    const std::optional<fs::path> backup = chooseBackupName(target);
    if (!backup) return {PatchResult::NoBackupName, {}};

    // A target that does not exist is not moved; applyPatch then finds no older file.
    std::error_code ec;
    const bool targetExisted = nameTaken(target);
    if (targetExisted && !platform::renameEntry(target, *backup, ec)) return {PatchResult::CannotMoveTarget, *backup};

    const PatchResult result = applyPatch(*backup, target, patch);
    if (result != PatchResult::Updated) {
        // Renamed over what the failed run left, in one step: the older file is back, or
        // stays whole under the backup name.
        if (targetExisted) {
            platform::renameEntry(*backup, target, ec);
        } else {
            platform::removeEntry(target, ec);
        }
        return {result, *backup};
    }

    // The newer version is a new file: it keeps the older one's permissions (an executable
    // stays executable).
    const fs::perms perms = fs::status(*backup, ec).permissions();
    if (!ec) fs::permissions(target, perms, ec);
    platform::removeEntry(*backup, ec);
    carryTimeStamp(applier, target, patch);
    return {result, *backup};
}

}  // namespace vorn::patch
