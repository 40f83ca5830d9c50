// The Make commands: Full Disk Set starts the disk builder on the scripts just built;
// Related Install Files Only first replaces the disk-builder script with one that holds the
// installer support files alone.
#pragma once

#include <optional>
#include <string_view>

namespace vorn::authoring {

class Workspace;

inline constexpr std::string_view kBuildScriptsFirst = "You Must Build Scripts First";
inline constexpr std::string_view kDiskBuilderMissing = "PLATTER32.EXE IS NOT PRESENT - REINSTALL VORN2";

struct MakeOutcome {
    bool started = false;           // the disk builder was started
    std::optional<int> exitStatus;  // its exit status, when it was waited for and ended normally
};

// Without `wait` the disk builder is started and left running, as the menu does; with it
// the call returns when the disk builder has ended.
MakeOutcome makeFullDiskSet(Workspace&, bool wait = false);
MakeOutcome makeInstallFilesOnly(Workspace&, bool wait = false);

}  // namespace vorn::authoring
