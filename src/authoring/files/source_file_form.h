// "Source File will be Changed" / "Record will be Added": the form of one MULTSETF record of
// the current project, with the reactions of its radio buttons, the diskette and destination
// look-ups and the check of the disk name on OK. The record is the one in
// workspace.sourceFiles().record(): as last read (Change), or a new one (Add).
#pragma once

#include "authoring/records/record_form.h"
#include "authoring/workspace.h"
#include "store/opening.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorn::authoring {

class SourceFileForm : public RecordForm {
public:
    enum class Mode { Add, Change };

    // Needs a selected project.
    SourceFileForm(Workspace&, Mode);

    Mode mode() const { return mode_; }

    // The codes the record holds: the instruction for the installer (MSF:FILEPROMPT), the
    // disk-builder instruction (MSF:FSTATUS), the type (MSF:FTYTPE), the destination
    // override (MSF:SYSFILE).
    std::string instruction() const;
    std::string builderInstruction() const { return radioChoice("builder"); }
    std::string fileType() const { return radioChoice("type"); }
    std::string destinationOverride() const { return radioChoice("override"); }
    bool longFileNames() const { return isOn("lfn"); }

    // The user's reactions. Each returns false when it was refused with a message (the
    // form then shows what the refusal left).
    // A button of "File Overwrite Instructions" ("Yes", "Ask", "No", "Rbz", "Sho", "Fin",
    // "Del", "Zip", "Pat"); false also for a code without an enabled button.
    bool chooseInstruction(std::string_view code);
    // "Compress", "Copy" or "n\a".
    bool chooseBuilderInstruction(std::string_view code);
    // "Component" or "Shell".
    bool chooseFileType(std::string_view type);
    // "NUL", "TOS" or "DLL".
    bool chooseOverride(std::string_view code);
    bool tickLongFileNames(bool on);
    // "Disk #" or "Destination #" typed and left: the number is looked up, and a number that
    // does not exist opens the list to pick one. False when the pick was cancelled.
    bool enterDisk(std::string_view number);
    bool enterDestination(std::string_view number);

    // OK: the disk name is checked, the record saved and DiskSpaceKb set to 0. Close when
    // saved.
    Reaction ok();
    // Cancel: a changed form asks whether to save first.
    Reaction cancel();
    // Whether OK saved the record.
    bool saved() const { return saved_; }

    // The item the cursor was sent to by the last refusal (empty if none).
    const std::string& focus() const { return focus_; }
    // The label of the shell text for the project's target.
    static std::string_view shellTextLabel(std::string_view targetOs);

protected:
    bool onSet(DialogItem&) override;
    Reaction onPress(const DialogItem&) override;

private:
    void addItems();
    void loadRecord(const store::Record&);
    void applyOpeningRules();
    void showShellText(bool);
    void showUnzippedSize(bool);
    void showPatchName(bool);
    void setRadio(std::string_view group, std::string_view choice);
    // Shows a refusal and sends the cursor to `focus`; the reaction still succeeds as an
    // event of the form (returns true), but the user's choice did not hold.
    bool refuse(std::string_view caption, std::string_view text, std::string focus);
    void setSize(bool compressed);
    bool reactToInstruction(std::string_view code);
    bool reactToBuilderInstruction(std::string_view code);
    bool reactToFileType(std::string_view type);
    bool reactToOverride(std::string_view code);
    bool reactToLongFileNames(bool on);
    bool lookUp(bool disk, std::string_view typed);
    // One user action through set(); false when it was refused.
    bool react(std::string_view key, std::string_view value);
    // A diskette or destination number other than 0 must exist ("Field Contents Error").
    bool numbersFoundInTheirFiles();

    Workspace& workspace_;
    Mode mode_;
    store::FileUse sourceFiles_;
    store::FileUse diskettes_;
    store::FileUse targetPaths_;
    std::string keptInstruction_;  // a code without a button ("Xrb", "Sfx")
    std::string diskLabel_;        // MSF:DISKLABEL
    std::string destinationName_;  // MSF:DESTNAME
    std::string focus_;
    bool refused_ = false;
    bool saved_ = false;
};

// The text of a diskette or target-path record by its number; nothing when there is none.
// The record, if found, is left in the file's buffer.
std::optional<std::string> numberedText(store::KeyedFile&, int key, int numberField, std::int64_t number,
                                        int textField);

// Opens the form on the record in the source-file buffer through the dialog host; whether it
// was saved.
bool editSourceFile(Workspace&, SourceFileForm::Mode);

}  // namespace vorn::authoring
