#include "store/messages.h"

#include <gtest/gtest.h>

namespace vorn::store::messages {
namespace {

// The texts as the user reads them, joins and double blanks included.
TEST(RecordMessagesTest, CaptionsAndTextsAreTheProgramsOwn) {
    const struct {
        Message message;
        const char* caption;
        const char* text;
    } cases[] = {
        {invalidFile("E", "F"), "Invalid File", "Error: (E) accessing F.  Press OK to end this application."},
        {invalidKey("prjconf"), "Invalid Key", "prjconf key file is invalid.  Do you want to rebuild the key?"},
        {keyRebuildError("E", "F"), "Key Rebuild Error",
         "Error: (E) repairing key for F.  Press OK to end this application."},
        {fileCreationError("E", "F"), "File Creation Error",
         "Error: (E) creating F.  Press OK to end this application."},
        {createdFileOpenError("E", "F"), "File Creation Error",
         "Error: (E) opening created file:F.  Press OK to end this application."},
        {fileAccessError("F", "E"), "File Access Error", "File (F) could not be opened.  Error: E."},
        {fieldContentsError("PRJ:TLANG", "TGTLANGS"), "Field Contents Error",
         "The value for PRJ:TLANG must be found in the TGTLANGS file."},
        {referentialDeleteError("MULTSETF"), "Referential Integrity Delete Error",
         "This record is referenced from the file MULTSETF.  This record cannot be deleted while "
         "these references exist."},
        {transactionFramingError("E", "Delete", "MULTSETD"), "Transaction Framing Error",
         "Error: (E) attempting to frame the Delete transaction on MULTSETD.  Delete transaction "
         "cancelled."},
        {recordRetrievalError("E", "MULTSETP"), "Record Retrieval Error",
         "Error: (E) attempting to access a record from the MULTSETP file.  Returning to previous "
         "window."},
        {changedByAnotherStation(), "Update Operation Error", "This record was changed by another station."},
        {recordWasNotUpdated(), "Record Was Not Updated",
         "This record was changed by another station. Those changes will now be displayed. Use "
         "the Ditto Button or Ctrl+' to recall your changes."},
        {updateOperationError("E", "prjconf"), "Update Operation Error",
         "An error (E) was experienced when attempting to update a record from the file.  "
         "Probable Cause: prjconf."},
        {deleteOperationError("E", "prjconf"), "Delete Operation Error",
         "An error (E) was experienced when attempting to delete a record from the file prjconf."},
        {recordUpdateErrorChanging(), "Record Update Error",
         "An error was experienced changing this record.  Do you want to try to save again?"},
        {recordUpdateErrorDeleting(), "Record Update Error",
         "An error was experienced deleting this record.  Do you want to try to save again?"},
        {recordInsertError("E"), "Record Insert Error",
         "An error was experienced during the update of record.  Error: E."},
        {duplicateKeyError("prj:uniqprj"), "Duplicate Key Error",
         "Adding this record creates a duplicate entry for the key:prj:uniqprj"},
        {updateCancelled(), "Update Cancelled", "Do you want to save the changes to this record?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.message.caption, c.caption);
        EXPECT_EQ(c.message.text, c.text);
    }
}

}  // namespace
}  // namespace vorn::store::messages
