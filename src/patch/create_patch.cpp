/*
 * Builds the default patch name and the status texts, and drives one patch creation: confirm
 * erasing an existing patch, report progress, run makePatch on the resolved paths, then stamp the
 * patch with the latest file's write time. The dialog and the batch command share createPatch and
 * differ only in where the status texts go.
 */
#include "patch/create_patch.h"

#include <filesystem>

#include "platform/dospath.h"
#include "platform/files.h"
#include "ui/ui.h"

namespace vorn::patch {
namespace {

std::string withName(std::string_view format, std::string_view name) {
    std::string text(format);
    // Only the first "%s" of the format is replaced, by the name exactly as typed.
    text.replace(text.find("%s"), 2, name);
    return text;
}

}  // namespace

std::string defaultPatchName(std::string_view older) {
    const std::size_t nameStart = platform::dos::fileNameStart(older);
    const std::size_t dot = older.rfind('.');
    // A dot counts only when it lies at or after the file name's start. So "C:\V1.0\README" gives
    // "C:\V1.0\README.KVP", while "C:\APP\TOOL.EXE" gives "C:\APP\TOOL.KVP".
    const std::size_t baseEnd = dot != std::string_view::npos && dot >= nameStart ? dot : older.size();
    return std::string(older.substr(0, baseEnd)) + ".KVP";
}

std::string makeResultText(MakeResult result, std::string_view older, std::string_view latest, std::string_view patch) {
    switch (result) {
        case MakeResult::CannotCreatePatch: return withName("Cannot Create %s ", patch);
        case MakeResult::CannotOpenOlder: return withName("Cannot Open %s ", older);
        case MakeResult::CannotOpenLatest: return withName("Cannot Open %s ", latest);
        case MakeResult::Created: return withName("Created %s", patch);
        case MakeResult::OutOfMemory: return "OUT OF MEMORY";
    }
    return {};
}

std::optional<MakeResult> createPatch(std::string_view older, std::string_view latest, std::string_view patch,
                                      const std::function<void(const std::string&)>& status) {
    namespace dos = platform::dos;
    const std::filesystem::path patchPath = dos::resolve(patch);
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(patchPath, ec))) {
        if (ui::message("Patch Exists", "KV Patch File Exists - Erase It", ui::Buttons::YesNo, ui::Icon::Question) !=
            ui::Answer::Yes)
            return std::nullopt;
        std::filesystem::remove(patchPath, ec);
    }
    const std::filesystem::path latestPath = dos::resolve(latest);
    // Read before the patch is made; when no times come back, the stamping below is simply
    // skipped.
    const auto latestTimes = platform::fileTimes(latestPath);

    status(withName(" Creating %s - It May Take Awhile", patch));
    const MakeResult result = makePatch(dos::resolve(older), latestPath, patchPath);
    // Out of memory shows its own box and sends no status text.
    if (result == MakeResult::OutOfMemory) {
        ui::message("ERROR", "OUT OF MEMORY", ui::Buttons::Ok, ui::Icon::Error);
        return result;
    }
    if (result == MakeResult::Created && latestTimes)
        platform::setFileTimes(patchPath, {latestTimes->lastWrite, latestTimes->lastWrite});
    status(makeResultText(result, older, latest, patch));
    return result;
}

int runPatchCommand(std::string_view older, std::string_view latest, std::optional<std::string_view> patch,
                    std::FILE* out) {
    const std::string patchName = patch ? std::string(*patch) : defaultPatchName(older);
    const auto result = createPatch(older, latest, patchName, [out](const std::string& text) {
        std::fprintf(out, "%s\n", text.c_str());
        std::fflush(out);
    });
    // A declined erase (no result) also counts as failure and gives 1.
    return result == MakeResult::Created ? 0 : 1;
}

}  // namespace vorn::patch
