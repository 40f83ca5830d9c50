/*
 * Drives the diskette list and form through scripted dialog replies and checks the diskette and
 * source-file records they leave behind. Each test makes project ALPHA current and seeds diskettes
 * or source files straight into the store through the fixture. It then queues replies with
 * answers() and calls a list action (add, change, remove, or a picker run), whose dialogs use
 * those replies in order. Outcomes are read back by walking the keyed files in key order or by
 * searching the transcript of what the dialogs showed.
 */
#include "disks_fixture.h"

#include "authoring/disks/diskettes.h"
#include "store/transaction.h"

namespace vorn::authoring::testing {
namespace {

using Mode = NumberedForm::Mode;

// The next number is one above the highest in the file, not the first gap. The empty file gives 1,
// a hand-made 4 follows, and the second add gets 5 rather than 2.
TEST_F(DisksTest, NewDiskettesTakeTheNumberAfterTheLast) {
    selectProject();
    DisketteList list(workspace());
    // Queued before each add, because add opens the form and the form takes its button press from
    // this script.
    answers("press OK\n");
    list.add();
    addDiskette(4);
    answers("press OK\n");
    list.add();
    EXPECT_EQ(numbers(workspace().diskettes(), msd::FDISK), (std::vector<std::int64_t>{1, 4, 5}));
    EXPECT_EQ(list.rowCount(), 3u);
}

TEST_F(DisksTest, AutoNumberingAsksToRetryAfterThreeFailedAttempts) {
    selectProject();
    addDiskette(1);
    store::KeyedFile& diskettes = workspace().diskettes();
    store::FileUse use(diskettes);
    // A 1 ms busy timeout makes each numbering attempt against the held file fail at once instead
    // of waiting.
    diskettes.setBusyTimeout(std::chrono::milliseconds(1));
    // Another station holds the file for writing while the numbering tries.
    store::KeyedFile station2(store::multsetdLayout(), diskettes.path());
    ASSERT_EQ(station2.open(), store::Error::None);
    store::Transaction holding;
    ASSERT_EQ(holding.begin({&station2}), store::Error::None);
    station2.clear();
    station2.record().setNumber(msd::FDISK, 9);
    ASSERT_EQ(station2.add(), store::Error::None);

    // Retry answers the first question and Cancel the second, so exactly two retry questions
    // should appear and the numbering gives up without a number.
    answers("Retry\nCancel\n");
    EXPECT_FALSE(addNextNumbered(diskettes, msd::FDISK_NUM, msd::FDISK));
    const std::string text = transcript();
    std::size_t questions = 0;
    // Restarting the search one past each hit counts every occurrence, not just the first.
    for (std::size_t at = text.find("Auto Increment Error"); at != std::string::npos;
         at = text.find("Auto Increment Error", at + 1))
        ++questions;
    EXPECT_EQ(questions, 2u);
    EXPECT_TRUE(transcriptHas("Attempts to automatically number this record have failed.  Error: "));

    // Rolling back frees the file and discards the station's 9. With no question queued, the next
    // number after 1 is 2.
    holding.rollback();
    answers("");
    EXPECT_EQ(addNextNumbered(diskettes, msd::FDISK_NUM, msd::FDISK), 2);
}

TEST_F(DisksTest, EnteringABlankLabelProposesTheProjectsLabel) {
    struct Case {
        std::string target;
        std::string description;
        std::int64_t disk;
        std::string label;
    } cases[] = {
        {"W32", "Tools", 3, "Tools Setup Disk #3"},
        {"W16", "My Program", 2, "My Program Setup Disk #2"},
        {"DOS", "Tools", 3, "Tools Install Disk #3"},
        {"OS2", "Tools", 1, "Tools Install Disk #1"},
    };
    // A label is the project description, then Setup Disk for W32 and W16 or Install Disk for DOS
    // and OS2, then the disk number.
    for (const Case& c : cases) {
        CurrentProject project;
        project.targetOs = c.target;
        project.description = c.description;
        EXPECT_EQ(defaultDisketteLabel(project, c.disk), c.label) << c.target;
    }

    selectProject({.target = "W32", .description = "Tools"});
    addDiskette(1);
    addDiskette(2);
    store::FileUse use(workspace().diskettes());
    // Diskette 3 is added while the file is in use, so the Add form starts on it and its proposed
    // label ends in #3.
    ASSERT_TRUE(addNextNumbered(workspace().diskettes(), msd::FDISK_NUM, msd::FDISK));
    DisketteForm form(workspace(), Mode::Add);
    EXPECT_EQ(form.title(), "Disk will be Added");
    form.enterText();
    EXPECT_EQ(form.text(), "Tools Setup Disk #3");
    form.set("text", "Own label");
    form.enterText();  // a label already there stays
    EXPECT_EQ(form.text(), "Own label");
}

TEST_F(DisksTest, CancelDeletesTheDisketteAddedForTheForm) {
    selectProject();
    DisketteList list(workspace());
    // Add first stores a record for the form to edit, and Cancel deletes it again, so no row
    // remains.
    answers("press Cancel\n");
    list.add();
    EXPECT_EQ(list.rowCount(), 0u);
    // A label typed and then discarded ("Update Cancelled", No) also leaves nothing.
    answers("set MSD:DISKLABEL=Spare\npress Cancel\nNo\n");
    list.add();
    EXPECT_EQ(list.rowCount(), 0u);
    EXPECT_TRUE(transcriptHas("Do you want to save the changes to this record?"));
}

TEST_F(DisksTest, ANumberInUseIsRefusedByDiskNumber) {
    selectProject();
    addDiskette(1, "First");
    addDiskette(2, "Second");
    addSourceFile({.name = "A.TXT", .disk = 2});
    DisketteList list(workspace());
    list.highlight(1);
    // Setting 1 and pressing OK hits the duplicate error and Ok dismisses it. Cancel and No then
    // discard the edit, leaving both diskettes and the file on 2.
    answers("set MSD:FDISK=1\npress OK\nOk\npress Cancel\nNo\n");
    list.change();
    EXPECT_TRUE(transcriptHas("Adding this record creates a duplicate entry for the key:By Disk Number"));
    EXPECT_EQ(numbers(workspace().diskettes(), msd::FDISK), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(sourceNumbers(msf::FDISK), (std::vector<std::int64_t>{2}));

    // After the refusal the form still carries the files from the number it was opened on.
    list.highlight(1);
    // The file moves from 2 to 3, not from 1. This shows that the refused 1 did not replace the
    // number the form was opened on.
    answers("set MSD:FDISK=1\npress OK\nOk\nset MSD:FDISK=3\npress OK\n");
    list.change();
    EXPECT_EQ(numbers(workspace().diskettes(), msd::FDISK), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(sourceNumbers(msf::FDISK), (std::vector<std::int64_t>{3}));
}

TEST_F(DisksTest, OkClearsTheComputedDiskSpace) {
    selectProject();
    addDiskette(1, "First");
    workspace().project().DiskSpaceKb = 42;
    DisketteList list(workspace());
    answers("set MSD:DISKLABEL=Renamed\npress OK\n");
    list.change();
    // Saving a diskette resets the project's computed disk space, here the 42 seeded above.
    EXPECT_EQ(workspace().project().DiskSpaceKb, 0);
    EXPECT_EQ(list.row(0)[1], "Renamed");
}

TEST_F(DisksTest, DeletingADisketteWithFilesIsRefusedUntilTheFilesMove) {
    selectProject();
    addDiskette(1);
    addDiskette(2);
    addSourceFile({.name = "A.TXT", .disk = 2});
    DisketteList list(workspace());
    list.highlight(1);
    // Diskette 2 is still named by A.TXT in MULTSETF, so the delete is refused and both rows stay.
    list.remove();
    EXPECT_TRUE(transcriptHas("Referential Integrity Delete Error"));
    EXPECT_TRUE(transcriptHas("This record is referenced from the file MULTSETF."));
    EXPECT_EQ(list.rowCount(), 2u);

    // Renumbering the file's diskette to 1 by hand, then deleting 2 works without a question.
    {
        store::KeyedFile& files = workspace().sourceFiles();
        store::FileUse use(files);
        // A.TXT is the only source file, so the first record in name order is the one to move.
        files.set(msf::BY_FNAME);
        ASSERT_EQ(files.next(), store::Error::None);
        files.record().setNumber(msf::FDISK, 1);
        ASSERT_EQ(files.putBack(), store::Error::None);
    }
    list.highlight(1);
    // No answers are queued, so this delete has to finish without asking anything.
    list.remove();
    EXPECT_EQ(numbers(workspace().diskettes(), msd::FDISK), (std::vector<std::int64_t>{1}));
}

TEST_F(DisksTest, RenumberingADisketteMovesItsFiles) {
    selectProject();
    addDiskette(1);
    addDiskette(3);
    addSourceFile({.name = "A.TXT", .disk = 3});
    addSourceFile({.name = "B.TXT", .disk = 1});
    addSourceFile({.name = "C.TXT", .disk = 3});
    DisketteList list(workspace());
    list.highlight(1);
    answers("set MSD:FDISK=7\npress OK\n");
    list.change();
    // In name order A, B, C: both files on 3 follow the diskette to 7, and B on diskette 1 is
    // untouched.
    EXPECT_EQ(sourceNumbers(msf::FDISK), (std::vector<std::int64_t>{7, 1, 7}));
    EXPECT_EQ(numbers(workspace().diskettes(), msd::FDISK), (std::vector<std::int64_t>{1, 7}));
}

TEST_F(DisksTest, TheListPicksADisketteInSelectMode) {
    selectProject();
    addDiskette(1, "First");
    addDiskette(2, "Second");
    DisketteList browse(workspace());
    EXPECT_FALSE(browse.items()[0].key.empty());
    // In browse mode the select button is present but disabled.
    for (const DialogItem& item : browse.items()) {
        if (item.key == "select") {
            EXPECT_FALSE(item.enabled);
        }
    }

    DisketteList picker(workspace(), true);
    // The reply picks the row shown as 2 | Second and presses Select. The pick leaves diskette 2
    // in the file's record buffer.
    answers("set list=2 | Second\npress Select\n");
    ui::host().run(picker);
    ASSERT_TRUE(picker.picked());
    EXPECT_EQ(workspace().diskettes().record().number(msd::FDISK), 2);
}

TEST_F(DisksTest, TheListNeedsAProject) {
    // With no project made current, opening the list puts both texts below into the transcript.
    openDisketteList(workspace());
    EXPECT_TRUE(transcriptHas("You Must Initialize or Select a Project First"));
    EXPECT_TRUE(transcriptHas("OOPS!"));
}

}  // namespace
}  // namespace vorn::authoring::testing
