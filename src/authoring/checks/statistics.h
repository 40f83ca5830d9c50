// The statistics pass that runs before the scripts are built: file counts, shell items, the
// project's size on the diskettes and the space it needs at the destination, with the
// allowances for the installer and the uninstaller of the project's target.
#pragma once

#include "authoring/current_project.h"
#include "ui/form_model.h"
#include "store/record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::authoring {

class Workspace;

// The room the installer of the project's target takes: added to the project size, and
// (the uninstaller part) to the bytes needed at the destination.
struct Allowance {
    std::int64_t installer = 0;    // the uninstaller part included
    std::int64_t uninstaller = 0;  // 0 for DOS and without uninstall support
};
Allowance installerAllowance(const CurrentProject&);
// The DOS installer's allowance by its four options.
std::int64_t dosAllowance(bool patch, bool rebuild, bool treeDeletion, bool unzip);

// What the disk-layout window shows as the installer's room on diskette 1
// ("+ 19000 to 39000"); empty for a target it does not know.
std::string installerRoomText(const CurrentProject&);

// Target bytes as kilobytes for the installer: divided by 1000, the fraction dropped, at
// least 1.
std::int64_t diskSpaceKb(std::int64_t targetBytes);

struct Statistics {
    std::int64_t recordsProcessed = 0;
    std::int64_t filesSelected = 0;
    std::int64_t shellItems = 0;
    std::int64_t projectSize = 0;  // bytes on the diskettes, installer included
    std::int64_t targetBytes = 0;  // bytes needed at the destination
    std::int64_t DiskSpaceKb = 0;
};

// The pass over the source files, one record at a time.
class StatisticsTally {
public:
    explicit StatisticsTally(const CurrentProject&);
    // Counts one MULTSETF record.
    void add(const store::Record& file);
    Statistics result() const;

private:
    Statistics statistics_;
};

// Runs the pass over the current project's source files with the "Gathering File
// Statistics" progress window, stores DiskSpaceKb in CurrentProject and shows the
// "Generated Statistics" window. Nothing when no project is selected (after the "OOPS!"
// message).
std::optional<Statistics> gatherStatistics(Workspace&);

// The "Generated Statistics" window.
class StatisticsDisplay : public ui::FormModel {
public:
    StatisticsDisplay(const Statistics&, const CurrentProject&);
};

// The label of the shell-item count by target ("Task Bar Items:" for W32); none for OS2.
std::string shellItemLabel(std::string_view targetOs);

}  // namespace vorn::authoring
