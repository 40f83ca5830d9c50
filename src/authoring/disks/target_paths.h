// The current project's target paths (destinations): their list and form.
#pragma once

#include "authoring/disks/numbered_records.h"

#include <string_view>

namespace vorn::authoring {

// Destination 1 is always the project's default directory.
inline constexpr std::string_view kDefaultDestination = "DEFAULT";

const NumberedKind& targetPathKind();

// "Path will be Added" / "Path will be Changed". On destination 1 the name field is
// disabled and a blank name becomes "DEFAULT".
class TargetPathForm : public NumberedForm {
public:
    TargetPathForm(Workspace&, Mode);
    // The name field is entered: a blank name of destination 1 becomes "DEFAULT".
    void enterText() override;

protected:
    bool onSet(DialogItem&) override;

private:
    void applyDestinationOne();
};

// "Destination Tree": the target paths in number order. Opened with `selectMode` to pick a
// destination; the picked record is then in workspace.targetPaths().record().
// Needs a selected project.
class TargetPathList : public NumberedList {
public:
    explicit TargetPathList(Workspace&, bool selectMode = false);

protected:
    void runForm(NumberedForm::Mode) override;
};

// The Project menu's target-path list: "OOPS!" without a project, else the list.
void openTargetPathList(Workspace&);

}  // namespace vorn::authoring
