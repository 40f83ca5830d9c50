/*
 * Builds each record-layer message by joining fixed text with the given error, file and label
 * strings, under a caption. Failures go through one helper that gives a warning icon, an OK button
 * and no default answer. Questions go through another that gives a question icon, the caller's
 * buttons and Yes as the default. The texts are joined exactly as written, doubled spaces
 * included, so the wording shown is fixed here.
 */
#include "store/messages.h"

#include <string>

namespace vorn::store::messages {
namespace {

using ui::Answer;
using ui::Buttons;
using ui::Icon;

// Joins the parts in order with no separator, so any spacing must be inside the parts themselves.
std::string join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text += part;
    return text;
}

// The last Message member is the default answer; a failure has none, since it offers only OK.
Message failure(std::string_view caption, std::string text) {
    return Message{std::string(caption), std::move(text), Buttons::Ok, Icon::Warning, std::nullopt};
}

// Every question has Yes as its default answer, whichever buttons it shows.
Message question(std::string_view caption, std::string text, Buttons buttons) {
    return Message{std::string(caption), std::move(text), buttons, Icon::Question, Answer::Yes};
}

}  // namespace

// Example: error "Disk error" and file "PARTS" read "Error: (Disk error) accessing PARTS.  Press
// OK to end this application."
Message invalidFile(std::string_view error, std::string_view file) {
    return failure("Invalid File",
                   join({"Error: (", error, ") accessing ", file, ".  Press OK to end this application."}));
}

// The text begins with the label, as in "MULTSETF key file is invalid.  Do you want to rebuild the
// key?"; splitting it into parts leaves the text unchanged.
Message invalidKey(std::string_view label) {
    return question("Invalid Key", join({label, " key file is invalid.  Do you ", "want to rebuild the key?"}),
                    Buttons::YesNo);
}

Message keyRebuildError(std::string_view error, std::string_view file) {
    return failure("Key Rebuild Error",
                   join({"Error: (", error, ") repairing key for ", file, ".  Press OK to end this application."}));
}

Message fileCreationError(std::string_view error, std::string_view file) {
    return failure("File Creation Error",
                   join({"Error: (", error, ") creating ", file, ".  Press OK to end this application."}));
}

// No space follows "file:", so the file name comes right after the colon.
Message createdFileOpenError(std::string_view error, std::string_view file) {
    return failure("File Creation Error", join({"Error: (", error, ") opening created ", "file:", file,
                                                ".  Press OK to end this application."}));
}

// Unlike the other messages, the file comes before the error, both in the parameters and in the
// text.
Message fileAccessError(std::string_view file, std::string_view error) {
    return failure("File Access Error", join({"File (", file, ") could not be ", "opened.  Error: ", error, "."}));
}

Message fieldContentsError(std::string_view field, std::string_view file) {
    return failure("Field Contents Error",
                   join({"The value for ", field, " must be ", "found in the ", file, " file."}));
}

Message referentialDeleteError(std::string_view label) {
    return failure("Referential Integrity Delete Error",
                   join({"This record is referenced from the file ", label, ".  This record cannot be deleted while",
                         " these references exist."}));
}

// `operation` is used twice: once to name the transaction and once in the closing "transaction
// cancelled" sentence.
Message transactionFramingError(std::string_view error, std::string_view operation, std::string_view label) {
    return failure("Transaction Framing Error",
                   join({"Error: (", error, ") attempting to frame the ", operation, " transaction on ", label, ".  ",
                         operation, " transaction cancelled."}));
}

// The label is set between "from the " and " file.", so a label "PARTS" reads "a record from the
// PARTS file.".
Message recordRetrievalError(std::string_view error, std::string_view label) {
    return failure("Record Retrieval Error", join({"Error: (", error, ") attempting to access a ", "record from the ",
                                                   label, " file.  Returning to ", "previous window."}));
}

Message changedByAnotherStation() {
    return failure("Update Operation Error", "This record was changed by another station.");
}

// The caption and first sentence differ from changedByAnotherStation; the rest tells the user how
// to get their own edits back.
Message recordWasNotUpdated() {
    return failure("Record Was Not Updated",
                   "This record was changed by another station. Those changes will now be "
                   "displayed. Use the Ditto Button or Ctrl+' to recall your changes.");
}

// The label follows "Probable Cause: " directly, so whatever is passed there is shown as the
// cause.
Message updateOperationError(std::string_view error, std::string_view label) {
    return failure("Update Operation Error",
                   join({"An error (", error, ") was experienced",
                         " when attempting to update a record from the file.  Probable Cause: ", label, "."}));
}

Message deleteOperationError(std::string_view error, std::string_view label) {
    return failure("Delete Operation Error",
                   join({"An error (", error, ") was experienced", " when attempting to delete a record from the file",
                         " ", label, "."}));
}

Message recordUpdateErrorChanging() {
    return question("Record Update Error",
                    "An error was experienced changing this record.  Do you want to try to save "
                    "again?",
                    Buttons::YesNoCancel);
}

Message recordUpdateErrorDeleting() {
    return question("Record Update Error",
                    "An error was experienced deleting this record.  Do you want to try to save "
                    "again?",
                    Buttons::YesNoCancel);
}

Message recordInsertError(std::string_view error) {
    return failure("Record Insert Error",
                   join({"An error was experienced during the update of record.  Error: ", error, "."}));
}

// No space separates the colon from `keyName`, so the key's message name follows the colon
// directly.
Message duplicateKeyError(std::string_view keyName) {
    return failure("Duplicate Key Error", join({"Adding this record creates a duplicate entry for the key:", keyName}));
}

Message updateCancelled() {
    return question("Update Cancelled", "Do you want to save the changes to this record?", Buttons::YesNoCancel);
}

}  // namespace vorn::store::messages
