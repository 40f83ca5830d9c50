#include "kvtools/apply_patch.h"

#include "kvtools/names.h"
#include "kvtools/text.h"
#include "patch/backup.h"

namespace vorn::kvtools {

namespace {

// An empty `numbered` means no backup and gives an empty text; otherwise the backup's file name
// follows the directory part of `target` as given.
std::string shownBeside(std::string_view target, const fs::path& numbered) {
    return numbered.empty() ? std::string() : directoryPart(target) + numbered.filename().string();
}

}  // namespace

std::string backupNameShown(std::string_view target) {
    if (target.empty()) return {};
    auto backup = patch::chooseBackupName(hostPath(target));
    return backup ? shownBeside(target, *backup) : std::string();
}

patch::PatchResult applyKvPatch(std::string_view target, std::string_view patchFile, Feedback& feedback) {
    const std::string targetText(target), patchText(patchFile);
    feedback.status(1, formatText("Creating %s", targetText.c_str()));
    const auto outcome = patch::patchWithBackup(hostPath(target), hostPath(patchFile), patch::Applier::KvTools);
    // The result text gets, in order, the target, the backup shown beside it and the patch file.
    feedback.status(1, patch::resultText(patch::Applier::KvTools, outcome.result,
                                         {targetText, shownBeside(target, outcome.backup), patchText}));
    return outcome.result;
}

}  // namespace vorn::kvtools
