/*
 * Implements the list and form shared by records that carry a number source files refer to. The
 * list's Add first inserts a record with the next number and only then opens the form on it, so
 * leaving the form unsaved must delete that record again. Saving goes through putBackRenumbering,
 * which carries a changed number to the source files through a ChildLink. Deleting goes through
 * deleteUnlessReferenced. Every file, field, key and text comes from the NumberedKind, which list
 * and form hold by reference.
 */
#include "authoring/disks/numbered_records.h"

#include "authoring/records/record_saving.h"
#include "ui/ui.h"
#include "store/messages.h"
#include "store/project_layouts.h"
#include "store/referential.h"

#include <cctype>

namespace vorn::authoring {

namespace messages = store::messages;
using store::Error;
using ui::Answer;

namespace {

// Adds tried in a row before the user is asked whether to retry.
constexpr int kAddAttempts = 3;
// Both the width of the number field and the most digits isNumberText accepts, so numbers run from
// 0 to 999.
constexpr std::size_t kNumberDigits = 3;

ui::Message autoIncrementError(const std::string& error) {
    return {"Auto Increment Error", "Attempts to automatically number this record have failed.  Error: " + error,
            ui::Buttons::RetryCancel, ui::Icon::Question, Answer::Retry};
}

// Reads the last record by key and adds one numbered one higher, e.g. last 7 gives 8.
// RecordNotFound means an empty file and gives 1. Any other read error is returned without adding
// and leaves number unchanged.
Error addAfterLast(store::KeyedFile& file, int key, int numberField, std::int64_t& number) {
    file.setToEnd(key);
    Error error = file.previous();
    if (error != Error::None && error != Error::RecordNotFound) return error;
    number = error == Error::None ? file.record().number(numberField) + 1 : 1;
    // Clearing keeps the new record from inheriting the text of the last record, which is still in
    // the buffer.
    file.clear();
    file.record().setNumber(numberField, number);
    return file.add();
}

bool isNumberText(std::string_view text) {
    // "12" passes; "", "1234" and "1a" are refused.
    if (text.empty() || text.size() > kNumberDigits) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The source files, the key that reads them by this number, and the field that holds it. Both the
// delete check and the renumbering use it.
store::ChildLink childLink(Workspace& workspace, const NumberedKind& kind) {
    return {workspace.sourceFiles(), kind.childKey, kind.childField};
}

}  // namespace

std::optional<std::int64_t> addNextNumbered(store::KeyedFile& file, int key, int numberField) {
    // Each round makes kAddAttempts tries. The message then shows only the last round's error, and
    // any answer but Retry gives up.
    for (;;) {
        Error error = Error::None;
        for (int attempt = 0; attempt < kAddAttempts; ++attempt) {
            std::int64_t number = 0;
            error = addAfterLast(file, key, numberField, number);
            if (error == Error::None) return number;
        }
        if (ui::host().message(autoIncrementError(store::describe(error))) != Answer::Retry) return std::nullopt;
    }
}

bool deleteNumbered(Workspace& workspace, const NumberedKind& kind) {
    // Works on the record last read into the buffer, which NumberedList::remove reads first.
    store::KeyedFile& file = (workspace.*kind.file)();
    // The source files are taken into use for the whole loop, since the reference check reads them
    // on every try.
    store::FileUse children(workspace.sourceFiles());
    for (;;) {
        Error error = Error::None;
        switch (store::deleteUnlessReferenced(file, kind.numberField, childLink(workspace, kind), error)) {
            case store::DeleteResult::Deleted: return true;
            // A referenced record is left in place and counted as not deleted.
            case store::DeleteResult::Referenced: return false;
            case store::DeleteResult::Failed: break;
        }
        ui::host().message(messages::deleteOperationError(store::describe(error), file.label()));
        // Only Yes tries the delete again; any other answer returns false.
        if (ui::host().message(messages::recordUpdateErrorDeleting()) != Answer::Yes) return false;
    }
}

// Title and caption are the same text, chosen by mode.
NumberedForm::NumberedForm(Workspace& workspace, const NumberedKind& kind, Mode mode)
    : RecordForm(std::string(mode == Mode::Add ? kind.addTitle : kind.changeTitle),
                 std::string(mode == Mode::Add ? kind.addTitle : kind.changeTitle), (workspace.*kind.file)().layout()),
      workspace_(workspace),
      kind_(kind),
      mode_(mode) {
    store::KeyedFile& file = records();
    setPage(std::string(kind.formTab));
    add(ui::labelItem("group", std::string(kind.group)));
    addField(ui::editItem("number", std::string(kind.numberLabel), {}, kNumberDigits), kind.numberField).tip =
        std::string(kind.numberTip);
    addField(ui::editItem("text", std::string(kind.textLabel), {}, kind.textWidth), kind.textField);
    add(ui::defaultButtonItem("ok", "&OK"));
    add(ui::cancelButtonItem("cancel", "&Cancel"));
    addHelpButton("help", "&Help", std::string(kind.formHelp));
    // The form's fields start from the record already in the buffer: pre-added or read by the
    // list.
    load(file.record());
    // The number before any edit. putBackCascading uses it as the number to carry away from.
    oldNumber_ = file.record().number(kind.numberField);
    // Where the record sits, so abandon can read it back before deleting it.
    added_ = file.position(kind.key);
}

void NumberedForm::enter(std::string_view key) {
    if (key == textKey()) enterText();
}

// strtoll gives 0 for empty or non-numeric text.
std::int64_t NumberedForm::number() const { return std::strtoll(fieldValue(kind_.numberField).c_str(), nullptr, 10); }

bool NumberedForm::onSet(DialogItem& changed) {
    // The number field is checked before the enabled test, so only its text decides whether a
    // change is taken.
    if (changed.key == numberKey()) return isNumberText(changed.value);
    if (!changed.enabled) return false;
    return true;
}

ui::Dialog::Reaction NumberedForm::onPress(const DialogItem& button) {
    if (button.key == "ok") return ok();
    if (button.key == "cancel") return cancel();
    return Reaction::Stay;
}

ui::Dialog::Reaction NumberedForm::ok() {
    store::KeyedFile& file = records();
    // The form's values go into the buffer before it is put back.
    store(file.record());
    switch (putBackCascading()) {
        case SaveOutcome::Saved:
            saved_ = true;
            // Every successful save zeroes the project's DiskSpaceKb.
            workspace_.project().DiskSpaceKb = 0;
            return Reaction::Close;
        case SaveOutcome::Stay: return Reaction::Stay;
        // A failed save that the user declines to retry deletes a pre-added record and still
        // closes.
        case SaveOutcome::Failed: abandon(); return Reaction::Close;
    }
    return Reaction::Stay;
}

SaveOutcome NumberedForm::putBackCascading() {
    store::KeyedFile& file = records();
    store::FileUse children(workspace_.sourceFiles());
    // Source files that name the number an added record was given first are not its own.
    const std::int64_t from = mode_ == Mode::Add ? file.record().number(kind_.numberField) : oldNumber_;
    for (;;) {
        // The edited number is already in the buffer; `from` is the number that source files to be
        // carried over hold now.
        Error error = store::putBackRenumbering(file, kind_.numberField, from, childLink(workspace_, kind_));
        switch (error) {
            case Error::None: return SaveOutcome::Saved;
            // The record is read again and the form reloaded. The user's edits give way to the
            // other station's, and oldNumber_ follows so a later save renumbers from the stored
            // value.
            case Error::ChangedByAnotherStation:
                ui::host().message(messages::recordWasNotUpdated());
                file.reget(file.position(kind_.key));
                load(file.record());
                oldNumber_ = file.record().number(kind_.numberField);
                return SaveOutcome::Stay;
            // The form stays open so another number can be entered.
            case Error::DuplicateKey:
                ui::host().message(messages::duplicateKeyError(kind_.duplicateKeyName));
                return SaveOutcome::Stay;
            default: break;
        }
        ui::host().message(messages::updateOperationError(store::describe(error), file.label()));
        // Yes puts back again, No gives up, and any other answer keeps the form open.
        switch (ui::host().message(messages::recordUpdateErrorChanging())) {
            case Answer::Yes: continue;
            case Answer::No: return SaveOutcome::Failed;
            default: return SaveOutcome::Stay;
        }
    }
}

ui::Dialog::Reaction NumberedForm::cancel() {
    // closeAsking gets ok as the save to run when the user chooses to save a changed form.
    Reaction reaction = closeAsking([this] { return ok(); });
    // Closing without a save deletes a pre-added record.
    if (reaction == Reaction::Close && !saved_) abandon();
    return reaction;
}

void NumberedForm::abandon() {
    // Only an added record, never once saved, and at most once.
    if (mode_ != Mode::Add || saved_ || dropped_) return;
    store::KeyedFile& file = records();
    // A record that cannot be read back at added_ is counted as dropped too, so no later call
    // tries it again.
    dropped_ = file.reget(added_) != Error::None || deleteRecord(file);
}

// Two columns, "#" and the kind's text column, ordered by the number field.
NumberedList::NumberedList(Workspace& workspace, const NumberedKind& kind, bool selectMode)
    : BrowseList(std::string(kind.listTitle), std::string(kind.listTitle), (workspace.*kind.file)(), kind.key,
                 {{"#", kind.numberField}, {std::string(kind.textColumn), kind.textField}}, kind.numberField,
                 selectMode),
      workspace_(workspace),
      kind_(kind),
      use_((workspace.*kind.file)()) {
    addEditingButtons();
    addHelpButton("help", "&Help", std::string(kind.listHelp));
    add(ui::cancelButtonItem("main", "&Main menu"));
    // Loads the rows before the list is first shown.
    refresh();
}

ui::Dialog::Reaction NumberedList::onPress(const DialogItem& button) {
    // A double-clicked row picks in select mode and otherwise opens the form.
    if (button.key == "list") return selectMode() ? select() : change();  // a row double-clicked
    if (button.key == "add") return add();
    if (button.key == "change") return change();
    if (button.key == "delete") return remove();
    if (button.key == "select") return select();
    if (button.key == "main") return Reaction::Close;
    return Reaction::Stay;
}

ui::Dialog::Reaction NumberedList::add() {
    // The form opens only when the add succeeded. The list refreshes either way, so a record added
    // and then abandoned vanishes from it.
    if (addNextNumbered(file(), kind_.key, kind_.numberField)) runForm(NumberedForm::Mode::Add);
    refresh();
    return Reaction::Stay;
}

ui::Dialog::Reaction NumberedList::change() {
    // readHighlighted puts the highlighted record into the buffer the form loads from.
    if (readHighlighted()) runForm(NumberedForm::Mode::Change);
    refresh();
    return Reaction::Stay;
}

ui::Dialog::Reaction NumberedList::remove() {
    if (readHighlighted()) deleteNumbered(workspace_, kind_);
    refresh();
    return Reaction::Stay;
}

ui::Dialog::Reaction NumberedList::select() {
    // Select does nothing outside select mode.
    if (!selectMode()) return Reaction::Stay;
    return pick();
}

}  // namespace vorn::authoring
