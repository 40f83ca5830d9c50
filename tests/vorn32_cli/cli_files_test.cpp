/*
 * Tests the file commands of the project manager command table: adding single files and whole
 * folders, listing, deleting, and setting a record's fields through its form. run sends arguments
 * straight to projectManagerCommands() without capturing anything, while listed captures stdout
 * around "file list" and returns it. sourceFolder writes three files of 10000, 500 and 0 bytes
 * under home/src. Records that share a name are told apart with --dir, and a refused set must
 * leave the stored fields as they were.
 */
#include "disks_fixture.h"

#include "cli/command_line.h"

namespace vorn::vorn32::testing {

using namespace authoring;
using namespace authoring::testing;
namespace {

class FileCommandsTest : public DisksTest {
protected:
    int run(const std::vector<std::string>& arguments) { return projectManagerCommands().run(workspace(), arguments); }
    // listed also expects the list command itself to succeed.
    std::string listed() {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(run({"file", "list"}), 0);
        return ::testing::internal::GetCapturedStdout();
    }
    fs::path sourceFolder() {
        const fs::path folder = home() / "src";
        fs::create_directories(folder);
        test_support::writeFile(folder / "APP.EXE", std::string(10000, 'x'));
        test_support::writeFile(folder / "DATA.ZIP", std::string(500, 'x'));
        // The empty file is written on purpose: after add-dir it does not appear in the list.
        test_support::writeFile(folder / "EMPTY.TXT", "");
        return folder;
    }
};

TEST_F(FileCommandsTest, AddListAndDeleteFiles) {
    selectProject({.target = "W32", .enhanced = 1});
    const fs::path folder = sourceFolder();
    // --no-fast works for this one command only; the workspace flag stays set, as the next line
    // checks.
    EXPECT_EQ(run({"file", "add", (folder / "APP.EXE").string(), "--no-fast"}), 0);
    EXPECT_TRUE(workspace().fastFile);  // unticked for that command only
    // The executable's type is stored as Component.
    EXPECT_EQ(sourceTexts(msf::FTYTPE), (std::vector<std::string>{"Component"}));
    EXPECT_EQ(run({"file", "add", (folder / "APP.EXE").string()}), 1);  // a duplicate
    EXPECT_EQ(run({"file", "add", (folder / "NONE.EXE").string()}), 1);
    EXPECT_EQ(run({"file", "add-dir", folder.string()}), 0);
    EXPECT_TRUE(transcriptHas("Non Duplicate Files In Directory Have Been Added"));
    EXPECT_EQ(listed(), "APP.EXE | 0 | 0\nDATA.ZIP | 0 | 0\n");
    // The prompt texts run in record order: "Yes" for APP.EXE and "Zip" for DATA.ZIP.
    EXPECT_EQ(sourceTexts(msf::FILEPROMPT), (std::vector<std::string>{"Yes", "Zip"}));

    EXPECT_EQ(run({"file", "delete", "NONE.EXE"}), 1);
    // --dir picks the APP.EXE record whose folder matches.
    EXPECT_EQ(run({"file", "delete", "APP.EXE", "--dir", folder.string()}), 0);
    EXPECT_EQ(run({"file", "delete", "DATA.ZIP"}), 0);
    EXPECT_EQ(listed(), "");
}

TEST_F(FileCommandsTest, SetAppliesItsOptionsThroughTheFormThenOk) {
    selectProject({.target = "W32", .enhanced = 1});
    addDiskette(1, "Tools Setup Disk #1");
    addTargetPath(1, "DEFAULT");
    addSourceFile({.name = "APP.EXE", .disk = 0, .destination = 0});
    // Two records share the name APP.EXE and differ only by path, so a set command without --dir
    // cannot pick one.
    addSourceFile({.name = "APP.EXE", .disk = 0, .destination = 0, .path = "C:\\OTHER"});
    EXPECT_EQ(run({"file", "set", "APP.EXE", "--disk", "1"}), 1);  // which of the two?
    // The --dir value with a trailing backslash matches C:\OTHER, so only the second record
    // changes, as the {0, 1} disk numbers show.
    EXPECT_EQ(run({"file", "set", "APP.EXE", "--dir", "C:\\OTHER\\", "--disk", "1", "--dest", "1", "--instruction",
                   "Rbz", "--unzipped-size", "90000", "--patch-name", "APP.EXE"}),
              0);
    EXPECT_EQ(sourceNumbers(msf::FDISK), (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(sourceTexts(msf::FILEPROMPT), (std::vector<std::string>{"Yes", "Rbz"}));
    // Setting --disk 1 also copies that diskette's label into the record.
    EXPECT_EQ(sourceTexts(msf::DISKLABEL), (std::vector<std::string>{"", "Tools Setup Disk #1"}));
    EXPECT_EQ(sourceNumbers(msf::UNZSIZE), (std::vector<std::int64_t>{0, 90000}));
    EXPECT_EQ(sourceTexts(msf::NAMETOPATCH), (std::vector<std::string>{"", "APP.EXE"}));

    // A refusal ends the command without saving.
    EXPECT_EQ(run({"file", "set", "APP.EXE", "--dir", "C:\\SRC", "--type", "Shell", "--override", "TOS"}), 0);
    // After the Shell type is set, --disk-name is refused and the transcript keeps the message
    // checked next.
    EXPECT_EQ(run({"file", "set", "APP.EXE", "--dir", "C:\\SRC", "--type", "Shell", "--disk-name", "X"}), 1);
    EXPECT_TRUE(transcriptHas("Cannot Designate A System File For Inclusion In Shell"));
    EXPECT_EQ(run({"file", "set", "APP.EXE", "--dir", "C:\\SRC", "--instruction", "Zip", "--lfn", "on"}), 1);
    // The refused Zip/--lfn command changed nothing, and the prompts are still "Yes", "Rbz".
    EXPECT_EQ(sourceTexts(msf::FILEPROMPT), (std::vector<std::string>{"Yes", "Rbz"}));
    // A long disk name is refused unless --lfn on comes with it, as the next command shows.
    EXPECT_EQ(run({"file", "set", "APP.EXE", "--dir", "C:\\SRC", "--disk-name", "A-LONG-NAME.EXE"}), 1);
    EXPECT_EQ(run({"file", "set", "APP.EXE", "--dir", "C:\\SRC", "--disk-name", "A-LONG-NAME.EXE", "--lfn", "on",
                   "--long-name", "A long name.exe"}),
              0);
    // The long name lands on the C:\SRC record, which is first in record order.
    EXPECT_EQ(sourceTexts(msf::LONGFILENAME), (std::vector<std::string>{"A long name.exe", ""}));
    // Options the form does not offer here are refused.
    EXPECT_EQ(run({"file", "set", "APP.EXE", "--dir", "C:\\SRC", "--instruction", "Xrb"}), 1);
    EXPECT_EQ(run({"file", "set", "APP.EXE", "--dir", "C:\\SRC", "--shell-text", "App"}), 1);  // a Component
}

TEST_F(FileCommandsTest, CommandsNeedAProject) {
    // With no project selected, file list is refused and the refusal is written to the transcript.
    EXPECT_EQ(run({"file", "list"}), 1);
    EXPECT_TRUE(transcriptHas("You Must Initialize or Select a Project First"));
}

}  // namespace
}  // namespace vorn::vorn32::testing
