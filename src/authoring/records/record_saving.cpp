/*
 * Writes a form's record buffer to its keyed file and reports each failure with the record layer's
 * messages. addRecord inserts after a duplicate-key check; putBackRecord and deleteRecord change
 * or remove the record last read inside a transaction and loop for as long as the user asks to try
 * again.
 */
#include "authoring/records/record_saving.h"

#include "ui/ui.h"
#include "store/messages.h"
#include "store/transaction.h"

namespace vorn::authoring {

namespace messages = store::messages;
using store::Error;
using ui::Answer;

SaveOutcome addRecord(store::KeyedFile& file) {
    // The key check runs before add, so a duplicate is refused without touching the file; any
    // other check error skips add and falls through to the insert-error message.
    Error error = file.duplicateCheck();
    if (error == Error::DuplicateKey) {
        ui::host().message(messages::duplicateKeyError(file.duplicateKeyName()));
        return SaveOutcome::Stay;
    }
    if (error == Error::None) error = file.add();
    // add can still report a duplicate on its own, and it gets the same message as the check.
    if (error == Error::DuplicateKey) {
        ui::host().message(messages::duplicateKeyError(file.duplicateKeyName()));
        return SaveOutcome::Stay;
    }
    if (error != Error::None) {
        ui::host().message(messages::recordInsertError(store::describe(error)));
        return SaveOutcome::Stay;
    }
    return SaveOutcome::Saved;
}

SaveOutcome putBackRecord(store::KeyedFile& file, bool redisplay) {
    for (;;) {
        // Declared inside the loop, so each Yes answer below begins a fresh transaction.
        store::Transaction transaction;
        Error error = transaction.begin({&file});
        if (error != Error::None) {
            ui::host().message(messages::transactionFramingError(store::describe(error), "Update", file.label()));
            return SaveOutcome::Failed;
        }
        error = file.putBack();
        if (error == Error::None) error = transaction.commit();
        if (error == Error::None) return SaveOutcome::Saved;
        transaction.rollback();
        if (error == Error::ChangedByAnotherStation) {
            ui::host().message(redisplay ? messages::recordWasNotUpdated() : messages::changedByAnotherStation());
            // The record is read again from file.position(0), so the buffer holds the other
            // station's version while the form stays open.
            file.reget(file.position(0));
            return SaveOutcome::Stay;
        }
        if (error == Error::DuplicateKey) {
            ui::host().message(messages::duplicateKeyError(file.duplicateKeyName()));
            return SaveOutcome::Stay;
        }
        ui::host().message(messages::updateOperationError(store::describe(error), file.label()));
        // Yes retries the whole transaction, No closes the form unsaved, and any other answer
        // returns to the form.
        switch (ui::host().message(messages::recordUpdateErrorChanging())) {
            case Answer::Yes: continue;
            case Answer::No: return SaveOutcome::Failed;
            default: return SaveOutcome::Stay;
        }
    }
}

bool deleteRecord(store::KeyedFile& file) {
    for (;;) {
        store::Transaction transaction;
        Error error = transaction.begin({&file});
        if (error != Error::None) {
            ui::host().message(messages::transactionFramingError(store::describe(error), "Delete", file.label()));
            return false;
        }
        error = file.erase();
        if (error == Error::None) error = transaction.commit();
        if (error == Error::None) return true;
        transaction.rollback();
        ui::host().message(messages::deleteOperationError(store::describe(error), file.label()));
        // Only a Yes answer tries the delete again in a new transaction; any other answer gives up
        // with false.
        if (ui::host().message(messages::recordUpdateErrorDeleting()) != Answer::Yes) return false;
    }
}

}  // namespace vorn::authoring
