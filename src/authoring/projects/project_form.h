// The project form: one project record added, reconfigured, deleted or copied, with the
// target-OS rules that decide which options and installer names the form offers.
#pragma once

#include "authoring/records/record_form.h"
#include "authoring/records/record_saving.h"
#include "authoring/workspace.h"
#include "store/opening.h"

#include <string>
#include <string_view>

namespace vorn::authoring {

// The Project Manager button that opened the form.
enum class ProjectAction { New, Reconfigure, Delete, Copy };

// What one target OS offers in the form.
struct TargetRules {
    std::string_view os;
    bool dos;                    // the six DOS options instead of the Windows ones
    std::string_view installer;  // the installer name the choice sets
    std::string_view disabledInstaller;
};
// The rules of "DOS", "W16", "W32" or "OS2"; null for any other text.
const TargetRules* targetRules(std::string_view os);

// A project name that can stand as the stem of the project's file names: 1 to 8 characters
// a DOS file name allows, without dots or separators.
bool validProjectName(std::string_view name);
// validProjectName, telling the user why a name is refused.
bool checkProjectName(std::string_view name);

class ProjectForm : public RecordForm {
public:
    // The form edits the prjconf record buffer: New clears and prefills it; Reconfigure and
    // Delete expect the project read into it; Copy expects the source project read into it
    // and made current, and takes `copyName` as the new project's name.
    ProjectForm(Workspace&, ProjectAction, std::string copyName = {});

    ProjectAction action() const { return action_; }
    // Whether OK saved the record.
    bool saved() const { return saved_; }

    // A target-OS button chosen; false when the "Reset?" question was answered No and the
    // choice was taken back.
    bool onTargetOs(std::string_view os);
    void onUninstall(bool on);
    void onConfigSys(bool on);
    // The language field left: an unknown code opens the language list to pick one.
    void onLanguageLeft();
    // The code typed without leaving the field: OK checks it.
    void typeLanguage(std::string_view code);
    // A host that reports the cursor entering the language field reports its leaving too:
    // the look-up then waits for the field to be left instead of following every change.
    void enter(std::string_view key) override;
    void leave(std::string_view key) override;
    // Whether a control is shown and enabled, so that the user can change it.
    bool offers(std::string_view key) const;
    Reaction ok();
    Reaction cancel();

protected:
    bool onSet(DialogItem&) override;
    Reaction onPress(const DialogItem&) override;

private:
    void addItems();
    void prefillNew();
    // Shows and enables the options and installer names for `os` without changing values.
    void showForTarget(std::string_view os);
    // The table's row for `os`: values cleared and the installer name set, then shown.
    void applyTarget(const TargetRules&);
    void disableAll();
    bool confirmReset(std::string_view previous);
    bool languageKnown();
    SaveOutcome save();
    void afterSave();
    void copyProjectFiles(std::string_view from, std::string_view to) const;
    void removeProjectFiles(std::string_view name) const;

    Workspace& workspace_;
    store::FileUse projects_;
    store::FileUse languages_;
    ProjectAction action_;
    std::string targetOs_;       // the target the form shows options for
    std::string sourceProject_;  // Copy: the project copied
    bool saved_ = false;
    bool languageLeavingReported_ = false;
};

// Copies one of a project's files byte for byte, replacing the target without following a
// link there: 0 done, 1 the source cannot be opened, 2 the target cannot be created, 3 no
// buffer memory (the copy's result codes).
int copyProjectFile(const fs::path& from, const fs::path& to);

// The Copy Project To dialog: the name of the derived project.
class CopyProjectDialog : public ui::FormModel {
public:
    CopyProjectDialog();
    bool accepted() const { return pressed() == "ok"; }
    std::string newName() const;
};

}  // namespace vorn::authoring
