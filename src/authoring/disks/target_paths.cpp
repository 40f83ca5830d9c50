/*
 * Gives the shared numbered-record list and form the target-path file and adds the destination-1
 * rule. The name of destination 1 is kept at "DEFAULT", and its field is disabled. The form
 * applies the rule once it is built and again whenever the number field takes a change, so moving
 * a record to or from number 1 switches the field.
 */
#include "authoring/disks/target_paths.h"

#include "ui/ui.h"
#include "store/project_layouts.h"

namespace vorn::authoring {

namespace msp = store::msp;
namespace msf = store::msf;

const NumberedKind& targetPathKind() {
    // An empty numberTip gives the number field an empty tip.
    static const NumberedKind kind{
        .file = &Workspace::targetPaths,
        .numberField = msp::FDSET,
        .textField = msp::DESTNAME,
        .key = msp::FDSET_KEY,
        .childKey = msf::BY_DEST,
        .childField = msf::FDSET,
        .duplicateKeyName = "By Destination",
        .listTitle = "Destination Tree",
        .listTab = "Target Paths",
        .listHelp = "Target Paths",
        .textColumn = "Destination",
        .formTab = "TARGET CHOICES",
        .formHelp = "Target Choices",
        .addTitle = "Path will be Added",
        .changeTitle = "Path will be Changed",
        .group = "Path",
        .numberLabel = "Destination Number:",
        .numberTip = "",
        .textLabel = "Destination Name:",
        .textWidth = 28,
    };
    return kind;
}

TargetPathForm::TargetPathForm(Workspace& workspace, Mode mode) : NumberedForm(workspace, targetPathKind(), mode) {
    // A new destination 1 opens as "DEFAULT" without counting as a change.
    store::Record& record = records().record();
    // The buffer itself takes "DEFAULT" and the form reloads from it, so the form counts the value
    // as loaded and not as an edit.
    if (number() == 1 && text().empty()) {
        record.setText(kind().textField, kDefaultDestination);
        load(record);
    }
    applyDestinationOne();
}

bool TargetPathForm::onSet(DialogItem& changed) {
    // A change the base form refuses stops here, and the destination rule is not applied.
    if (!NumberedForm::onSet(changed)) return false;
    if (changed.key == numberKey()) applyDestinationOne();
    return true;
}

void TargetPathForm::enterText() {
    // Number 1 with "" or "   " becomes "DEFAULT"; a blank name of number 2 stays blank.
    if (number() == 1 && text().find_first_not_of(' ') == std::string::npos)
        setFieldValue(kind().textField, kDefaultDestination);
}

void TargetPathForm::applyDestinationOne() {
    // Worked out from the current number each time, so changing 1 to 2 enables the field again.
    enableItem(textKey(), number() != 1);
    enterText();
}

TargetPathList::TargetPathList(Workspace& workspace, bool selectMode)
    : NumberedList(workspace, targetPathKind(), selectMode) {}

void TargetPathList::runForm(NumberedForm::Mode mode) {
    TargetPathForm form(workspace(), mode);
    ui::host().run(form);
}

void openTargetPathList(Workspace& workspace) {
    if (!workspace.requireProject()) return;
    TargetPathList list(workspace);
    ui::host().run(list);
}

}  // namespace vorn::authoring
