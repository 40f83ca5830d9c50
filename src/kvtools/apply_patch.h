// Applying a KV Patch in KV Tools: the backup-and-restore procedure with the KV Tools texts in
// the status line, for the "APAT" dialog and `kvtools patch`.
#pragma once

#include <string>
#include <string_view>

#include "kvtools/feedback.h"
#include "patch/apply.h"

namespace vorn::kvtools {

// The backup name the procedure will take for `target` (.001 to .999), beside the target in
// the form the target was given in; empty when every number is taken.
std::string backupNameShown(std::string_view target);

// Status "Creating %s", then the procedure, then the KV Tools text of its result; the patched
// file takes the patch file's modification time.
patch::PatchResult applyKvPatch(std::string_view target, std::string_view patchFile, Feedback&);

}  // namespace vorn::kvtools
