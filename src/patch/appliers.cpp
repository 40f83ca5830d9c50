/*
 * Gives each applier's text for a patch result through one switch per applier, filling the target,
 * backup and patch names into printf-style formats, and applies each applier's rule for the
 * patched file's times. resultText only dispatches to those switches, and consoleResultLine wraps
 * the console text in its output line.
 */
#include "patch/appliers.h"

#include "platform/files.h"

namespace vorn::patch {
namespace {

// Fills each "%s" of `format` with the next argument, as the old printf calls did.
std::string fill(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string text;
    auto arg = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A "%s" with no argument left is copied literally and surplus arguments are dropped:
        // fill("%s and %s", {"A"}) gives "A and %s". Any other '%' is copied as it stands.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && arg != args.end()) {
            text += *arg++;
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

std::string consoleText(PatchResult result, const PatchNames& n) {
    switch (result) {
        case PatchResult::CannotOpenPatch: return fill("%s Cannot Be Opened For Input", {n.patch});
        case PatchResult::NotAPatch: return fill("%s is Not A KV Patch File", {n.patch});
        case PatchResult::CannotOpenOld: return fill("%s Cannot Be Opened For Input ", {n.backup});
        case PatchResult::CannotCreateOutput: return fill("%s Cannot Be Created As A New File", {n.target});
        // This text carries its own line break, so consoleResultLine makes it "ERROR Wrong KV
        // Patch Version" followed by two line breaks.
        case PatchResult::WrongVersion: return "Wrong KV Patch Version\n";
        case PatchResult::WrongOldFile: return fill("%s Is Not The File %s Was Created For ", {n.target, n.patch});
        case PatchResult::Corrupt: return fill(" %s Is Corrupt", {n.patch});
        case PatchResult::Updated: return fill("%s Was Successfully Updated", {n.target});
        case PatchResult::NoBackupName:
            return fill("%s Left Unchanged: No Backup Name Free From .001 To .999", {n.target});
        case PatchResult::CannotMoveTarget:
            return fill("%s Cannot Be Moved To %s - Left Unchanged", {n.target, n.backup});
    }
    // Reached only for a value outside the enumerators, which gives an empty text.
    return {};
}

std::string installerText(PatchResult result, const PatchNames& n) {
    switch (result) {
        case PatchResult::CannotOpenPatch:
            // The installer's texts break lines with '\n'; the seven failures from CannotOpenPatch
            // to Corrupt end with "Restored Original" and the target's name.
            return fill("%s\nCannot Be Opened For Input\nRestored Original\n%s ", {n.patch, n.target});
        case PatchResult::NotAPatch:
            return fill("%s\nis Not A KV Patch File\nRestored Original\n%s ", {n.patch, n.target});
        case PatchResult::CannotOpenOld:
            return fill("%s\nCannot Be Opened For Input\nRestored Original\n%s", {n.backup, n.target});
        case PatchResult::CannotCreateOutput:
            return fill("%s\nCannot Be Created As A New File\nRestored Original\n%s ", {n.target, n.target});
        case PatchResult::WrongVersion: return fill("Wrong KV Patch Version\nRestored Original\n%s ", {n.target});
        case PatchResult::WrongOldFile:
            return fill("%s\nIs Not The File\n%s\nWas Created For\nRestored Original\n%s ",
                        {n.target, n.patch, n.target});
        case PatchResult::Corrupt: return fill(" %s\nIs Corrupt\nRestored Original\n%s ", {n.patch, n.target});
        // Only the installer's success text names the backup the target was updated from.
        case PatchResult::Updated: return fill("%s\nWas Successfully Updated From %s ", {n.target, n.backup});
        case PatchResult::NoBackupName:
            return fill("%s\nLeft Unchanged\nNo Backup Name Free From .001 To .999", {n.target});
        case PatchResult::CannotMoveTarget:
            return fill("%s\nCannot Be Moved To\n%s\nLeft Unchanged", {n.target, n.backup});
    }
    return {};
}

std::string kvToolsText(PatchResult result, const PatchNames& n) {
    switch (result) {
        case PatchResult::CannotOpenPatch: return fill("%s Cannot Be Opened For Input", {n.patch});
        case PatchResult::NotAPatch: return fill("%s Is Not A KV Patch File", {n.patch});
        case PatchResult::CannotOpenOld: return fill("%s Cannot Be Opened For Input", {n.backup});
        case PatchResult::CannotCreateOutput: return fill("%s Cannot Be Created As A New File", {n.target});
        case PatchResult::WrongVersion: return "Wrong KV Patch Version";
        case PatchResult::WrongOldFile: return fill("%s Is Not The File %s Was Created For ", {n.target, n.patch});
        case PatchResult::Corrupt: return fill(" %s Is Corrupted", {n.patch});
        case PatchResult::Updated: return fill("%s Was Successfully Updated", {n.target});
        case PatchResult::NoBackupName:
        // The two backup failures fall through to the console's texts, so KV Tools shows them word
        // for word as the console patchers do.
        case PatchResult::CannotMoveTarget: return consoleText(result, n);
    }
    return {};
}

}  // namespace

std::string resultText(Applier applier, PatchResult result, const PatchNames& names) {
    switch (applier) {
        case Applier::Console: return consoleText(result, names);
        case Applier::Installer: return installerText(result, names);
        case Applier::KvTools: return kvToolsText(result, names);
    }
    return {};
}

std::string consoleResultLine(PatchResult result, const PatchNames& names) {
    const std::string text = consoleText(result, names);
    // Success gets a leading space and every other result the "ERROR " prefix; for a target
    // "A.EXE", Updated gives " A.EXE Was Successfully Updated\n".
    return result == PatchResult::Updated ? " " + text + "\n" : "ERROR " + text + "\n";
}

void carryTimeStamp(Applier applier, const std::filesystem::path& patched, const std::filesystem::path& patch) {
    // Console patchers leave the patched file with the times that writing it gave.
    if (applier == Applier::Console) return;
    const auto times = platform::fileTimes(patch);
    // When the patch file's times cannot be read, the patched file keeps its own.
    if (!times) return;
    // The installer copies all of the patch's times; KV Tools sets both times to the patch's write
    // time.
    if (applier == Applier::Installer)
        platform::setFileTimes(patched, *times);
    else
        platform::setFileTimes(patched, {times->lastWrite, times->lastWrite});
}

}  // namespace vorn::patch
