// Diskettes and target paths are the same kind of record: a number that source files refer
// to and a text. Their lists and forms share one model; what sets them apart is a
// NumberedKind.
#pragma once

#include "authoring/records/browse_list.h"
#include "authoring/records/record_form.h"
#include "authoring/records/record_saving.h"
#include "authoring/workspace.h"
#include "store/opening.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn::authoring {

struct NumberedKind {
    store::KeyedFile& (Workspace::*file)();
    int numberField;
    int textField;
    int key;
    int childKey;    // the MULTSETF key that reads the source files by this number
    int childField;  // the MULTSETF field that holds it
    std::string_view duplicateKeyName;
    // The list window.
    std::string_view listTitle;
    std::string_view listTab;
    std::string_view listHelp;
    std::string_view textColumn;
    // The form.
    std::string_view formTab;
    std::string_view formHelp;
    std::string_view addTitle;
    std::string_view changeTitle;
    std::string_view group;
    std::string_view numberLabel;
    std::string_view numberTip;
    std::string_view textLabel;
    int textWidth;
};

// Adds a record with the next free number (the last number + 1, or 1), which becomes the
// record last read. A failing add is tried three times in all, then the user is asked
// whether to retry ("Auto Increment Error"); nothing when the user cancels.
std::optional<std::int64_t> addNextNumbered(store::KeyedFile&, int key, int numberField);

// Deletes the record last read unless source files refer to it (the referential message
// names "MULTSETF"); other failures ask whether to try again. True when deleted.
bool deleteNumbered(Workspace&, const NumberedKind&);

// The form of one record, open while the record is in the file's buffer as last read:
// either pre-added by the list's Add (Cancel deletes it again) or the record to change.
class NumberedForm : public RecordForm {
public:
    enum class Mode { Add, Change };

    NumberedForm(Workspace&, const NumberedKind&, Mode);

    Mode mode() const { return mode_; }
    std::string_view tab() const { return kind_.formTab; }
    std::string_view helpTopic() const { return kind_.formHelp; }
    std::int64_t number() const;
    std::string text() const { return fieldValue(kind_.textField); }

    // The text field is entered: a blank text may take the text the form proposes.
    virtual void enterText() {}
    void enter(std::string_view key) override;

    // OK: a number already in use is refused with the duplicate-key message; a changed
    // number is carried to the source files; DiskSpaceKb becomes 0.
    Reaction ok();
    // Cancel: a changed form asks whether to save; an added record that is not saved is
    // deleted again.
    Reaction cancel();
    // Leaves without saving: an added record is deleted again.
    void abandon();
    bool saved() const { return saved_; }

protected:
    Reaction onPress(const DialogItem&) override;
    // The number takes 1 to 3 digits; a disabled field takes nothing.
    bool onSet(DialogItem&) override;
    Workspace& workspace() { return workspace_; }
    const NumberedKind& kind() const { return kind_; }
    // The file of the record the form edits.
    store::KeyedFile& records() { return (workspace_.*kind_.file)(); }
    std::string numberKey() const { return keyOf(kind_.numberField); }
    std::string textKey() const { return keyOf(kind_.textField); }

private:
    // Puts the record back; a changed number of an existing record is carried to the
    // source files.
    SaveOutcome putBackCascading();

    Workspace& workspace_;
    const NumberedKind& kind_;
    Mode mode_;
    std::int64_t oldNumber_;
    store::Position added_;
    bool saved_ = false;
    bool dropped_ = false;
};

// The list of one kind of numbered record in number order, with Add, Change and Delete,
// and Select when opened to pick a number (from the source-file form).
// Needs a selected project.
class NumberedList : public BrowseList {
public:
    NumberedList(Workspace&, const NumberedKind&, bool selectMode);

    std::string_view tab() const { return kind_.listTab; }
    std::string_view helpTopic() const { return kind_.listHelp; }

    Reaction add();
    Reaction change();
    // Deletes the highlighted record at once, unless source files refer to it.
    Reaction remove();
    // In select mode: closes with the highlighted record in the file's buffer.
    Reaction select();

protected:
    using BrowseList::add;
    Reaction onPress(const DialogItem&) override;
    // Runs the form on the record in the file's buffer.
    virtual void runForm(NumberedForm::Mode) = 0;
    Workspace& workspace() { return workspace_; }

private:
    Workspace& workspace_;
    const NumberedKind& kind_;
    store::FileUse use_;
};

}  // namespace vorn::authoring
