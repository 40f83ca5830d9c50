/*
 * Registers the build commands stats, build-scripts and make. Each handler parses its own options
 * through parseArguments, so --help and option errors end the command before any work. It then
 * calls the matching authoring step on the workspace and turns its outcome into the true or false
 * the command table expects.
 */
#include "cli/command_line.h"
#include "authoring/generation/disk_set.h"
#include "authoring/generation/script_generation.h"
#include "authoring/checks/statistics.h"

#include <iostream>

namespace vorn::vorn32 {

using namespace authoring;

namespace {

void printStatistics(const Statistics& statistics, const CurrentProject& project) {
    std::cout << "Total Files in Databank: " << statistics.recordsProcessed << "\n"
              << "Total Files Selected: " << statistics.filesSelected << "\n";
    // The label for the shell item count depends on the project's target system; an empty label
    // falls back to "Shell Items:".
    const std::string shellLabel = shellItemLabel(project.targetOs);
    std::cout << (shellLabel.empty() ? "Shell Items:" : shellLabel) << " " << statistics.shellItems << "\n"
              << "Install Target Space Required: " << statistics.DiskSpaceKb << " kb\n"
              << "Project Size: " << statistics.projectSize << "\n";
}

bool statsCommand(Workspace& workspace, const std::vector<std::string>& args) {
    CLI::App app("Gathers the current project's file statistics", "stats");
    if (auto done = parseArguments(app, args)) return *done;
    const auto statistics = gatherStatistics(workspace);
    // No statistics ends the command as a failure without printing anything here.
    if (!statistics) return false;
    printStatistics(*statistics, workspace.project());
    return true;
}

bool buildScriptsCommand(Workspace& workspace, const std::vector<std::string>& args) {
    CLI::App app("Writes INSTALL.ISC and DISKBLDR.ISC for the current project", "build-scripts");
    if (auto done = parseArguments(app, args)) return *done;
    // Every outcome other than Failed counts as success.
    return buildScripts(workspace) != BuildOutcome::Failed;
}

bool makeCommand(Workspace& workspace, const std::vector<std::string>& args) {
    CLI::App app("Starts the disk builder on the scripts just built", "make");
    bool filesOnly = false;
    bool wait = false;
    app.add_flag("--installer-files-only", filesOnly, "Only the installer support files, on diskette 1");
    app.add_flag("--wait", wait, "Wait for the disk builder and return its status");
    if (auto done = parseArguments(app, args)) return *done;
    // --installer-files-only chooses the smaller make; --wait is passed to either.
    const MakeOutcome outcome = filesOnly ? makeInstallFilesOnly(workspace, wait) : makeFullDiskSet(workspace, wait);
    if (!outcome.started) return false;
    // Without --wait, success means only that the disk builder was started.
    if (!wait) return true;
    // With --wait, the disk builder's exit status decides the result, and a nonzero status is also
    // reported on stderr.
    if (*outcome.exitStatus != 0)
        std::cerr << "vorn32: PLATTER32.EXE ended with status " << *outcome.exitStatus << "\n";
    return *outcome.exitStatus == 0;
}

}  // namespace

void addBuildCommands(CommandTable& table) {
    table.add("stats", "", "Gather and show the project's file statistics", statsCommand);
    table.add("build-scripts", "", "Write INSTALL.ISC and DISKBLDR.ISC", buildScriptsCommand);
    table.add("make", "[--installer-files-only] [--wait]", "Start PLATTER32 on the scripts", makeCommand);
}

}  // namespace vorn::vorn32
