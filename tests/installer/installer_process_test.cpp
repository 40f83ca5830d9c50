// The installer as the end user runs it: a copy named SETUP.EXE in a diskette folder beside
// its INSTW32.ISC, installing into a scene's prefix and uninstalling again.
#include <gtest/gtest.h>

#include "patch/make.h"
#include "platform/process.h"
#include "support/scene.h"

namespace vorn::installer {
namespace {

namespace fs = std::filesystem;
using test_support::readFile;
using test_support::Scene;
using test_support::writeFile;

TEST(InstallerProcess, InstallsAProjectFromItsDisketteAndUninstallsIt) {
    Scene scene;
    const fs::path disk = scene.work() / "disk1";
    fs::create_directories(disk);
    // The built binaries come from VORN_BIN_DIR; kviw32p is copied under the SETUP.EXE name the
    // end user runs.
    fs::copy_file(fs::path(VORN_BIN_DIR) / "kviw32p", disk / "SETUP.EXE");
    // On the diskette the file has no extension; the component line installs UNSETW32 as
    // UNSETW32.EXE.
    fs::copy_file(fs::path(VORN_BIN_DIR) / "unsetw32", disk / "UNSETW32");
    writeFile(disk / "NOTES.TXT", "notes\n");
    // UNSETW32 goes to destination 1, the target itself, and NOTES.TXT to destination 2, DOCS; the
    // shell item puts the uninstaller into the group.
    writeFile(disk / "INSTW32.ISC",
              "; TIME: 12:00 DATE: 1/1/97\r\n[Project]\r\nPrjName=Demo App\r\nDefPath=C:\\APP\r\nDiskSpace=1\r\n"
              "DefShellTitle=Demo\r\nDoShell=Yes\r\n[Diskettes]\r\n1=Program Disk 1\r\n[Destinations]\r\n1=.\r\n"
              "2=DOCS\r\n[Components]\r\nUNSETW32.EXE,UNSETW32,Yes,NUL,1,1,\r\nNOTES.TXT,NOTES.TXT,Yes,NUL,2,1,\r\n"
              "[Shell Items]\r\nUNSETW32.EXE,Remove Demo,\r\n[VORN25]\r\n");

    // Scripted answers: press 106 (Install) in the target dialog, then Ok for the success box.
    scene.answers("press 106\nOk\n");
    auto result = scene.run((disk / "SETUP.EXE").string());
    ASSERT_EQ(result.status, 0) << result.errors;
    // C:\APP of the run lies under drive_c in the scene's prefix.
    const fs::path app = scene.prefix() / "drive_c" / "APP";
    EXPECT_EQ(readFile(app / "DOCS" / "NOTES.TXT"), "notes\n");
    EXPECT_TRUE(fs::exists(app / "UNSETW32.EXE"));
    const auto dialogs = scene.events("dialog");
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.front()["id"], "200");
    EXPECT_EQ(dialogs.front()["title"], "Demo App");
    const auto messages = scene.events("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front()["text"], " Has Been Successfully Installed ");
    const std::string log = readFile(scene.desktopLog());
    // The desktop log must show the group created and shown, an item whose command begins with the
    // uninstaller and ends with the installer's SETUP.EXE, and then ExitProgMan.
    EXPECT_NE(log.find("execute [CreateGroup(Demo,1)][ShowGroup(Demo,1,1)]\n"), std::string::npos) << log;
    EXPECT_NE(log.find("execute [AddItem(C:\\APP\\UNSETW32.EXE "), std::string::npos) << log;
    EXPECT_NE(log.find("SETUP.EXE,Remove Demo)]\nexecute [ExitProgMan(1)]\ndisconnect\n"), std::string::npos) << log;

    // Second run: press 107 (Uninstall), then Yes to each of the two questions that follow.
    scene.answers("press 107\nYes\nYes\n");
    // C:\APP is passed on the command line as the installation to remove.
    result = scene.run((disk / "SETUP.EXE").string(), {"C:\\APP"});
    ASSERT_EQ(result.status, 0) << result.errors;
    // The whole application folder is gone, not just its files.
    EXPECT_FALSE(fs::exists(app));
    // Uninstalling also deletes the group created at install time.
    EXPECT_NE(readFile(scene.desktopLog()).find("execute [DeleteGroup(Demo)]\n"), std::string::npos);
}

TEST(InstallerProcess, TheEnhancedInstallerUnzipsAndPatches) {
    Scene scene;
    const fs::path disk = scene.work() / "disk1";
    const fs::path source = scene.work() / "source";
    fs::create_directories(disk);
    fs::create_directories(source / "DATA");
    fs::copy_file(fs::path(VORN_BIN_DIR) / "kviw32p", disk / "SETUP.EXE");
    writeFile(source / "DATA" / "TABLE.TXT", "one two three\n");
    // The host's zip tool builds APP.ZIP holding DATA/TABLE.TXT; the test stops if the command
    // fails.
    ASSERT_EQ(
        std::system(("cd '" + source.string() + "' && zip -q -r '" + (disk / "APP.ZIP").string() + "' DATA").c_str()),
        0);
    // Both files share 5000 leading bytes and differ only at the end, so the patch describes a
    // change on top of shared content.
    writeFile(source / "OLD.DAT", std::string(5000, 'a') + "older");
    writeFile(source / "NEW.DAT", std::string(5000, 'a') + "newer version");
    // The diskette carries the old MAIN.DAT; the Yes line copies it and the Pat line then turns it
    // into NEW.DAT.
    fs::copy_file(source / "OLD.DAT", disk / "MAIN.DAT");
    ASSERT_EQ(patch::makePatch(source / "OLD.DAT", source / "NEW.DAT", disk / "MAIN.KVP"), patch::MakeResult::Created);
    writeFile(disk / "INSTW32.ISC",
              "[Project]\r\nPrjName=Demo App\r\nDefPath=C:\\APP\r\nDiskSpace=1\r\nDoShell=No\r\n"
              "[Diskettes]\r\n1=Program Disk 1\r\n[Destinations]\r\n1=.\r\n[Components]\r\n"
              "APP.ZIP,APP.ZIP,Zip,NUL,1,1,\r\nMAIN.DAT,MAIN.DAT,Yes,NUL,1,1,\r\n"
              "MAIN.DAT,MAIN.KVP,Pat,NUL,1,1,\r\n[VORN25]\r\n");

    scene.answers("press 106\nOk\n");
    const auto result = scene.run((disk / "SETUP.EXE").string());
    ASSERT_EQ(result.status, 0) << result.errors;
    const fs::path app = scene.prefix() / "drive_c" / "APP";
    EXPECT_EQ(readFile(app / "DATA" / "TABLE.TXT"), "one two three\n");
    // The Zip line unpacks the archive into the target without leaving a copy of it there.
    EXPECT_FALSE(fs::exists(app / "APP.ZIP"));
    EXPECT_EQ(readFile(app / "MAIN.DAT"), readFile(source / "NEW.DAT"));
    // No box of any kind may carry the ERROR caption.
    for (const auto& message : scene.events("message")) EXPECT_NE(message["caption"], "ERROR") << message;
}

TEST(InstallerProcess, AMissingScriptEndsWithItsMessage) {
    Scene scene;
    fs::create_directories(scene.work() / "empty");
    // A folder holding only the installer and no script.
    fs::copy_file(fs::path(VORN_BIN_DIR) / "kviw32", scene.work() / "empty" / "SETUP.EXE");
    const auto result = scene.run((scene.work() / "empty" / "SETUP.EXE").string());
    // The run still ends with status 0 after the message.
    EXPECT_EQ(result.status, 0);
    const auto messages = scene.events("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front()["caption"], "VORN2 Win95 and NT4 Setup S");
    EXPECT_EQ(messages.front()["text"], "Cannot Find INSTW95.ISC - Please Check Your Distribution Media!");
}

TEST(InstallerProcess, ASecondInstanceAsksAndNoEndsItWithStatusOne) {
    Scene scene;
    fs::create_directories(scene.work() / "disk");
    const fs::path setup = scene.work() / "disk" / "SETUP.EXE";
    fs::copy_file(fs::path(VORN_BIN_DIR) / "kviw32p", setup);
    // Holding the instance lock on the canonical path of SETUP.EXE makes the run see an instance
    // already running.
    const auto first = platform::InstanceLock::acquire(fs::canonical(setup));
    ASSERT_TRUE(first);
    // Answering No to the question ends the run with status 1.
    scene.answers("No\n");
    EXPECT_EQ(scene.run(setup.string()).status, 1);
    const auto messages = scene.events("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front()["text"], " Is Already Running Attempt To Create Another Instance?");
    EXPECT_EQ(messages.front()["buttons"], "YesNo");
}

TEST(UninstallLauncherProcess, StartsTheInstallerWithItsOwnDirectory) {
    Scene scene;
    fs::create_directories(scene.work() / "disk");
    const fs::path app = scene.prefix() / "drive_c" / "APP";
    fs::create_directories(app);
    fs::copy_file(fs::path(VORN_BIN_DIR) / "unsetw32", app / "UNSETW32.EXE");
    fs::copy_file(fs::path(VORN_BIN_DIR) / "kviw32", scene.work() / "disk" / "SETUP.EXE");
    // Z: followed by the host path, with slashes turned into backslashes below, gives a DOS path
    // to the host's SETUP.EXE.
    const std::string installer = "Z:" + (scene.work() / "disk" / "SETUP.EXE").string();
    std::string dosInstaller = installer;
    for (char& c : dosInstaller)
        if (c == '/') c = '\\';
    scene.answers("Ok\n");
    // The launcher gets the installer's path as its only argument.
    ASSERT_EQ(scene.run((app / "UNSETW32.EXE").string(), {dosInstaller}).status, 0);
    const auto starts = scene.events("start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts.front()["command"], dosInstaller + " C:\\APP\\");
}

}  // namespace
}  // namespace vorn::installer
