#include "authoring/generation/disk_set.h"

#include "authoring/generation/script_generation.h"
#include "authoring/workspace.h"
#include "platform/process.h"
#include "ui/ui.h"

#include <string>

namespace vorn::authoring {

namespace {

// The disk builder of the home directory: the one whose presence was checked, and the one
// that finds DISKBLDR.ISC beside itself.
constexpr std::string_view kDiskBuilderCommand = ".\\PLATTER32.EXE";

// The three checks both Make commands make, in order.
bool readyToMake(const Workspace& workspace) {
    if (!workspace.requireProject()) return false;
    if (workspace.builtScriptsProject != workspace.project().name) {
        ui::message("OOPS!", kBuildScriptsFirst);
        return false;
    }
    if (!workspace.diskBuilderPresent()) {
        ui::message("OOPS!", kDiskBuilderMissing);
        return false;
    }
    return true;
}

MakeOutcome startDiskBuilder(const Workspace& workspace, bool wait) {
    MakeOutcome outcome;
    if (wait) {
        outcome.exitStatus = platform::runProgram(kDiskBuilderCommand, workspace.home());
        outcome.started = outcome.exitStatus.has_value();
    } else {
        outcome.started = platform::startProgram(kDiskBuilderCommand, workspace.home());
    }
    return outcome;
}

}  // namespace

MakeOutcome makeFullDiskSet(Workspace& workspace, bool wait) {
    if (!readyToMake(workspace)) return {};
    return startDiskBuilder(workspace, wait);
}

MakeOutcome makeInstallFilesOnly(Workspace& workspace, bool wait) {
    if (!readyToMake(workspace)) return {};
    const CurrentProject& project = workspace.project();
    scripts::DiskBuilderScript script;
    script.prjName = "Platter32 Installer Files Only";
    script.transfer = project.masterDrive + ":";
    script.diskettes.push_back({1, "First Master Diskette In Set"});
    script.components = supportComponents(project, workspace.homeDos());
    if (!writeScripts(workspace, {{kDiskBuilderScript, scripts::writeDiskBuilderScript(script, stampNow())}}))
        return {};
    // The full set's disk-builder script has been replaced: a full set needs Build Scripts again.
    workspace.builtScriptsProject.clear();
    return startDiskBuilder(workspace, wait);
}

}  // namespace vorn::authoring
