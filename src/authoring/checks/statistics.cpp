#include "authoring/checks/statistics.h"

#include "authoring/workspace.h"
#include "ui/ui.h"
#include "store/opening.h"
#include "store/project_layouts.h"

#include <array>
#include <string_view>

namespace vorn::authoring {

namespace msf = store::msf;

namespace {

struct TargetAllowance {
    std::string_view targetOs;
    std::int64_t standard;
    std::int64_t enhanced;
    std::int64_t uninstaller;
    // The installer's room on diskette 1: the lower bounds of the ranges, each 20000 wide.
    std::int64_t roomStandard;
    std::int64_t roomUninstall;
    std::int64_t roomUninstallEnhanced;
    std::int64_t roomEnhanced;
};

constexpr std::array<TargetAllowance, 3> kTargets{{
    {"W16", 19000, 37000, 6400, 19000, 26000, 43500, 37000},
    {"W32", 32000, 70000, 6600, 32000, 38500, 76500, 70000},
    {"OS2", 36000, 74000, 7200, 36000, 43000, 81000, 74000},
}};

constexpr std::int64_t kRoomRange = 20000;

const TargetAllowance* targetAllowance(std::string_view targetOs) {
    for (const TargetAllowance& target : kTargets)
        if (target.targetOs == targetOs) return &target;
    return nullptr;
}

bool installsContent(std::string_view instruction) {
    for (std::string_view code : {"Yes", "No", "Ask", "Fin", "Pat"})
        if (instruction == code) return true;
    return false;
}

bool isUnzipped(std::string_view instruction) { return instruction == "Rbz" || instruction == "Zip"; }

std::string count(std::int64_t value) { return std::to_string(value); }

}  // namespace

std::int64_t dosAllowance(bool patch, bool rebuild, bool treeDeletion, bool unzip) {
    // Indexed by patch, rebuild, tree deletion; the unzipper adds 21000 to every one.
    static constexpr std::int64_t kWithoutUnzip[2][2][2] = {
        {{39000, 45000}, {48000, 57000}},
        {{51000, 57000}, {60000, 66000}},
    };
    return kWithoutUnzip[patch][rebuild][treeDeletion] + (unzip ? 21000 : 0);
}

Allowance installerAllowance(const CurrentProject& project) {
    if (project.isDos())
        return {dosAllowance(project.patch != 0, project.rebuild != 0, project.treeDeletion != 0, project.unzip != 0),
                0};
    const TargetAllowance* target = targetAllowance(project.targetOs);
    if (!target) return {};
    Allowance allowance;
    allowance.uninstaller = project.uninstall ? target->uninstaller : 0;
    allowance.installer = (project.enhanced ? target->enhanced : target->standard) + allowance.uninstaller;
    return allowance;
}

std::string installerRoomText(const CurrentProject& project) {
    std::int64_t from = 0;
    if (project.isDos()) {
        from = installerAllowance(project).installer;
    } else if (const TargetAllowance* target = targetAllowance(project.targetOs)) {
        if (project.uninstall)
            from = project.enhanced ? target->roomUninstallEnhanced : target->roomUninstall;
        else
            from = project.enhanced ? target->roomEnhanced : target->roomStandard;
    } else {
        return {};
    }
    return "+ " + count(from) + " to " + count(from + kRoomRange);
}

std::int64_t diskSpaceKb(std::int64_t targetBytes) { return targetBytes <= 999 ? 1 : targetBytes / 1000; }

StatisticsTally::StatisticsTally(const CurrentProject& project) {
    const Allowance allowance = installerAllowance(project);
    statistics_.projectSize = allowance.installer;
    statistics_.targetBytes = allowance.uninstaller;
    if (project.uninstall && !project.isDos()) {
        statistics_.filesSelected = 1;
        statistics_.shellItems = 1;
    }
}

void StatisticsTally::add(const store::Record& file) {
    ++statistics_.recordsProcessed;
    if (file.number(msf::FDISK) <= 0) return;
    ++statistics_.filesSelected;
    if (file.text(msf::FTYTPE) == "Shell") ++statistics_.shellItems;
    const std::string_view instruction = file.text(msf::FILEPROMPT);
    if (installsContent(instruction)) {
        statistics_.projectSize += file.number(msf::DSIZE);
        statistics_.targetBytes += static_cast<std::int64_t>(file.real(msf::FSIZE));
    } else if (isUnzipped(instruction)) {
        statistics_.projectSize += file.number(msf::DSIZE);
        statistics_.targetBytes += file.number(msf::UNZSIZE);
    }
}

Statistics StatisticsTally::result() const {
    Statistics statistics = statistics_;
    statistics.DiskSpaceKb = diskSpaceKb(statistics.targetBytes);
    return statistics;
}

std::string shellItemLabel(std::string_view targetOs) {
    if (targetOs == "W16") return "PM Group Items:";
    if (targetOs == "W32") return "Task Bar Items:";
    if (targetOs == "DOS") return "Not Applicable";
    return {};
}

std::optional<Statistics> gatherStatistics(Workspace& workspace) {
    if (!workspace.requireProject()) return std::nullopt;
    CurrentProject& project = workspace.project();
    StatisticsTally tally(project);
    {
        store::FileUse use(workspace.sourceFiles());
        store::KeyedFile& files = workspace.sourceFiles();
        ui::ProgressRequest request;
        request.id = "Gathering File Statistics";
        request.title = "Gathering File Statistics";
        request.cancelLabel.clear();
        request.items.push_back(ui::labelItem("Records Processed:", "Records Processed:"));
        auto progress = ui::host().progress(std::move(request));
        std::int64_t processed = 0;
        files.set(msf::BY_FNAME);
        while (files.next() == store::Error::None) {
            tally.add(files.record());
            progress->setStatus("Records Processed:", count(++processed));
        }
    }
    const Statistics statistics = tally.result();
    project.DiskSpaceKb = statistics.DiskSpaceKb;
    StatisticsDisplay display(statistics, project);
    ui::host().run(display);
    return statistics;
}

StatisticsDisplay::StatisticsDisplay(const Statistics& statistics, const CurrentProject& project)
    : FormModel("Generated Statistics", "Generated Statistics") {
    auto shown = [this](std::string key, std::string value) {
        ui::DialogItem& item = add(ui::editItem(std::move(key), "", std::move(value)));
        item.label = item.key;
        item.enabled = false;
    };
    add(ui::labelItem("Statistics", "Statistics"));
    shown("Total Files in Databank:", count(statistics.recordsProcessed));
    shown("Total Files Selected:", count(statistics.filesSelected));
    add(ui::labelItem("files note", "Maximum is 300"));
    // Items are known by their labels; OS2 shows the count without one.
    const std::string shellLabel = shellItemLabel(project.targetOs);
    ui::DialogItem& shellItems =
        add(ui::editItem(shellLabel.empty() ? "Shell Items" : shellLabel, shellLabel, count(statistics.shellItems)));
    shellItems.enabled = false;
    add(ui::labelItem("shell note", "Maximum is 30"));
    shown("Install Target Space Required:", count(statistics.DiskSpaceKb));
    add(ui::labelItem("kb", "kb"));
    shown("Project Size:", count(statistics.projectSize));
    add(ui::labelItem("size note", "For INSTALL.ISC add 5 to 20kb depending on Project Size"));
    add(ui::defaultButtonItem("ok", "&OK"));
    addHelpButton("explanation", "&Explanation", "Generated Statistics");
}

}  // namespace vorn::authoring
