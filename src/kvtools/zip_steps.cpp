/*
 * Puts the checks and questions of the dialogs in front of the Kit operations. Create asks before
 * overwriting an existing archive, add refuses a missing archive, and copy refuses one file as
 * both sender and receiver. A step that stops at its check returns false; otherwise it returns the
 * Kit operation's result.
 */
#include "kvtools/zip_steps.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "kvtools/names.h"
#include "platform/ascii_case.h"

namespace vorn::kvtools::zip {

namespace {

using ui::Answer;
using ui::Buttons;
using ui::Icon;

// An error while checking, such as an unreadable folder, counts as not existing.
bool exists(std::string_view name) {
    std::error_code ec;
    return fs::exists(hostPath(name), ec);
}

}  // namespace

// Marks only entries whose names appear in names, compared exactly; an empty list unmarks every
// entry.
void markOnly(std::vector<Entry>& entries, const std::vector<std::string>& names) {
    for (Entry& entry : entries) entry.marked = std::find(names.begin(), names.end(), entry.name) != names.end();
}

bool createStep(Kit& kit, Feedback& feedback, std::string_view archive, const fs::path& baseDir, std::string_view masks,
                bool recurse) {
    // Any answer but Yes cancels before the archive is touched. The archive's host path is
    // excluded from the file list, so it is not packed into itself.
    if (exists(archive) && feedback.message({std::string(archive), "Exists - Overwrite It?", Buttons::YesNo, Icon::Stop,
                                             std::nullopt}) != Answer::Yes)
        return false;
    return kit.create(archive, filesByMasks(baseDir, masks, recurse, hostPath(archive)));
}

bool addStep(Kit& kit, Feedback& feedback, std::string_view archive, const std::vector<SourceFile>& files,
             bool refresh) {
    if (!exists(archive)) {
        feedback.message(
            {std::string(archive), "Does Not Exist - Cannot Add To It!", Buttons::Ok, Icon::None, std::nullopt});
        return false;
    }
    return kit.append(archive, files, refresh);
}

bool copyStep(Kit& kit, Feedback& feedback, std::string_view from, std::string_view to,
              const std::vector<Entry>& entries, bool refresh) {
    // The names are compared ignoring case and then by sameFile, so a different spelling of the
    // same file is refused as well.
    if (platform::equalsNoCase(from, to) || sameFile(from, to)) {
        feedback.message(
            {"File Selection Error!",
             "The Same File Was Selected To Send And Receive Components.\nPlease Reselect One Of The Files",
             Buttons::Ok, Icon::None, std::nullopt});
        return false;
    }
    return kit.copyMarked(from, to, entries, refresh);
}

}  // namespace vorn::kvtools::zip
