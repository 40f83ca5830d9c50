#include "installer/shared_routines.h"

#include <string>

#include "kvtools/components.h"
#include "patch/appliers.h"
#include "patch/backup.h"
#include "platform/dospath.h"
#include "ui/ui.h"
#include "unzip/unzip_to_directory.h"

namespace vorn::installer {

namespace dos = platform::dos;

// The rebuild and unzip routines answer in the transfer's result codes.
TransferResult SharedRoutineSteps::rebuild(const fs::path& target) {
    return static_cast<TransferResult>(kvtools::rebuildFromComponents(dos::toDos(target)));
}

TransferResult SharedRoutineSteps::unzip(const fs::path& archive, const fs::path& directory) {
    std::string statusText;
    return static_cast<TransferResult>(unzip::unzipToDirectory(dos::toDos(archive), dos::toDos(directory), statusText));
}

// The patch step shows its own failure and answers "done" either way: on failure the older
// version is back under its name.
TransferResult SharedRoutineSteps::patch(const fs::path& target, const fs::path& patchFile) {
    const auto outcome = patch::patchWithBackup(target, patchFile, patch::Applier::Installer);
    if (outcome.result != patch::PatchResult::Updated) {
        const patch::PatchNames names{dos::toDos(target),
                                      outcome.backup.empty() ? std::string() : dos::toDos(outcome.backup),
                                      dos::toDos(patchFile)};
        ui::message("ERROR", patch::resultText(patch::Applier::Installer, outcome.result, names), ui::Buttons::Ok,
                    ui::Icon::Error);
    }
    return TransferResult::Done;
}

}  // namespace vorn::installer
