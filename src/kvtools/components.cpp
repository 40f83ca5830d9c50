/*
 * Splits a file into numbered components of a fixed size and joins them back, for KV Tools with
 * boxes and status lines and for the installer with result codes only. Splitting writes NAME.001
 * onward from the file's base, stops at the first short component and gives up on reaching 999.
 * Both callers join through joinComponents, which appends 001, 002 … until a number is missing.
 * The callers differ only in feedback, in deleting components and in which times go to the target.
 */
#include "kvtools/components.h"

#include <optional>
#include <system_error>
#include <vector>

#include "kvtools/io.h"
#include "kvtools/names.h"
#include "kvtools/text.h"
#include "platform/files.h"

namespace vorn::kvtools {

namespace {

using ui::Buttons;
using ui::Icon;

void stopBox(Feedback& feedback, std::string caption, std::string text) {
    feedback.message({std::move(caption), std::move(text), Buttons::Ok, Icon::Stop, std::nullopt});
}

bool removeFile(std::string_view name) {
    std::error_code ec;
    return platform::removeEntry(hostPath(name), ec);
}

bool exists(std::string_view name) {
    std::error_code ec;
    // symlink_status counts a dangling link as existing; with an error code, a failed check counts
    // as absent.
    return fs::exists(fs::symlink_status(hostPath(name), ec));
}

// Refuses a path whose last three characters read as a component number, naming them in a stop
// box, e.g. REPORT.005 shows 005.
bool numericExtensionRefused(std::string_view path, Feedback& feedback) {
    if (!hasNumericExtension(path)) return false;
    stopBox(feedback, "File Extension Error",
            formatText("Numeric File Extension %s Not Allowed.", std::string(path.substr(path.size() - 3)).c_str()));
    return true;
}

void cannotCreate(Feedback& feedback, const std::string& name) {
    stopBox(feedback, "File Creation Error", formatText("Cannot Create %s ", name.c_str()));
}

}  // namespace

std::string componentBase(std::string_view path) {
    // The search starts at the file name, so dots in folder names are kept; with no dot or blank
    // (npos), the whole path is the base.
    const std::size_t cut = path.find_first_of(". ", fileNameStart(path));
    return std::string(path.substr(0, cut));
}

std::string componentName(std::string_view base, int number) {
    return formatText("%s.%03d", std::string(base).c_str(), number);
}

bool hasNumericExtension(std::string_view path) {
    // Paths of six characters or fewer are never refused.
    if (path.size() <= 6) return false;
    std::string_view last = path.substr(path.size() - 3);
    // The last three characters are parsed like a leading number: blanks, an optional sign, then
    // digits up to the first non-digit. TXT and 0A1 give 0 and pass, while 012 and " 7Z" give 12
    // and 7 and are refused.
    std::size_t i = 0;
    while (i < last.size() && (last[i] == ' ' || last[i] == '\t')) ++i;
    bool negative = false;
    if (i < last.size() && (last[i] == '+' || last[i] == '-')) negative = last[i++] == '-';
    int value = 0;
    while (i < last.size() && last[i] >= '0' && last[i] <= '9') value = value * 10 + (last[i++] - '0');
    // A negative or zero value passes, so .000 is allowed.
    return !negative && value >= 1;
}

bool splitIntoComponents(std::string_view pathText, std::uint64_t size, bool deleteSource, Feedback& feedback) {
    const std::string path = dosForm(pathText);
    if (numericExtensionRefused(path, feedback)) return false;

    const fs::path sourcePath = hostPath(path);
    std::error_code ec;
    // Only a regular file is opened; a folder or a missing path leaves `source` empty and gives
    // the opening error.
    File source = fs::is_regular_file(sourcePath, ec) ? openForReading(sourcePath, 0) : File();
    if (!source) {
        stopBox(feedback, "File Error", formatText("Error Opening %s For Input ", path.c_str()));
        return false;
    }
    const std::uintmax_t fileSize = fs::file_size(sourcePath, ec);
    // Refuses a zero size or one not below the file size, so at least two components are written.
    // For example, 3,000,000 bytes in 1,400,000 gives full 001 and 002 and a 003 of 200,000 bytes.
    if (ec || fileSize <= size || size == 0) {
        stopBox(feedback, "File Size Error", formatText("Invalid Filesize For %s ", path.c_str()));
        return false;
    }
    const auto times = platform::fileTimes(sourcePath);
    // Sets both fields of a component's times to the source's last write time; nothing is set when
    // the source's times could not be read.
    auto stamp = [&](const std::string& name) {
        if (times) platform::setFileTimes(hostPath(name), {times->lastWrite, times->lastWrite});
    };

    feedback.status(1, formatText("Splitting %s Filesize %ld ", path.c_str(), static_cast<long>(fileSize)));
    const std::string base = componentBase(path);
    std::vector<char> block;
    int number = 0;
    std::string name;
    File component;
    std::uint64_t held = 0;
    // Each pass creates its component before anything else, so reaching the limit leaves an empty
    // 999 on disk, which the cleanup below removes.
    for (number = 1;; ++number) {
        name = componentName(base, number);
        feedback.status(2, formatText("Creating %s", name.c_str()));
        feedback.pump();
        component = openForWriting(hostPath(name), 0);
        if (!component) {
            cannotCreate(feedback, name);
            return false;
        }
        // At 999 the loop stops before copying, because the file needs more components than the
        // names allow.
        if (number == kComponentLimit) break;
        auto copied = copyBytes(source.get(), component.get(), size, block);
        if (!copied) {
            cannotCreate(feedback, name);
            return false;
        }
        held = *copied;
        // A short component is the last; a full one is followed by another, which stays
        // empty when the input ends exactly here.
        if (held < size) break;
        if (!closeWritten(component)) {
            cannotCreate(feedback, name);
            return false;
        }
        stamp(name);
    }

    if (number == kComponentLimit) {
        component.reset();
        source.reset();
        feedback.status(1, "Error Too Many Components Deleting Useless Components!");
        for (int k = kComponentLimit; k >= 1; --k) {
            if (k < kComponentLimit) feedback.status(2, formatText("Now Removing Component Number %03d", k));
            removeFile(componentName(base, k));
        }
        return false;
    }

    // A last component with no bytes means the file ended exactly on a boundary, so the one before
    // is the last with data. For example, 2,800,000 bytes in 1,400,000 gives 001, 002 and an empty
    // 003, which is removed below.
    const std::string lastWithData = held > 0 ? name : componentName(base, number - 1);
    feedback.status(1, formatText("Splitting of %s Completed", path.c_str()));
    feedback.status(2, formatText("Last Component is %s", lastWithData.c_str()));
    source.reset();
    // The last component is closed only here, because the loop broke before its closeWritten.
    if (!closeWritten(component)) {
        cannotCreate(feedback, name);
        return false;
    }
    if (held == 0) removeFile(name);
    // Stamped here because the loop broke before stamping the last component; when it is the
    // previous one, this stamps it again.
    stamp(lastWithData);
    // The source is removed only after every kept component is closed and stamped.
    if (deleteSource) removeFile(path);
    return true;
}

namespace {

// Outcomes of a join, which each caller maps to its own box or result code.
enum class Joined { FirstMissing, CannotCreate, Rebuilt, NoData, AppendFailed };

struct JoinResult {
    Joined outcome;
    std::string failedName;  // the target or component that could not be written or read
};

// Joins the components of `target` into it; `feedback`, when given, sees line 2's
// "Appending" texts. The target's times are set to component 001's by `stampTarget`.
template <typename Stamp>
JoinResult joinComponents(const std::string& target, bool deleteComponents, Feedback* feedback, Stamp stampTarget) {
    const std::string base = componentBase(target);
    const std::string first = componentName(base, 1);
    // Without component 001 nothing is touched, not even an existing target.
    if (!exists(first)) return {Joined::FirstMissing, first};

    const fs::path targetPath = hostPath(target);
    std::error_code ec;
    // Any old target is removed first so that createExclusively can make it; if that removal
    // failed, creation fails and CannotCreate is returned.
    platform::removeEntry(targetPath, ec);
    File joined = createExclusively(targetPath, 0);
    if (!joined) return {Joined::CannotCreate, target};
    // 001's times are read before appending, because deleteComponents may remove it during the
    // loop.
    const auto firstTimes = platform::fileTimes(hostPath(first));

    std::vector<char> block;
    std::uint64_t total = 0;
    // Appends in number order until the first missing number, so a gap ends the join and later
    // components are left in place.
    for (int number = 1;; ++number) {
        const std::string name = componentName(base, number);
        if (!exists(name)) break;
        if (feedback) {
            feedback->status(2, formatText("Appending %s ", name.c_str()));
            feedback->pump();
        }
        File component = openForReading(hostPath(name), 0);
        auto copied = component ? copyBytes(component.get(), joined.get(), UINTMAX_MAX, block) : std::nullopt;
        // A component that opened but failed to copy names the target as failed; one that did not
        // open names itself.
        if (!copied) return {Joined::AppendFailed, component ? target : name};
        component.reset();
        total += *copied;
        // A component is deleted only after its bytes are appended.
        if (deleteComponents) removeFile(name);
    }
    if (!closeWritten(joined)) return {Joined::AppendFailed, target};
    // When every component was empty, the target is removed and NoData reported.
    if (total == 0) {
        platform::removeEntry(targetPath, ec);
        return {Joined::NoData, target};
    }
    if (firstTimes) stampTarget(targetPath, *firstTimes);
    return {Joined::Rebuilt, target};
}

}  // namespace

bool rebuildInKvTools(std::string_view targetText, bool deleteComponents, Feedback& feedback) {
    const std::string target = dosForm(targetText);
    if (numericExtensionRefused(target, feedback)) return false;
    feedback.status(1, formatText("Rebuilding %s ", target.c_str()));
    JoinResult result =
        joinComponents(target, deleteComponents, &feedback, [](const fs::path& path, const platform::FileTimes& first) {
            platform::setFileTimes(path, {first.lastWrite, first.lastWrite});
        });
    switch (result.outcome) {
        case Joined::FirstMissing: stopBox(feedback, "Error", "Components Not Present!"); return false;
        case Joined::CannotCreate:
        case Joined::AppendFailed: cannotCreate(feedback, result.failedName); return false;
        // Empty components count as a finished run, after their box.
        case Joined::NoData:
            stopBox(feedback, "Missing Files", formatText("Components For %s Not Present!", target.c_str()));
            return true;
        case Joined::Rebuilt: feedback.status(2, formatText("Rebuild Of %s Completed!", target.c_str())); return true;
    }
    // Reached only for a value outside the enumeration.
    return false;
}

RebuildResult rebuildFromComponents(std::string_view targetText) {
    const std::string target = dosForm(targetText);
    if (hasNumericExtension(target)) return RebuildResult::NumericExtension;
    JoinResult result = joinComponents(
        target, true, nullptr,
        [](const fs::path& path, const platform::FileTimes& first) { platform::setFileTimes(path, first); });
    switch (result.outcome) {
        case Joined::FirstMissing: return RebuildResult::FirstComponentMissing;
        case Joined::CannotCreate:
        case Joined::AppendFailed: return RebuildResult::CannotCreateTarget;
        case Joined::NoData: return RebuildResult::NoData;
        case Joined::Rebuilt: return RebuildResult::Rebuilt;
    }
    return RebuildResult::CannotCreateTarget;
}

}  // namespace vorn::kvtools
