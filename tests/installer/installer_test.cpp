/*
 * Unit tests for single installer steps run in-process in a temporary prefix, with FakeUi
 * installed as the dialog host and the desktop conversation recorded into desktop.log. Each test
 * builds an Installation from script lines through the fixture, calls one step such as
 * chooseTarget, transferPass, createGroup, deleteGroup, finishInstallation, removeTree or
 * runUninstallLauncher, then checks files under the resolved C:\APP, the boxes and dialog ids
 * FakeUi kept, and progress lines. Answers and dialog handlers are queued before the step runs,
 * because FakeUi takes them in order and falls back to defaults once they run out.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "fake_ui.h"
#include "installer/closing.h"
#include "installer/dialogs.h"
#include "installer/startup.h"
#include "installer/transfer.h"
#include "installer/uninstall_launcher.h"
#include "platform/diskette_drive.h"
#include "platform/diskette_image.h"
#include "platform/dospath.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "support/environment.h"
#include "support/files.h"
#include "support/temporary_folder.h"
#include "support/text.h"

namespace vorn::installer {
namespace {

namespace dos = platform::dos;
using test_support::readFile;
using test_support::writeFile;
using testing::FakeProgress;
using testing::FakeUi;
using ui::Answer;
using ui::Dialog;

// Unlike InstallationTest, this fixture records the desktop conversation to a log instead of
// turning it off, and keeps no transcript.
class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_ / "disk1");
        env_.set("VORN_PREFIX", (root_ / "prefix").string());
        env_.set("VORN_DESKTOP", "record");
        env_.set("VORN_DESKTOP_LOG", (root_ / "desktop.log").string());
        auto fake = std::make_unique<FakeUi>();
        ui_ = fake.get();
        ui::setUi(std::move(fake));
    }
    void TearDown() override { ui::setUi(nullptr); }

    // An installation of `script` from disk1/ into C:\APP.
    Installation installation(std::initializer_list<std::string_view> body, std::string mode = "Inst") {
        std::vector<std::string_view> lines = {"[Project]",
                                               "PrjName=Demo App",
                                               "DefPath=C:\\APP",
                                               "DiskSpace=1",
                                               "DefShellTitle=Demo Group",
                                               "DoShell=Yes",
                                               "[Diskettes]",
                                               "1=Program Disk 1",
                                               "2=Program Disk 2",
                                               "[Destinations]",
                                               "1=.",
                                               "2=DATA"};
        lines.insert(lines.end(), body);
        lines.push_back("[VORN25]");
        scripts::ScriptError error;
        auto script = scripts::parseInstallerScript(test_support::crlfLines(lines), error);
        EXPECT_TRUE(script) << error.message();
        Installation result;
        // The Enhanced edition handles the Zip, Fin, Rbz and Pat lines; one test switches back to
        // Standard.
        result.edition = Edition::Enhanced;
        result.programPath = "A:\\SETUP.EXE";
        // The trailing backslash lets file names be appended directly, as in the ARC.ZIP caption
        // checked later.
        result.sourceDirectory = dos::toDos(root_ / "disk1") + "\\";
        result.mode = std::move(mode);
        result.targetPath = "C:\\APP";
        result.script = *script;
        settleSystemDirectories(result);
        // Every installation starts with the target and its DATA folder present; a test that needs
        // them absent removes them itself.
        fs::create_directories(target() / "DATA");
        return result;
    }

    fs::path target() const { return dos::resolve("C:\\APP"); }
    fs::path disk(std::string_view name) const { return root_ / "disk1" / name; }

    // Short, so that its folders fit the installer's 65-character paths.
    test_support::TemporaryFolder folder_{"inst"};
    const fs::path root_ = folder_.path();
    test_support::ScopedEnvironment env_;
    FakeUi* ui_ = nullptr;
};

TEST_F(InstallerTest, TargetDialogShowsItsTextsAndChoosesByButton) {
    // A 70-character default path is cut to the 65 characters the path field holds.
    TargetDialog dialog("Demo App", std::string(70, 'x'), 12);
    EXPECT_EQ(dialog.id(), "200");
    EXPECT_EQ(dialog.title(), "Demo App");
    EXPECT_EQ(dialog.value("101").size(), 65u);
    bool sawSpace = false;
    for (const auto& item : dialog.items())
        if (item.key == "202") sawSpace = item.label == "Target Drive Disk Space Required: 12 KB ";
    EXPECT_TRUE(sawSpace);
    // 107 closes the dialog and chooses Uninstall; further down 106 chooses Install and keeps the
    // path typed into 101.
    EXPECT_EQ(dialog.press("107"), Dialog::Reaction::Close);
    EXPECT_EQ(dialog.choice(), TargetDialog::Choice::Uninstall);

    TargetDialog install("Demo App", "C:\\APP", 1);
    install.set("101", "D:\\OTHER");
    EXPECT_EQ(install.press("106"), Dialog::Reaction::Close);
    EXPECT_EQ(install.choice(), TargetDialog::Choice::Install);
    EXPECT_EQ(install.targetPath(), "D:\\OTHER");
}

TEST_F(InstallerTest, MissingParentsAreCreatedLevelByLevel) {
    ASSERT_TRUE(createDirectoryWithParents("C:\\NEW\\SUB\\DIR"));
    EXPECT_TRUE(fs::is_directory(dos::resolve("C:\\NEW\\SUB\\DIR")));
    writeFile(dos::resolve("C:\\FILE"), "x");
    // A file standing where a parent should be makes the creation fail.
    EXPECT_FALSE(createDirectoryWithParents("C:\\FILE\\SUB"));
}

TEST_F(InstallerTest, TargetDialogLoopEndsOnCancelAndOnAMissingUninstallTarget) {
    // With an empty mode and no handler queued, FakeUi presses 2 in the target dialog, which
    // cancels it without any box.
    auto cancelled = installation({"[Components]"}, "");
    auto progress = std::make_unique<FakeProgress>();
    EXPECT_FALSE(chooseTarget(cancelled, *progress));
    EXPECT_TRUE(ui_->messages.empty());

    auto uninstall = installation({"[Components]"}, "U");
    // The command-line path is offered in the dialog, as the handler's check of `shown` confirms.
    uninstall.commandLinePath = "C:\\GONE";
    std::string shown;
    ui_->dialogs.push_back([&](Dialog& dialog) {
        shown = static_cast<TargetDialog&>(dialog).targetPath();
        dialog.press("107");
    });
    // Choosing Uninstall for a path where nothing is installed ends the loop with one box and
    // false.
    EXPECT_FALSE(chooseTarget(uninstall, *progress));
    EXPECT_EQ(shown, "C:\\GONE");
    EXPECT_EQ(ui_->texts(),
              std::vector<std::string>{"Not Installed At The Location Given - Restart and Enter Another Location!"});
}

TEST_F(InstallerTest, InstallCreatesTheTargetAndEveryDestination) {
    auto run = installation({"[Components]"}, "");
    // The target is removed and defPath points two levels deep, so creating the folders must make
    // missing parents.
    fs::remove_all(target());
    run.script.defPath = "C:\\DEEP\\APP";
    // Install is pressed without typing, so the offered path, taken from defPath, is the one
    // installed to.
    ui_->dialogs.push_back([](Dialog& dialog) { dialog.press("106"); });
    FakeProgress progress;
    ASSERT_TRUE(chooseTarget(run, progress));
    EXPECT_EQ(run.mode, "Inst");
    EXPECT_TRUE(fs::is_directory(dos::resolve("C:\\DEEP\\APP\\DATA")));
}

TEST_F(InstallerTest, TransferCarriesOutEachInstruction) {
    // One line of each instruction kind: Yes copies into destination 2, No keeps an existing file,
    // Sho, Del removes the target's file, and Ask asks before overwriting.
    auto run = installation({"[Components]", "NEW.TXT,NEW.TXT,Yes,NUL,2,1,", "KEEP.TXT,KEEP.TXT,No,NUL,1,1,",
                             "SHOWN.EXE,SHOWN.EXE,Sho,NUL,1,1,", "OLD.TXT,OLD.TXT,Del,NUL,1,1,",
                             "SAME.TXT,SAME.TXT,Ask,NUL,1,1,"});
    writeFile(disk("NEW.TXT"), "new");
    writeFile(disk("KEEP.TXT"), "installed");
    writeFile(target() / "KEEP.TXT", "user's");
    writeFile(target() / "OLD.TXT", "old");
    writeFile(disk("SAME.TXT"), "disk");
    writeFile(target() / "SAME.TXT", "kept");
    // Giving the target file the disk file's times makes Ask report the same time date stamp; the
    // queued No keeps the target's content.
    platform::setFileTimes(target() / "SAME.TXT", *platform::fileTimes(disk("SAME.TXT")));
    ui_->answers = {Answer::No};

    FakeProgress progress;
    // A completed pass returns 1; the cancelled passes in later tests return 0.
    EXPECT_EQ(transferPass(run, progress), 1);
    EXPECT_EQ(readFile(target() / "DATA" / "NEW.TXT"), "new");
    EXPECT_EQ(readFile(target() / "KEEP.TXT"), "user's");
    EXPECT_FALSE(fs::exists(target() / "OLD.TXT"));
    EXPECT_EQ(readFile(target() / "SAME.TXT"), "kept");
    EXPECT_EQ(ui_->texts(),
              std::vector<std::string>{"EXISTS! Files Have The Same Time Date Stamp\nOverwrite The Above File?"});
    // The Sho file exists nowhere on the diskette, yet no diskette prompt appears.
    EXPECT_TRUE(ui_->dialogIds.empty()) << "a Sho line never asks for a diskette";
    // After these five lines, progress item 405 ends at 5 and item 409 at 0.
    EXPECT_EQ(progress.lines["405"], "5");
    EXPECT_EQ(progress.lines["409"], "0");
}

TEST_F(InstallerTest, AskNamesWhetherTheInstallationFileIsOlderOrNewer) {
    auto run = installation({"[Components]", "A.TXT,A.TXT,Ask,NUL,1,1,", "B.TXT,B.TXT,Ask,NUL,1,1,"});
    for (const char* name : {"A.TXT", "B.TXT"}) {
        writeFile(disk(name), "disk");
        writeFile(target() / name, "old");
    }
    const auto now = std::chrono::system_clock::now();
    // Only the second time of each pair differs: disk A is an hour behind its target file and disk
    // B an hour ahead, which yields Older for A and Newer for B.
    platform::setFileTimes(disk("A.TXT"), {now, now - std::chrono::hours(1)});
    platform::setFileTimes(target() / "A.TXT", {now, now});
    platform::setFileTimes(disk("B.TXT"), {now, now});
    platform::setFileTimes(target() / "B.TXT", {now, now - std::chrono::hours(1)});
    // No keeps A's old content and Yes overwrites B with the disk's.
    ui_->answers = {Answer::No, Answer::Yes};
    FakeProgress progress;
    EXPECT_EQ(transferPass(run, progress), 1);
    EXPECT_EQ(ui_->texts(),
              (std::vector<std::string>{"EXISTS! Installation File Is Older\nOverwrite The Above File?",
                                        "EXISTS! Installation File Is Newer\nOverwrite The Above File?"}));
    EXPECT_EQ(readFile(target() / "A.TXT"), "old");
    EXPECT_EQ(readFile(target() / "B.TXT"), "disk");
}

TEST_F(InstallerTest, AMissingFileAsksForItsDisketteAndLaterLinesFollowTheNewDirectory) {
    // Both lines name diskette 2, whose files lie in disk2/ and not in the current disk1/.
    auto run = installation({"[Components]", "ONE.TXT,ONE.TXT,Yes,NUL,1,2,", "TWO.TXT,TWO.TXT,Yes,NUL,1,2,"});
    writeFile(root_ / "disk2" / "ONE.TXT", "1");
    writeFile(root_ / "disk2" / "TWO.TXT", "2");
    const std::string second = dos::toDos(root_ / "disk2") + "\\";
    std::string label;
    // The handler reads the diskette label from item 102, types the disk2 folder into 105 and
    // confirms with 1.
    ui_->dialogs.push_back([&](Dialog& dialog) {
        for (const auto& item : dialog.items())
            if (item.key == "102") label = item.label;
        dialog.set("105", second);
        dialog.press("1");
    });
    FakeProgress progress;
    EXPECT_EQ(transferPass(run, progress), 1);
    EXPECT_EQ(ui_->dialogIds, std::vector<std::string>{"300"});
    // The prompt comes with one beep.
    EXPECT_EQ(ui_->beeps, 1);
    EXPECT_EQ(label, "Program Disk 2");
    // The new directory replaces sourceDirectory, so TWO.TXT is found there without a second
    // prompt.
    EXPECT_EQ(run.sourceDirectory, second);
    EXPECT_EQ(readFile(target() / "TWO.TXT"), "2");
}

// The diskette asked for may be an image: one named in the prompt goes into drive A, and a
// prompt answered with drive A shows the image the prefix keeps for the asked label.
TEST_F(InstallerTest, TheDisketteAskedForMayBeAnImage) {
    // ONE.TXT is asked from diskette 2 and TWO.TXT from diskette 1, so the pass prompts for both.
    auto run = installation({"[Components]", "ONE.TXT,ONE.TXT,Yes,NUL,1,2,", "TWO.TXT,TWO.TXT,Yes,NUL,1,1,"});
    auto imageOf = [](const std::string& name, const std::string& text) {
        // Each image is a freshly formatted volume holding one file in its root.
        auto volume = platform::fat12::Volume::format(720, "");
        volume.addFile(platform::fat12::Volume::kRoot, name,
                       std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), {});
        return volume.image();
    };
    std::string problem;
    ASSERT_TRUE(platform::fat12::writeImageFile(root_ / "two.img", imageOf("ONE.TXT", "1"), problem));
    // The image the prefix keeps under the label Program Disk 1 holds TWO.TXT.
    ASSERT_TRUE(
        platform::fat12::writeImageFile(dos::disketteImage("Program Disk 1"), imageOf("TWO.TXT", "2"), problem));
    writeFile(root_ / "notes.txt", "no diskette");
    // The first prompt for diskette 2 is answered with a text file, which is refused with a box
    // and asked again; the second answer is two.img.
    for (const fs::path& answer : {root_ / "notes.txt", root_ / "two.img"})
        ui_->dialogs.push_back([answer](Dialog& dialog) {
            dialog.set("105", dos::toDos(answer));
            dialog.press("1");
        });
    // The prompt for diskette 1 is answered with A:\, which now shows the image kept for that
    // label.
    ui_->dialogs.push_back([](Dialog& dialog) {
        dialog.set("105", "A:\\");
        dialog.press("1");
    });
    FakeProgress progress;
    EXPECT_EQ(transferPass(run, progress), 1);
    EXPECT_EQ(ui_->dialogIds, (std::vector<std::string>{"300", "300", "300"}));
    ASSERT_EQ(ui_->messages.size(), 1u);  // the text file is no image
    EXPECT_EQ(ui_->messages[0].caption, dos::toDos(root_ / "notes.txt"));
    EXPECT_NE(ui_->messages[0].text.find("not a FAT12 diskette image"), std::string::npos);
    // The last answer stays as the source directory.
    EXPECT_EQ(run.sourceDirectory, "A:\\");
    EXPECT_EQ(readFile(target() / "ONE.TXT"), "1");
    EXPECT_EQ(readFile(target() / "TWO.TXT"), "2");
}

TEST_F(InstallerTest, CancellingTheDisketteAsksAndNoRepeatsThePrompt) {
    auto run = installation({"[Components]", "ONE.TXT,ONE.TXT,Yes,NUL,1,2,"});
    ui_->answers = {Answer::No, Answer::Yes};  // the cancel question, twice
    FakeProgress progress;
    // With no handler queued each prompt is cancelled; the first No repeats the prompt, the Yes
    // ends the pass with 0.
    EXPECT_EQ(transferPass(run, progress), 0);
    EXPECT_EQ(ui_->dialogIds, (std::vector<std::string>{"300", "300"}));
    EXPECT_EQ(ui_->texts(),
              (std::vector<std::string>{"Are You Sure You Want To Cancel?", "Are You Sure You Want To Cancel?"}));
}

// Replaces the enhanced steps with ones that only record their calls; rebuild also writes the file
// so that the unzip and delete steps after it find something.
struct RecordingSteps : EnhancedSteps {
    std::vector<std::string> calls;
    TransferResult rebuild(const fs::path& file) override {
        calls.push_back("rebuild " + file.filename().string());
        writeFile(file, "rebuilt");
        return TransferResult::Done;
    }
    TransferResult unzip(const fs::path& archive, const fs::path& directory) override {
        calls.push_back("unzip " + archive.filename().string() + " " + directory.filename().string());
        return TransferResult::Done;
    }
    TransferResult patch(const fs::path& file, const fs::path& patchFile) override {
        calls.push_back("patch " + file.filename().string() + " " + patchFile.filename().string());
        return TransferResult::Done;
    }
};

TEST_F(InstallerTest, EnhancedStepsUnzipPatchAndRebuild) {
    // Zip unpacks an archive, Fin rebuilds BIG.DAT from BIG.001 in destination 2, Rbz rebuilds
    // PACK.ZIP from PACK.001 and unpacks it, and Pat patches the target's PROG.EXE.
    auto run = installation({"[Components]", "ARC.ZIP,ARC.ZIP,Zip,NUL,1,1,", "BIG.DAT,BIG.001,Fin,NUL,2,1,",
                             "PACK.ZIP,PACK.001,Rbz,NUL,1,1,", "PROG.EXE,PROG.KVP,Pat,NUL,1,1,"});
    for (const char* name : {"ARC.ZIP", "BIG.001", "PACK.001", "PROG.KVP"}) writeFile(disk(name), name);
    writeFile(target() / "PROG.EXE", "program");
    RecordingSteps steps;
    run.steps = &steps;
    FakeProgress progress;
    EXPECT_EQ(transferPass(run, progress), 1);
    // The Rbz line calls rebuild first and unzip second, and each unzip goes into the target
    // folder APP.
    EXPECT_EQ(steps.calls, (std::vector<std::string>{"unzip ARC.ZIP APP", "rebuild BIG.DAT", "rebuild PACK.ZIP",
                                                     "unzip PACK.ZIP APP", "patch PROG.EXE PROG.KVP"}));
    // The Fin line also leaves the diskette file copied into DATA.
    EXPECT_EQ(readFile(target() / "DATA" / "BIG.001"), "BIG.001");
    EXPECT_FALSE(fs::exists(target() / "PACK.ZIP")) << "the rebuilt archive is deleted after unzipping";
    EXPECT_FALSE(fs::exists(target() / "ARC.ZIP")) << "a Zip archive is not copied";
}

TEST_F(InstallerTest, PatchingAnAbsentFileOffersRetry) {
    // PROG.EXE is absent from the target, so there is nothing to patch.
    auto run = installation({"[Components]", "PROG.EXE,PROG.KVP,Pat,NUL,1,1,"});
    writeFile(disk("PROG.KVP"), "patch");
    RecordingSteps steps;
    run.steps = &steps;
    // Cancel on the Retry/Cancel box, then Yes to the cancel question, ending the pass with 0.
    ui_->answers = {Answer::Cancel, Answer::Yes};
    FakeProgress progress;
    EXPECT_EQ(transferPass(run, progress), 0);
    ASSERT_EQ(ui_->messages.size(), 2u);
    EXPECT_EQ(ui_->messages[0].text, "Cannot Create Destination File!");
    EXPECT_EQ(ui_->messages[0].buttons, ui::Buttons::RetryCancel);
    // The patch step is never reached for an absent file.
    EXPECT_TRUE(steps.calls.empty());
}

TEST_F(InstallerTest, WithoutTheEnhancedStepsAZipLineIsRefusedByItsExtension) {
    auto run = installation({"[Components]", "ARC.ZIP,ARC.ZIP,Zip,NUL,1,1,"});
    run.edition = Edition::Standard;
    writeFile(disk("ARC.ZIP"), "zip");
    // Ok and No let the line be tried once more; the second Ok and Yes then end the pass.
    ui_->answers = {Answer::Ok, Answer::No, Answer::Ok, Answer::Yes};
    FakeProgress progress;
    EXPECT_EQ(transferPass(run, progress), 0);
    EXPECT_EQ(ui_->texts(),
              (std::vector<std::string>{
                  "Error In File Extension\nContact Technical Support", "Are You Sure You Want To Cancel?",
                  "Error In File Extension\nContact Technical Support", "Are You Sure You Want To Cancel?"}));
    // The error box's caption is the diskette path of the refused file.
    EXPECT_EQ(ui_->messages[0].caption, run.sourceDirectory + "ARC.ZIP");
}

TEST_F(InstallerTest, UninstallDeletesTargetFilesSilentlyAndAsksForSystemFiles) {
    // The Sho line's file in the target is deleted without asking; the two DLL lines refer to
    // files in C:\WINDOWS\SYSTEM32 and each asks first.
    auto run = installation({"[Components]", "APP.EXE,APP.EXE,Sho,NUL,1,1,", "KEEP.DLL,KEEP.DLL,Yes,DLL,1,1,",
                             "GONE.DLL,GONE.DLL,Yes,DLL,1,1,"},
                            "Unst");
    writeFile(target() / "APP.EXE", "app");
    writeFile(dos::resolve("C:\\WINDOWS\\SYSTEM32\\KEEP.DLL"), "k");
    writeFile(dos::resolve("C:\\WINDOWS\\SYSTEM32\\GONE.DLL"), "g");
    // No keeps KEEP.DLL and Yes deletes GONE.DLL, one answer per system file.
    ui_->answers = {Answer::No, Answer::Yes};
    FakeProgress progress;
    EXPECT_EQ(transferPass(run, progress), 1);
    EXPECT_FALSE(fs::exists(target() / "APP.EXE"));
    EXPECT_TRUE(fs::exists(dos::resolve("C:\\WINDOWS\\SYSTEM32\\KEEP.DLL")));
    EXPECT_FALSE(fs::exists(dos::resolve("C:\\WINDOWS\\SYSTEM32\\GONE.DLL")));
    ASSERT_EQ(ui_->messages.size(), 2u);
    EXPECT_EQ(ui_->messages[0].caption, "C:\\WINDOWS\\SYSTEM32\\KEEP.DLL");
    EXPECT_EQ(ui_->messages[0].text, "Is a System File - May Be Required Elsewhere DELETE ANYWAY ?");
}

TEST_F(InstallerTest, GroupItemsAndTheUninstallRegistration) {
    auto run =
        installation({"[Components]", "UNSETW32.EXE,UNSETW32,Yes,NUL,1,1,", "VIEWER.EXE,VIEWER.EXE,Yes,NUL,2,1,",
                      "[Shell Items]", "UNSETW32.EXE,Remove Demo,", "VIEWER.EXE,Viewer,", "VIEWER.EXE -r,Viewer Raw,"});
    writeFile(target() / "UNSETW32.EXE", "u");
    writeFile(target() / "DATA" / "VIEWER.EXE", "v");
    createGroup(run);
    EXPECT_EQ(readFile(root_ / "desktop.log"),
              "connect\n"
              "execute [CreateGroup(Demo Group,1)][ShowGroup(Demo Group,1,1)]\n"
              "execute [ShowGroup(Demo Group,1,1)]\n"
              "execute [DeleteItem(Remove Demo)]\n"
              "execute [AddItem(C:\\APP\\UNSETW32.EXE A:\\SETUP.EXE,Remove Demo)]\n"
              "execute [DeleteItem(Viewer)]\n"
              "execute [AddItem(C:\\APP\\DATA\\VIEWER.EXE,Viewer)]\n"
              "execute [DeleteItem(Viewer Raw)]\n"
              "execute [ExitProgMan(1)]\n"
              "disconnect\n");
    // The uninstall registration is kept under kUninstallKey in a subkey named for the group
    // title.
    const std::string key = std::string(kUninstallKey) + "\\Demo Group";
    auto registry = platform::Registry::open();
    EXPECT_EQ(registry.getString(key, "DisplayName"), "Remove Demo");
    EXPECT_EQ(registry.getString(key, "UninstallString"), "C:\\APP\\UNSETW32.EXE A:\\SETUP.EXE");

    // Yes to the question deleteGroup asks before removing the group and the registration.
    ui_->answers = {Answer::Yes};
    deleteGroup(run);
    EXPECT_FALSE(platform::Registry::open().keyExists(key));
    EXPECT_NE(readFile(root_ / "desktop.log").find("execute [DeleteGroup(Demo Group)]\nexecute [ExitProgMan(1)]\n"),
              std::string::npos);
}

TEST_F(InstallerTest, ClosingOffersTheReadmeInsteadOfTheSuccessMessage) {
    auto run = installation({"[Components]"});
    run.script.doShell = "No";
    FakeProgress progress;
    // Without a readme in the target the completed pass shows the success message.
    finishInstallation(run, progress, true);
    writeFile(target() / "READW32.TXT", "read me");
    // Once READW32.TXT exists the pass asks about it instead; No declines viewing it.
    ui_->answers = {Answer::No};
    finishInstallation(run, progress, true);
    // An uncompleted pass shows the not-finished box.
    finishInstallation(run, progress, false);
    EXPECT_EQ(ui_->texts(),
              (std::vector<std::string>{" Has Been Successfully Installed ", "Would You Like To View The Readme File?",
                                        "Installation is Not Finished!"}));
    EXPECT_FALSE(fs::exists(root_ / "desktop.log")) << "DoShell=No holds no conversation";
}

TEST_F(InstallerTest, RemoveTreeTakesReadOnlyFilesAndStopsAtLinks) {
    writeFile(target() / "SUB" / "RO.TXT", "x");
    // The read-only flag does not stop its file from being removed.
    platform::setReadOnly(target() / "SUB" / "RO.TXT", true);
    writeFile(root_ / "outside" / "KEEP.TXT", "keep");
    // A link inside the target leads to a folder outside it; removeTree removes the target without
    // following the link into that folder.
    fs::create_directory_symlink(root_ / "outside", target() / "LINK");
    removeTree("C:\\APP");
    EXPECT_FALSE(fs::exists(target()));
    EXPECT_TRUE(fs::exists(root_ / "outside" / "KEEP.TXT"));
}

TEST_F(InstallerTest, LauncherWantsExactlyOneArgumentAndAnAvailableInstaller) {
    // No argument, like two arguments below, ends with a box and status 0.
    EXPECT_EQ(runUninstallLauncher({}), 0);
    EXPECT_EQ(runUninstallLauncher({"A:\\SETUP.EXE", "C:\\APP"}), 0);
    ui_->answers = {Answer::Ok};
    // A missing installer ends with 0 as well; its box asks to restart once the application is
    // available.
    EXPECT_EQ(runUninstallLauncher({"C:\\MISSING\\SETUP.EXE"}), 0);
    // Two boxes come from the wrong argument counts, two from the missing installer; the third box
    // is not checked here.
    ASSERT_EQ(ui_->messages.size(), 4u);
    EXPECT_EQ(ui_->messages[0].caption, "Cannot Find Uninstaller!");
    EXPECT_EQ(ui_->messages[1].caption, "Cannot Find Uninstaller!");
    EXPECT_EQ(ui_->messages[3].text, "The Above Application Is Not Available\nRestart When It Is Avaiable!");
}

}  // namespace
}  // namespace vorn::installer
