#include "authoring/checks/project_check.h"

#include "authoring/records/record_walk.h"
#include "store/opening.h"
#include "store/project_layouts.h"

namespace vorn::authoring {

namespace msf = store::msf;

namespace {

// A disk name longer than an 8.3 name.
constexpr std::size_t kShortNameLength = 12;

bool isOneOf(std::string_view code, std::initializer_list<std::string_view> codes) {
    for (std::string_view each : codes)
        if (code == each) return true;
    return false;
}

ui::Message finding(std::string caption, std::string text) {
    return {std::move(caption), std::move(text), ui::Buttons::Ok, ui::Icon::Warning, std::nullopt};
}

}  // namespace

void CheckFindings::note(const CurrentProject& project, const store::Record& file) {
    const std::string_view instruction = file.text(msf::FILEPROMPT);
    if (project.isDos()) {
        patchUsed |= instruction == "Pat";
        rebuildUsed |= isOneOf(instruction, {"Fin", "Rbz"});
        unzipUsed |= isOneOf(instruction, {"Rbz", "Zip"});
        shellOnlyUsed |= instruction == "Sho";
    } else if (!project.enhanced) {
        enhancedNeeded |= isOneOf(instruction, {"Pat", "Fin", "Rbz", "Zip"});
    }
    longDiskName |= file.text(msf::DNAME).size() > kShortNameLength;
    longDestinationName |= file.number(msf::LFNSUP) == 1;
}

std::vector<ui::Message> findingMessages(const CurrentProject& project, const CheckFindings& found) {
    std::vector<ui::Message> shown;
    const bool dos = project.isDos();
    if (!dos && found.enhancedNeeded)
        shown.push_back(finding("Installer Mismatch Error",
                                "Some Files Have Been Set For Zip, Rbz, Pat, or Fin - Enhanced Version Of The "
                                "Installer Is Required"));
    if (dos && found.unzipUsed && !project.unzip)
        shown.push_back(
            finding("Option Not Checked", "Files Have Been Set Zip or Rbz - Please Check the Unzipper Option"));
    if (dos && found.patchUsed && !project.patch)
        shown.push_back(finding("Patch Mismatch Error",
                                "Some Files Have Been Set For Patching - Reconfigure Project Check Patch Option"));
    if (dos && found.rebuildUsed && !project.rebuild)
        shown.push_back(finding("Option Not Checked",
                                "Some Files Have Been Set For Fin or Rbz - Please Check the Rebuilder Option"));
    if (dos && found.shellOnlyUsed)
        shown.push_back(finding("Non Dos Option", "Some Files Have Been Set For Sho - Please Correct"));
    const bool w32 = project.targetOs == "W32";
    if (!w32 && found.longDiskName)
        shown.push_back(finding("File Long Name Mismatch Error",
                                "Some Disk File Names Are Set For W32 Long File Names - Use The LFN To SFN Converter"));
    if (!w32 && found.longDestinationName)
        shown.push_back(finding("File Long Name Mismatch Error",
                                "Some Destination Names Are Set For W32 Long File Names - Use The LFN To SFN "
                                "Converter"));
    return shown;
}

bool checkProject(Workspace& workspace) {
    if (!workspace.requireProject(kSelectFirst)) return false;
    CheckFindings found;
    {
        store::FileUse use(workspace.sourceFiles());
        runRecordWalk(workspace.sourceFiles(), "Checking Current Project For Errors", [&](store::KeyedFile& file) {
            found.note(workspace.project(), file.record());
            return true;
        });
    }
    const std::vector<ui::Message> shown = findingMessages(workspace.project(), found);
    for (const ui::Message& message : shown) ui::host().message(message);
    return shown.empty();
}

}  // namespace vorn::authoring
