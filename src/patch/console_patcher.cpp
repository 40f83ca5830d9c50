/*
 * Prints the usage text when the patch or target path is missing. Otherwise it announces the
 * target, runs the backup-and-restore patch procedure as the console applier, and prints one
 * result line naming the target, the backup name and the patch.
 */
#include "patch/console_patcher.h"

#include <filesystem>

#include "patch/appliers.h"
#include "patch/backup.h"

namespace vorn::patch {
namespace {

std::string_view usage(ConsolePatcher patcher) {
    return patcher == ConsolePatcher::Win32
               ? "KVPatch For WIN 32 CONSOLE\nUseage: KVP32 [Patch File] [File To Be Patched]\n"
               : "KVPatch For OS2\nUseage: KVP2 [Patch File] [File To Be Patched]\n";
}

void print(std::FILE* out, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out);
    // Flushed at once so that the "Patching" line shows before the apply, which may take a while.
    std::fflush(out);
}

}  // namespace

int runConsolePatcher(ConsolePatcher patcher, std::span<const std::string> args, std::FILE* out) {
    if (args.size() < 2) {
        print(out, usage(patcher));
        return 0;
    }
    const std::string& patch = args[0];
    const std::string& target = args[1];
    print(out, "Patching " + target + "\n");
    const BackupOutcome outcome = patchWithBackup(target, patch, Applier::Console);
    print(out, consoleResultLine(outcome.result, {target, outcome.backup.string(), patch}));
    return 0;
}

}  // namespace vorn::patch
