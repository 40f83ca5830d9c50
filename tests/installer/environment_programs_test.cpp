// The author's environment programs of the closing steps: ENVMCW32.EXE in the target path
// after an installation, ENVMDW32.EXE in the source directory after an uninstallation.
#include <chrono>
#include <thread>

#include "installation_fixture.h"
#include "installer/closing.h"
#include "support/files.h"

namespace vorn::installer {
namespace {

namespace dos = platform::dos;
using test_support::readFile;
using test_support::writeFile;

// A program that writes what it found into `report`: its arguments, one a line, and then
// whether `watched` was still there.
void writeReportingProgram(const fs::path& program, const fs::path& report, const fs::path& watched) {
    // The shell line prints each argument on its own line, then "present" or "gone" depending on
    // whether `watched` exists when the program runs, and sends all of it into `report`; both
    // paths are single-quoted so blanks inside them stay whole.
    writeFile(program, "#!/bin/sh\n{ printf '%s\\n' \"$@\"; if [ -e '" + watched.string() +
                           "' ]; then echo present; else echo gone; fi; } > '" + report.string() + "'\n");
    // Without the execute bits the installer could not start the script; owner_all plus group read
    // and execute are set together.
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// The program runs detached: its report is waited for.
std::string awaitReport(const fs::path& report) {
    // Polls at most 200 times, 25 ms apart, about five seconds in all, because the program is
    // started detached and may not have written its report yet.
    for (int tries = 0; tries < 200; ++tries) {
        const std::string text = readFile(report);
        // A report counts only once its last word is there, so a file that so far holds only the
        // argument lines keeps the loop waiting.
        if (text.find("present") != std::string::npos || text.find("gone") != std::string::npos) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // A readable value that makes the EXPECT_EQ fail instead of the test waiting forever.
    return "no report";
}

class EnvironmentProgramsTest : public testing::InstallationTest {
protected:
    // DoShell=No, so the closing steps hold no desktop conversation and only the started program
    // and the message boxes remain to check.
    Installation run() { return installation({"DoShell=No"}); }
    fs::path target() const { return dos::resolve("C:\\APP"); }
    // The host folder behind the fixture's sourceDirectory, which names the same disk1 folder in
    // DOS form with a trailing backslash.
    fs::path source() const { return root_ / "disk1"; }
};

// One row of the table: which pass runs, whether it completed, which program file is placed in
// which folder, and whether the transcript must show it started.
struct ClosingCase {
    const char* name;
    bool installing;
    bool completed;
    const char* program;
    bool inTarget;  // else in the source directory
    bool started;
};

TEST_F(EnvironmentProgramsTest, EachIsStartedFromItsOwnFolderAfterACompletedPassOnly) {
    // Only two rows expect a start: each program in its own folder after a completed pass of its
    // own kind; a wrong folder, a cancelled pass or the other pass's program must start nothing.
    const ClosingCase cases[] = {
        {"installed", true, true, "ENVMCW32.EXE", true, true},
        {"installed, program on the diskette", true, true, "ENVMCW32.EXE", false, false},
        {"installation cancelled", true, false, "ENVMCW32.EXE", true, false},
        {"installed, removal program only", true, true, "ENVMDW32.EXE", true, false},
        {"uninstalled", false, true, "ENVMDW32.EXE", false, true},
        {"uninstalled, program in the target", false, true, "ENVMDW32.EXE", true, false},
        {"uninstallation cancelled", false, false, "ENVMDW32.EXE", false, false},
        {"uninstalled, installation program only", false, true, "ENVMCW32.EXE", false, false},
    };
    for (const ClosingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the transcript makes started() see only the current row's starts.
        fs::remove(root_ / "transcript.jsonl");
        // The target is emptied and recreated so that a program left by one row cannot be found by
        // the next.
        fs::remove_all(target());
        fs::create_directories(target());
        const fs::path program = (c.inTarget ? target() : source()) / c.program;
        writeFile(program, "");  // present, never run: these checks only read the transcript
        auto installation = run();
        testing::FakeProgress progress;
        if (c.installing) {
            finishInstallation(installation, progress, c.completed);
        } else {
            installation.mode = "Unst";
            // The uninstall pass asks whether to delete the directory structure; this row answers
            // No.
            ui_->answers = {ui::Answer::No};  // keep the directory structure
            finishUninstallation(installation, progress, c.completed);
        }
        // Removed again so that the next row finds the program only in the folder it places it in.
        fs::remove(program);

        std::vector<std::string> expected;
        // The installation program is started from the target with the source directory as its
        // argument, trailing backslash included.
        if (c.started && c.installing) expected = {"C:\\APP\\ENVMCW32.EXE " + installation.sourceDirectory};
        // sourceDirectory already ends in a backslash, so the program name follows it directly;
        // the argument is the target path.
        if (c.started && !c.installing) expected = {installation.sourceDirectory + "ENVMDW32.EXE C:\\APP"};
        EXPECT_EQ(started(), expected);
    }
}

TEST_F(EnvironmentProgramsTest, TheInstallationProgramRunsWithTheSourceDirectory) {
    const fs::path report = root_ / "report.txt";
    // Watching the target: after an installation the program must run while the installed folder
    // still exists.
    writeReportingProgram(target() / "ENVMCW32.EXE", report, target());
    auto installation = run();
    testing::FakeProgress progress;
    finishInstallation(installation, progress, true);
    EXPECT_EQ(awaitReport(report), installation.sourceDirectory + "\npresent\n");
    // The success box is the only message, so starting the program adds no box of its own.
    EXPECT_EQ(ui_->texts(), std::vector<std::string>{" Has Been Successfully Installed "});
}

TEST_F(EnvironmentProgramsTest, TheRemovalProgramRunsWithTheTargetPathAfterTheTreeIsGone) {
    const fs::path report = root_ / "report.txt";
    // The removal program sits in the source folder and watches the target, which must be gone by
    // the time it runs.
    writeReportingProgram(source() / "ENVMDW32.EXE", report, target());
    // A file inside the target gives the tree removal something to delete.
    writeFile(target() / "DATA" / "FILE.TXT", "installed");
    auto installation = run();
    installation.mode = "Unst";
    ui_->answers = {ui::Answer::Yes};  // delete the directory structure
    testing::FakeProgress progress;
    finishUninstallation(installation, progress, true);
    // The argument is the target path without a trailing backslash, and the tree was already
    // removed when the program looked.
    EXPECT_EQ(awaitReport(report), "C:\\APP\ngone\n");
    // The directory question is the only box; no success message follows an uninstallation here.
    EXPECT_EQ(ui_->texts(), std::vector<std::string>{"Delete Directory Structure?"});
}

// A blank in a path does not cut it: the program is found and its argument comes whole.
TEST_F(EnvironmentProgramsTest, PathsWithBlanksStayWhole) {
    const fs::path blanked = dos::resolve("C:\\MY APPS\\TOOL");
    const fs::path report = root_ / "report.txt";
    writeReportingProgram(blanked / "ENVMCW32.EXE", report, blanked);
    auto installation = run();
    // Both paths are replaced after run() so that the program is looked up under the path with
    // blanks.
    installation.targetPath = "C:\\MY APPS\\TOOL";
    installation.sourceDirectory = "D:\\MY SETUP\\";
    testing::FakeProgress progress;
    finishInstallation(installation, progress, true);
    // The whole source directory, blank and trailing backslash included, arrives as a single
    // argument line.
    EXPECT_EQ(awaitReport(report), "D:\\MY SETUP\\\npresent\n");
    // This folder lies outside the target, so the test removes it itself.
    fs::remove_all(blanked);
}

}  // namespace
}  // namespace vorn::installer
