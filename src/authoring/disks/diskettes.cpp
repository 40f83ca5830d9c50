/*
 * Gives the shared numbered-record list and form the diskette file through one NumberedKind.
 * DisketteForm adds only the default label, and DisketteList adds only the choice of which form to
 * run.
 */
#include "authoring/disks/diskettes.h"

#include "ui/ui.h"
#include "store/project_layouts.h"

namespace vorn::authoring {

namespace msd = store::msd;
namespace msf = store::msf;

const NumberedKind& disketteKind() {
    // A function-local static is built once, on the first call. The lists and forms keep a
    // reference to it, so it has to outlive all of them.
    static const NumberedKind kind{
        .file = &Workspace::diskettes,
        .numberField = msd::FDISK,
        .textField = msd::DISKLABEL,
        .key = msd::FDISK_NUM,
        .childKey = msf::BY_DISK,
        .childField = msf::FDISK,
        .duplicateKeyName = "By Disk Number",
        .listTitle = "Distribution Disks",
        .listTab = "Diskettes",
        .listHelp = "Diskettes",
        .textColumn = "Label",
        .formTab = "Disk Labels",
        .formHelp = "Disk Labels",
        .addTitle = "Disk will be Added",
        .changeTitle = "Disk will be Changed",
        .group = "Diskette",
        .numberLabel = "Disk Number:",
        .numberTip = "By Disk Number",
        .textLabel = "Disk label:",
        .textWidth = 48,
    };
    return kind;
}

std::string defaultDisketteLabel(const CurrentProject& project, std::int64_t number) {
    // Any target other than W16 or W32 takes " Install Disk #". Example: description "Demo",
    // number 2, target W32 gives "Demo Setup Disk #2".
    const bool windows = project.targetOs == "W16" || project.targetOs == "W32";
    return project.description + (windows ? " Setup Disk #" : " Install Disk #") + std::to_string(number);
}

DisketteForm::DisketteForm(Workspace& workspace, Mode mode) : NumberedForm(workspace, disketteKind(), mode) {}

void DisketteForm::enterText() {
    // A label with any non-space character is kept. Only an empty or all-space label takes the
    // default.
    if (text().find_first_not_of(' ') != std::string::npos) return;
    setFieldValue(kind().textField, defaultDisketteLabel(workspace().project(), number()));
}

DisketteList::DisketteList(Workspace& workspace, bool selectMode)
    : NumberedList(workspace, disketteKind(), selectMode) {}

void DisketteList::runForm(NumberedForm::Mode mode) {
    // The form opens on the record the list last left in the diskette file's buffer.
    DisketteForm form(workspace(), mode);
    ui::host().run(form);
}

void openDisketteList(Workspace& workspace) {
    if (!workspace.requireProject()) return;
    DisketteList list(workspace);
    ui::host().run(list);
}

}  // namespace vorn::authoring
