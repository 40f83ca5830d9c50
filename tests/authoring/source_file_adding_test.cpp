/*
 * Tests adding source files to the workspace's source-file store in three ways: importing every
 * plain file of a directory, choosing and adding a single file, and working in the list window of
 * source files. The fixture writes sized files under home()/src and reads a stored record back by
 * its FNAME key. Interactive tests script the user's replies through answers() before the call.
 * They then check the returned outcome, the stored fields and the dialog transcript.
 */
#include "disks_fixture.h"

#include "authoring/files/source_file_adding.h"
#include "authoring/files/source_file_import.h"
#include "authoring/files/source_file_list.h"
#include "platform/dospath.h"

namespace vorn::authoring::testing {
namespace {

// Builds on DisksTest, which supplies the home folder, the workspace, project selection, scripted
// answers and the transcript.
class SourceFileAddingTest : public DisksTest {
protected:
    // A folder of source files beside the home: each file with its size in bytes.
    fs::path sourceFolder(const std::vector<std::pair<std::string, std::size_t>>& files) {
        const fs::path folder = home() / "src";
        fs::create_directories(folder);
        // Each file is filled with 'x', so its size in bytes is exactly the count given, and a
        // size of 0 makes an empty file.
        for (const auto& [name, size] : files) test_support::writeFile(folder / name, std::string(size, 'x'));
        return folder;
    }
    // Stored FPATH values and the remembered add directory are in DOS form, so tests compare
    // against this string rather than the native path.
    std::string folderDos() const { return platform::dos::toDos(home() / "src"); }
    // The source file named `name`, read into the buffer.
    const store::Record& sourceFile(const std::string& name) {
        store::KeyedFile& files = workspace().sourceFiles();
        store::FileUse use(files);
        // Clearing first leaves FNAME as the only field set when the keyed get looks the record
        // up.
        files.clear();
        files.record().setText(msf::FNAME, name);
        EXPECT_EQ(files.get(msf::BY_FNAME), store::Error::None) << name;
        // The reference is the store's single record buffer, so the next sourceFile call
        // overwrites it. Read each result before asking for another name.
        return files.record();
    }
};

TEST_F(SourceFileAddingTest, ImportAddsPlainFilesWithShortAndLongNamesAndSkipsEmptyOnesSilently) {
    selectProject({.target = "W32"});
    // The three files cover a short name, a long name with spaces and an empty file. 10000 bytes
    // makes the 60% compressed size an exact 6000.
    const fs::path folder = sourceFolder({{"APP.EXE", 10000}, {"Long File Name.txt", 50}, {"EMPTY.DAT", 0}});
    // A subfolder holding a file checks that the import takes only the folder's own files and does
    // not descend.
    fs::create_directories(folder / "SUB");
    test_support::writeFile(folder / "SUB" / "INNER.TXT", "inner");

    ASSERT_TRUE(importDirectory(workspace(), folder.string()));
    // Only two records result: the empty file and the subfolder's file are left out, and the long
    // name is stored under its short form LONGFI~1.TXT.
    EXPECT_EQ(sourceTexts(msf::FNAME), (std::vector<std::string>{"APP.EXE", "LONGFI~1.TXT"}));
    const store::Record& app = sourceFile("APP.EXE");
    EXPECT_EQ(app.text(msf::FPATH), folderDos());
    EXPECT_EQ(app.real(msf::FSIZE), 10000);
    // With fastFile as the fixture leaves it, a W32 .EXE becomes a Shell item with its stem as
    // display text. Its disk size is 10000 × 0.6 = 6000, and its name on disk ends in an
    // underscore.
    EXPECT_EQ(app.text(msf::FTYTPE), "Shell");
    EXPECT_EQ(app.text(msf::PMTEXT), "APP");
    EXPECT_EQ(app.number(msf::DSIZE), 6000);
    EXPECT_EQ(app.text(msf::DNAME), "APP.EX_");
    EXPECT_EQ(app.text(msf::LONGFILENAME), "APP.EXE");
    // The long name survives only in LONGFILENAME, while FNAME holds the short form used as the
    // key.
    EXPECT_EQ(sourceFile("LONGFI~1.TXT").text(msf::LONGFILENAME), "Long File Name.txt");
    // Success says nothing; the window counted the two files.
    EXPECT_FALSE(transcriptHas("Status - Add Directory"));
    EXPECT_TRUE(transcriptHas(R"("dialog":"Adding Directory","item":"count","text":"2")"));
}

TEST_F(SourceFileAddingTest, ImportReportsDuplicatesAndADirectoryWithNothingNew) {
    selectProject({.target = "W32"});
    const fs::path folder = sourceFolder({{"A.TXT", 10}, {"B.TXT", 20}});
    // B.TXT goes in first so that the import below meets exactly one duplicate.
    ASSERT_EQ(authoring::addSourceFile(workspace(), (folder / "B.TXT").string()), AddOutcome::Added);

    // A DOS path with a trailing backslash is accepted. The import returns true even though it
    // skips B.TXT and adds only A.TXT.
    ASSERT_TRUE(importDirectory(workspace(), folderDos() + "\\"));
    EXPECT_TRUE(transcriptHas("Non Duplicate Files In Directory Have Been Added"));
    // The second import adds nothing and still returns true, so only the message tells the two
    // cases apart.
    ASSERT_TRUE(importDirectory(workspace(), folderDos()));
    EXPECT_TRUE(transcriptHas("No New Files In Directory To Add"));
    EXPECT_EQ(sourceTexts(msf::FNAME), (std::vector<std::string>{"A.TXT", "B.TXT"}));
}

TEST_F(SourceFileAddingTest, WithFastFileUntickedAnExeTakesThePlainDefaults) {
    selectProject({.target = "W32"});
    const fs::path folder = sourceFolder({{"APP.EXE", 10000}});
    // With fastFile off, the same .EXE that the import test made a compressed Shell item is stored
    // as a Component copied at full size.
    workspace().fastFile = false;
    ASSERT_EQ(authoring::addSourceFile(workspace(), (folder / "APP.EXE").string()), AddOutcome::Added);
    const store::Record& app = sourceFile("APP.EXE");
    EXPECT_EQ(app.text(msf::FTYTPE), "Component");
    EXPECT_EQ(app.text(msf::FSTATUS), "Copy");
    EXPECT_EQ(app.text(msf::FILEPROMPT), "Yes");
    EXPECT_EQ(app.number(msf::DSIZE), 10000);
}

TEST_F(SourceFileAddingTest, AddFileChoosesRemembersTheDirectoryAndReportsADuplicate) {
    selectProject({.target = "DOS"});
    const fs::path folder = sourceFolder({{"Read Me Now.doc", 2001}, {"ZERO.TXT", 0}});
    const std::string chosen = (folder / "Read Me Now.doc").string();
    // The script cancels the chooser, picks the file, picks it again and confirms the duplicate
    // message with Ok, then picks the empty file.
    answers("cancel\nfile " + chosen + "\nfile " + chosen + "\nOk\nfile " + (folder / "ZERO.TXT").string() + "\n");
    // A cancelled choice adds nothing and leaves no remembered directory.
    EXPECT_FALSE(chooseAndAddFile(workspace()));
    EXPECT_TRUE(workspace().lastAddDirectory.empty());
    EXPECT_TRUE(chooseAndAddFile(workspace()));
    EXPECT_EQ(workspace().lastAddDirectory, folderDos());
    // The chooser must not leave the process in the chosen folder; the current directory is back
    // at home after the add.
    EXPECT_EQ(fs::current_path(), home());
    const store::Record& doc = sourceFile("README~1.DOC");
    EXPECT_EQ(doc.text(msf::LONGFILENAME), "Read Me Now.doc");
    EXPECT_EQ(doc.text(msf::FSTATUS), "Compress");
    // 2001 × 0.6 = 1200.6, kept as 1200, so the fraction is dropped.
    EXPECT_EQ(doc.number(msf::DSIZE), 1200);
    // Unlike APP.EX_ in the W32 import, this DOS record keeps its short name on disk unchanged.
    EXPECT_EQ(doc.text(msf::DNAME), "README~1.DOC");

    EXPECT_FALSE(chooseAndAddFile(workspace()));
    EXPECT_TRUE(transcriptHas(R"("caption":"Status - Add File","text":"Duplicat File Has Not Been Added")"));
    EXPECT_FALSE(chooseAndAddFile(workspace()));  // empty: left out without a word
    EXPECT_EQ(sourceTexts(msf::FNAME), (std::vector<std::string>{"README~1.DOC"}));
    EXPECT_TRUE(transcriptHas(R"("title":"Select File To Add","filter":"Files|*.*")"));
}

TEST_F(SourceFileAddingTest, SelectDirectoryForImportRefusesAnEmptyEntryAndTakesTheChoosersDirectory) {
    selectProject({.target = "W32"});
    const fs::path folder = sourceFolder({{"A.TXT", 10}});
    // The script presses ok with an empty entry and confirms the refusal with Ok. It then opens
    // the chooser with ..., picks the folder and presses ok again.
    answers("press ok\nOk\npress ...\nfile " + folder.string() + "\npress ok\n");
    ASSERT_TRUE(chooseAndImportDirectory(workspace()));
    EXPECT_TRUE(transcriptHas(
        R"("caption":"Select A Directory To Import","text":"Select A Directory With The ... Button OR Select Cancel")"));
    EXPECT_EQ(sourceTexts(msf::FNAME), (std::vector<std::string>{"A.TXT"}));

    answers("press cancel\n");
    EXPECT_FALSE(chooseAndImportDirectory(workspace()));
}

TEST_F(SourceFileAddingTest, ADirectoryTooLongForTheRecordIsRefusedRatherThanCut) {
    selectProject({.target = "W32"});
    fs::path deep = home() / "src";
    while (platform::dos::toDos(deep).size() <= 260) deep /= "a-rather-long-folder-name";
    fs::create_directories(deep);
    test_support::writeFile(deep / "A.TXT", "text");
    // Both the directory import and the single add refuse the long path rather than store a
    // truncated one.
    EXPECT_FALSE(importDirectory(workspace(), deep.string()));
    EXPECT_EQ(authoring::addSourceFile(workspace(), (deep / "A.TXT").string()), AddOutcome::Failed);
    EXPECT_TRUE(sourceTexts(msf::FNAME).empty());
}

TEST_F(SourceFileAddingTest, TheListShowsTheHighlightedRecordInItsPanel) {
    selectProject({.target = "W16"});
    addDiskette(1, "Tools Setup Disk #1");
    addTargetPath(1, "DEFAULT");
    addSourceFile({.name = "B.TXT"});
    // A.EXE gets diskette 1 and destination 1, which exist, so the panel can look up their names.
    // a.exe points at diskette 7, which does not exist.
    addSourceFile({.name = "A.EXE", .disk = 1, .destination = 1, .size = 600});
    addSourceFile({.name = "a.exe", .disk = 7, .destination = 0, .path = "C:\\OTHER"});
    SourceFileList list(workspace());
    ASSERT_EQ(list.rowCount(), 3u);
    EXPECT_EQ(list.rowText(0), "A.EXE | 1 | 1");  // MSF:BY_FNAME compares with letter case
    EXPECT_EQ(list.rowText(1), "B.TXT | 1 | 1");
    EXPECT_EQ(list.rowText(2), "a.exe | 7 | 0");
    // The panel starts on the first row, A.EXE. Its path C:\SRC is the default because only a.exe
    // sets a path.
    SourceFilePanel panel = list.panel();
    EXPECT_EQ(panel.diskLabel, "Tools Setup Disk #1");
    EXPECT_EQ(panel.installTo, "DEFAULT");
    EXPECT_EQ(panel.estimatedSize, "600");
    EXPECT_EQ(panel.shellTextLabel, "PM Group Display Text");
    EXPECT_EQ(panel.path, "C:\\SRC");
    list.highlight(2);
    panel = list.panel();
    EXPECT_EQ(panel.diskLabel, "");  // no diskette 7
    // The label is a static lookup by target name, and it matches what the panel shows for the
    // project's target.
    EXPECT_EQ(SourceFileList::shellTextLabel("DOS"), "Not Applicable");
    EXPECT_EQ(SourceFileList::shellTextLabel("W32"), "Task Bar Display Text");
    EXPECT_EQ(SourceFileList::shellTextLabel("OS2"), "Work Place Shell Display Text");
}

TEST_F(SourceFileAddingTest, DeleteInTheListActsAtOnceAndFastFileIsKeptForTheRun) {
    selectProject({.target = "W32"});
    addSourceFile({.name = "A.TXT"});
    addSourceFile({.name = "B.TXT"});
    // The script highlights B.TXT, deletes it, unticks fastfile and leaves through the main menu.
    answers("set list=B.TXT | 1 | 1\npress delete\nset fastfile=off\npress main menu\n");
    openSourceFileList(workspace());
    EXPECT_EQ(sourceTexts(msf::FNAME), (std::vector<std::string>{"A.TXT"}));
    // The fastfile tick is written back to the workspace, so it still holds after the list window
    // closes.
    EXPECT_FALSE(workspace().fastFile);
    EXPECT_EQ(transcript().find("\"kind\":\"message\""), std::string::npos);  // no confirmation
}

TEST_F(SourceFileAddingTest, TheListNeedsAProject) {
    // No project is selected in this test, so opening the list only shows the refusal.
    openSourceFileList(workspace());
    EXPECT_TRUE(transcriptHas(R"("caption":"OOPS!","text":"You Must Initialize or Select a Project First")"));
}

}  // namespace
}  // namespace vorn::authoring::testing
