/*
 * Tests the target path list and its Add form. The form locks destination number 1 to the default
 * directory. Renumbering a path carries its source files with it, and a failure on any file leaves
 * every file and path number as it was. A path still referenced by a source file cannot be
 * deleted, and the list refuses to open until a project is selected.
 */
#include "disks_fixture.h"

#include "authoring/disks/target_paths.h"

namespace vorn::authoring::testing {
namespace {

using Mode = NumberedForm::Mode;

// Finds the item with this key and reports whether it is enabled; a key not in the dialog counts
// as disabled.
bool enabled(const ui::Dialog& dialog, const std::string& key) {
    for (const DialogItem& item : dialog.items())
        if (item.key == key) return item.enabled;
    return false;
}

TEST_F(DisksTest, DestinationOneIsAlwaysTheDefaultDirectory) {
    selectProject();
    store::FileUse use(workspace().targetPaths());
    // addNextNumbered returns the number it stored in msp::FDSET; on an empty file that is 1, so
    // the Add form built next opens on destination one.
    ASSERT_EQ(addNextNumbered(workspace().targetPaths(), msp::FDSET_KEY, msp::FDSET), 1);
    TargetPathForm first(workspace(), Mode::Add);
    EXPECT_EQ(first.title(), "Path will be Added");
    EXPECT_EQ(first.text(), "DEFAULT");
    EXPECT_FALSE(enabled(first, "text"));
    // set returns false because the name field of destination one is disabled, so the name stays
    // DEFAULT.
    EXPECT_FALSE(first.set("text", "C:\\OTHER"));
    EXPECT_EQ(first.press("ok"), ui::Dialog::Reaction::Close);

    // With 1 taken, the next number stored is 2, and that destination starts with a blank,
    // editable name.
    ASSERT_EQ(addNextNumbered(workspace().targetPaths(), msp::FDSET_KEY, msp::FDSET), 2);
    TargetPathForm second(workspace(), Mode::Add);
    second.enterText();
    EXPECT_EQ(second.text(), "");
    EXPECT_TRUE(enabled(second, "text"));
    // Taking number 1 instead disables the name and makes it the default directory.
    ASSERT_TRUE(second.set("number", "1"));
    EXPECT_FALSE(enabled(second, "text"));
    EXPECT_EQ(second.text(), "DEFAULT");
    // A number with a non-digit in it is refused by set.
    EXPECT_FALSE(second.set("number", "12x"));
    // Abandoning the second form drops its record, so the list below holds only destination 1.
    second.abandon();

    TargetPathList list(workspace());
    ASSERT_EQ(list.rowCount(), 1u);
    EXPECT_EQ(list.rowText(0), "1 | DEFAULT");
}

TEST_F(DisksTest, CancelOnANewDestinationOneAsksNothing) {
    selectProject();
    TargetPathList list(workspace());
    answers("press Cancel\n");
    // The first destination is cancelled without the Update Cancelled question, and no row is left
    // behind.
    list.add();
    EXPECT_EQ(list.rowCount(), 0u);
    EXPECT_FALSE(transcriptHas("Update Cancelled"));
}

TEST_F(DisksTest, RenumberingATargetPathMovesEveryFileInOneTransaction) {
    selectProject();
    for (int number : {1, 3, 5}) addTargetPath(number);
    addSourceFile({.name = "A.TXT", .destination = 3});
    addSourceFile({.name = "B.TXT", .destination = 5});
    addSourceFile({.name = "C.TXT", .destination = 3});
    addSourceFile({.name = "D.TXT", .destination = 3});
    // Makes the update of D.TXT, the last of the three files on destination 3, fail, so the
    // updates already made to A.TXT and C.TXT must be undone as well.
    failSourceFileUpdates("old.\"MSF:FNAME\" = 'D.TXT'");

    TargetPathList list(workspace());
    // Row 1 of the paths 1, 3 and 5 is destination 3.
    list.highlight(1);
    // The failure is reported and the user gives up saving.
    answers("set MSP:FDSET=7\npress OK\nOk\nNo\n");
    list.change();
    EXPECT_TRUE(transcriptHas("Update Operation Error"));
    EXPECT_TRUE(transcriptHas("An error was experienced changing this record.  Do you want to try to save again?"));
    // Every file keeps its old number, and so does every target path.
    EXPECT_EQ(sourceNumbers(msf::FDSET), (std::vector<std::int64_t>{3, 5, 3, 3}));
    EXPECT_EQ(numbers(workspace().targetPaths(), msp::FDSET), (std::vector<std::int64_t>{1, 3, 5}));
}

TEST_F(DisksTest, RenumberedTargetPathCarriesItsFiles) {
    selectProject();
    for (int number : {1, 3}) addTargetPath(number, number == 1 ? "DEFAULT" : "\\DATA");
    addSourceFile({.name = "A.TXT", .destination = 3});
    addSourceFile({.name = "B.TXT", .destination = 1});
    TargetPathList list(workspace());
    list.highlight(1);
    answers("set MSP:FDSET=7\nset MSP:DESTNAME=\\BIN\npress OK\n");
    list.change();
    // A.TXT moves from 3 to 7 with its path, while B.TXT on destination 1 is left alone.
    EXPECT_EQ(sourceNumbers(msf::FDSET), (std::vector<std::int64_t>{7, 1}));
    EXPECT_EQ(list.rowText(1), "7 | \\BIN");
}

TEST_F(DisksTest, DeletingATargetPathInUseIsRefused) {
    selectProject();
    addTargetPath(1, "DEFAULT");
    addTargetPath(2, "\\DATA");
    addSourceFile({.name = "A.TXT", .destination = 2});
    TargetPathList list(workspace());
    list.highlight(1);
    list.remove();
    EXPECT_TRUE(transcriptHas("This record is referenced from the file MULTSETF."));
    EXPECT_EQ(list.rowCount(), 2u);
    // Destination 1 has no files, so its delete goes through and only path 2 remains.
    list.highlight(0);
    list.remove();
    EXPECT_EQ(list.rowCount(), 1u);
    EXPECT_EQ(list.rowText(0), "2 | \\DATA");
}

TEST_F(DisksTest, TheTargetPathListNeedsAProject) {
    openTargetPathList(workspace());
    EXPECT_TRUE(transcriptHas("You Must Initialize or Select a Project First"));
}

}  // namespace
}  // namespace vorn::authoring::testing
