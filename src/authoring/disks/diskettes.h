// The current project's distribution diskettes: their list and form.
#pragma once

#include "authoring/disks/numbered_records.h"

#include <string>

namespace vorn::authoring {

const NumberedKind& disketteKind();

// The label a blank label field takes when it is entered: the project's description and
// " Install Disk #" (DOS, OS2) or " Setup Disk #" (W16, W32) with the diskette's number.
std::string defaultDisketteLabel(const CurrentProject&, std::int64_t number);

// "Disk will be Added" / "Disk will be Changed".
class DisketteForm : public NumberedForm {
public:
    DisketteForm(Workspace&, Mode);
    // The label field is entered: a blank label takes the default label.
    void enterText() override;
};

// "Distribution Disks": the diskettes in number order. Opened with `selectMode` to pick a
// diskette; the picked record is then in workspace.diskettes().record().
// Needs a selected project.
class DisketteList : public NumberedList {
public:
    explicit DisketteList(Workspace&, bool selectMode = false);

protected:
    void runForm(NumberedForm::Mode) override;
};

// The Project menu's diskette list: "OOPS!" without a project, else the list.
void openDisketteList(Workspace&);

}  // namespace vorn::authoring
