// Build Scripts (GENSCRIPTS): the installer script INSTALL.ISC and the disk-builder script
// DISKBLDR.ISC of the current project, written into the home directory after the
// statistics pass and the "Generate Scripts" confirmation.
#pragma once

#include "authoring/current_project.h"
#include "authoring/checks/statistics.h"
#include "ui/form_model.h"
#include "scripts/diskbuilder_script.h"
#include "scripts/installer_script.h"
#include "store/record.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn::authoring {

class Workspace;

// The current project's records as the generator reads them, each list in its key order:
// diskettes by number, destinations by number, source files by disk and name.
struct ProjectRecords {
    std::vector<store::Record> diskettes;
    std::vector<store::Record> destinations;
    std::vector<store::Record> files;
};
ProjectRecords readProjectRecords(Workspace&);

// The clock and calendar of the comment line, taken now.
scripts::GenerationStamp stampNow();

// The disk-builder lines of the target's installer support files ("K:\KIT\KVIW32P.ENG,
// Setup.exe,Copy,1,"), the uninstall launcher included; `homeDos` is the home directory.
std::vector<scripts::DiskComponent> supportComponents(const CurrentProject&, std::string_view homeDos);

// The scripts of a full disk set; `Statistics` are those gathered just before.
scripts::DiskBuilderScript fullDiskBuilderScript(const CurrentProject&, std::string_view homeDos,
                                                 const ProjectRecords&);
scripts::InstallerScript installerScript(const CurrentProject&, const ProjectRecords&, const Statistics&);
scripts::DosInstallerScript dosInstallerScript(const CurrentProject&, const ProjectRecords&, const Statistics&);

// A script to be written into the home directory: its name and its text.
struct ScriptFile {
    std::string_view name;
    std::string text;
    bool sectioned = true;  // read by our readers: 99 characters a line, 20,480 bytes a file
};
// Checks every script against its reader's limits, then writes each through a temporary
// file that replaces the old one; a refusal or a failure is shown and leaves no script
// half-written. True when all were written.
bool writeScripts(Workspace&, const std::vector<ScriptFile>&);

// The "Generate Scripts" confirmation: the project as it will be built and its options.
class GenerateScriptsForm : public ui::FormModel {
public:
    GenerateScriptsForm(const CurrentProject&, const Statistics&);
    bool confirmed() const { return pressed() == "ok"; }
};

enum class BuildOutcome { Built, Cancelled, Failed };

// GENSCRIPTS: statistics, confirmation, both scripts, the completion message.
BuildOutcome buildScripts(Workspace&);

}  // namespace vorn::authoring
