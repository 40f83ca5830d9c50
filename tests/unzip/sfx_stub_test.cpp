// The stub dialogs as form models: directory choice, List, extract, Cancel, and the
// installer start of the I variants, in both forms.
#include "unzip/sfx_stub.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fake_ui.h"
#include "platform/dospath.h"
#include "unzip_test_support.h"

namespace vorn::unzip::test {
namespace {

using Reaction = ui::Dialog::Reaction;

// Each test gets a fresh temporary folder holding a target directory with a "sub" child and the
// program file X.EXE. In the stub tests that file is the archive alone, with two entries. Message
// boxes raised by the dialogs are read back through ui.boxes.
class StubDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // VORN_PREFIX points inside the temporary folder.
        environment.set("VORN_PREFIX", (dir.path() / "prefix").string());
        fs::create_directories(target);
        // "sub" is the directory that the directory-list tests pick.
        fs::create_directories(target / "sub");
        // One stored and one deflated entry, so result texts report "2 files processed".
        writeFile(archive, buildArchive({storedEntry("A.TXT", "aaa"), deflatedEntry("DOCS/B.TXT", "bbbbbbbbbbbb")}));
    }
    // Choosing a directory in the Win32 form changes the process's working directory (see
    // Win32DirectoryListAndMake), so it is put back after each test.
    void TearDown() override { fs::current_path(startDirectory); }

    RawEntry setupScript() {
        RawEntry e = storedEntry("SETUP.EXE", "#!/bin/sh\ntouch started\n");
        return e;
    }
    static bool appears(const fs::path& p) {
        // Polls up to 100 times at 50 ms, about five seconds in all, because the started installer
        // may write its file after press has returned.
        for (int i = 0; i < 100 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return fs::exists(p);
    }

    // Captured when the fixture is built, before SetUp and before any dialog changes directory.
    fs::path startDirectory = fs::current_path();
    TemporaryFolder dir{"vorn-unzip"};
    ScopedEnvironment environment;
    fs::path target = dir.path() / "target";
    fs::path archive = dir.path() / "X.EXE";
    FakeUi& ui = FakeUi::install();
};

// List keeps the dialog open and fills output with three lines; OK extracts, closes with no stop
// reason, and reports through a box captioned with the program name. The last status line shows
// the last entry in DOS form with backslashes.
TEST_F(StubDialog, Win32ListsAndStaysOpenThenExtractsAndShowsTheResult) {
    SfxStubDialog dialog(StubKind::Unpkw32, archive, "X.EXE", target);
    EXPECT_EQ(dialog.title(), "X.EXE");
    EXPECT_EQ(dialog.press("list"), Reaction::Stay);
    ASSERT_EQ(dialog.output().size(), 3u);
    EXPECT_EQ(dialog.output()[0], "Size:           3 Compressed:           3 Component: A.TXT");
    EXPECT_EQ(dialog.press("ok"), Reaction::Close);
    EXPECT_FALSE(dialog.stop());
    EXPECT_EQ(readBytes(target / "DOCS" / "B.TXT"), bytesOf("bbbbbbbbbbbb"));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, "X.EXE");
    EXPECT_EQ(ui.boxes[0].text, "Extraction Complete 2 files processed");
    EXPECT_EQ(ui.statusLines.back(), " DOCS\\B.TXT ");
}

TEST_F(StubDialog, StubWithoutArchive) {
    // 1024 zero bytes: a program file with no archive bound to it.
    writeFile(archive, std::vector<std::uint8_t>(1024, 0));
    SfxStubDialog dialog(StubKind::Unpkw32, archive, "X.EXE", target);
    dialog.press("list");
    EXPECT_EQ(dialog.output(), std::vector<std::string>{"Not A Bound Zip File"});
    // In the Win32 form the result box after OK has a different text from the listing line.
    dialog.press("ok");
    EXPECT_EQ(ui.boxes.at(0).text, "Nothing Extracted - Bound Zip File Not Present");

    // The OS/2 form shows the listing text in the box on OK.
    SfxStubDialog os2(StubKind::Unpk2, archive, "X", target);
    os2.press("ok");
    EXPECT_EQ(ui.boxes.at(1).text, "Not A Bound Zip File");
}

TEST_F(StubDialog, UnreadableProgramFileStops) {
    SfxStubDialog dialog(StubKind::Unpkw32, dir.path() / "missing", "X.EXE", target);
    // An unreadable program file closes the dialog at the first button and leaves a stop reason.
    EXPECT_EQ(dialog.press("list"), Reaction::Close);
    EXPECT_EQ(dialog.stop(), Stop::ProgramFileUnreadable);
}

TEST_F(StubDialog, ListingCreatesAMissingTarget) {
    fs::path missing = target / "new" / "deeper";
    SfxStubDialog dialog(StubKind::Unpkw32, archive, "X.EXE", missing);
    // Listing creates the missing target chain before reading the archive, but extracts nothing.
    EXPECT_EQ(dialog.press("list"), Reaction::Stay);
    // The target is the directory shown, in capitals; the new parts take that case.
    EXPECT_TRUE(fs::is_directory(target / "NEW" / "DEEPER"));
    EXPECT_EQ(dialog.target(), target / "NEW" / "DEEPER");
    EXPECT_FALSE(fs::exists(target / "NEW" / "DEEPER" / "A.TXT"));
}

TEST_F(StubDialog, CancelAsksAndNoLeavesTheDialogUsable) {
    SfxStubDialog dialog(StubKind::Unpkw32i, archive, "X.EXE", target);
    // Answers are used in order: No to the first Cancel, Yes to the second.
    ui.answers = {ui::Answer::No, ui::Answer::Yes};
    // With No the dialog stays open and still works, as the following List shows.
    EXPECT_EQ(dialog.press("cancel"), Reaction::Stay);
    EXPECT_EQ(ui.boxes[0].text, "Are You Sure You Want To Cancel?");
    EXPECT_EQ(dialog.press("list"), Reaction::Stay);
    EXPECT_EQ(dialog.press("cancel"), Reaction::Close);
    EXPECT_EQ(dialog.stop(), Stop::Cancelled);
}

TEST_F(StubDialog, Win32DirectoryListAndMake) {
    SfxStubDialog dialog(StubKind::Unpkw32, archive, "X.EXE", target);
    // Both helpers look up a dialog item by key and return an empty value when no item matches.
    auto entries = [&] {
        for (const auto& item : dialog.items())
            if (item.key == "dirs") return item.entries;
        return std::vector<std::string>{};
    };
    auto label = [&](const char* key) {
        for (const auto& item : dialog.items())
            if (item.key == key) return item.label;
        return std::string();
    };
    // The parent "[..]" comes first, then subdirectories in brackets.
    EXPECT_EQ(entries().at(0), "[..]");
    EXPECT_EQ(entries().at(1), "[sub]");
    EXPECT_EQ(label("target"), "Target Directory: " + platform::dos::toDos(target));
    // set returns true when the key is accepted; make then creates the typed name under the
    // current target.
    ASSERT_TRUE(dialog.set("newdir", "made"));
    dialog.press("make");
    EXPECT_TRUE(fs::is_directory(target / "made"));
    // "[made]" now takes index 1, ahead of "[sub]".
    EXPECT_EQ(entries().at(1), "[made]");
    // In the Win32 form a selection applies at once: the target, the list and the working
    // directory all change.
    ASSERT_TRUE(dialog.set("dirs", "[sub]"));
    EXPECT_EQ(dialog.target(), target / "sub");
    EXPECT_EQ(entries().back(), "[-z-]");
    EXPECT_EQ(fs::current_path(), target / "sub");
    // OK extracts into the chosen "sub", not the directory the dialog opened with.
    dialog.press("ok");
    EXPECT_TRUE(fs::exists(target / "sub" / "A.TXT"));
}

TEST_F(StubDialog, Os2ChoosesWithEnterAndClosesAtOnce) {
    SfxStubDialog dialog(StubKind::Unpk2, archive, "X", target);
    // In the OS/2 form set only selects an entry; the target stays until press("dirs"), like
    // Enter, applies it.
    ASSERT_TRUE(dialog.set("dirs", "sub"));
    EXPECT_EQ(dialog.target(), target);
    dialog.press("dirs");
    EXPECT_EQ(dialog.target(), target / "sub");
    // A bracketed drive entry moves the target to that drive's root, compared in canonical form.
    ASSERT_TRUE(dialog.set("dirs", "[C:]"));
    dialog.press("dirs");
    EXPECT_EQ(dialog.target(), fs::canonical(*platform::dos::driveRoot('C')));
    // Close leaves at once with no stop reason and no box.
    EXPECT_EQ(dialog.press("close"), Reaction::Close);
    EXPECT_FALSE(dialog.stop());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(StubDialog, InstallerStartsOnlyWhenCheckedAndPresent) {
    // An archive with SETUP.EXE, a shell script that creates "started" in its working directory.
    writeFile(archive, buildArchive({storedEntry("A.TXT", "a"), setupScript()}));
    {
        SfxStubDialog unchecked(StubKind::Unpkw32i, archive, "X.EXE", target);
        // With the run box set to off, extraction ends with the usual result box.
        ASSERT_TRUE(unchecked.set("run", "off"));
        unchecked.press("ok");
        EXPECT_EQ(ui.boxes.at(0).text, "Extraction Complete 2 files processed");
    }
    {
        SfxStubDialog checked(StubKind::Unpkw32i, archive, "X.EXE", target);
        checked.press("ok");
        // The run box is on by default; when it is on and SETUP.EXE is present, the script starts
        // instead of a result box and writes "started" in the target.
        EXPECT_EQ(ui.boxes.size(), 1u) << "no result box when the installer starts";
        EXPECT_TRUE(appears(target / "started"));
    }
    // The previous dialogs are gone at their closing braces, so the archive can be rewritten.
    writeFile(archive, buildArchive({storedEntry("A.TXT", "a")}));
    fs::path other = dir.path() / "other";
    // Without SETUP.EXE the checked default falls back to a result box counting one file, here in
    // a new target "other".
    SfxStubDialog absent(StubKind::Unpkw32i, archive, "X.EXE", other);
    absent.press("ok");
    EXPECT_EQ(ui.boxes.at(1).text, "Extraction Complete 1 files processed");
}

TEST_F(StubDialog, Os2InstallerStub) {
    // The OS/2 installer variant starts an entry named install.exe.
    RawEntry install = setupScript();
    install.name = "install.exe";
    writeFile(archive, buildArchive({install}));
    SfxStubDialog dialog(StubKind::Unpk2i, archive, "X", target);
    dialog.press("ok");
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(appears(target / "started"));
}

TEST(StubNames, ProgramFileAndCaption) {
    // Unpk2 adds ".ZIP" to the program path, while Unpk2i and Unpkw32 read the archive from the
    // path as given.
    EXPECT_EQ(stubArchivePath(StubKind::Unpk2, "/x/SETUP"), "/x/SETUP.ZIP");
    EXPECT_EQ(stubArchivePath(StubKind::Unpk2i, "/x/SETUP.EXE"), "/x/SETUP.EXE");
    EXPECT_EQ(stubArchivePath(StubKind::Unpkw32, "/x/SETUP"), "/x/SETUP");
    // The Win32 name keeps the extension, the OS/2 name drops it.
    EXPECT_EQ(stubProgramName(StubKind::Unpkw32i, "/x/PACK.EXE"), "PACK.EXE");
    EXPECT_EQ(stubProgramName(StubKind::Unpk2, "/x/PACK.EXE"), "PACK");
}

}  // namespace
}  // namespace vorn::unzip::test
