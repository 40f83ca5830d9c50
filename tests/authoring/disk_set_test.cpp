/*
 * Tests the Make commands against a shell script named PLATTER32.EXE in the home directory. The
 * cases cover the order of the project, built-script and disk-builder checks, a start without
 * waiting, the exit status when waiting, and the DISKBLDR.ISC written for installer files only.
 * They also cover a selected build that survives re-selecting the same project. The script writes
 * started.txt so that a start which does not wait can be confirmed by polling.
 */
#include "build_fixture.h"

#include "authoring/generation/disk_set.h"
#include "authoring/generation/script_generation.h"

#include <chrono>
#include <thread>

namespace vorn::authoring::testing {
namespace {

class DiskSetTest : public BuildTest {
protected:
    // A stand-in disk builder in the home directory that notes where it ran and ends with
    // `status`, and the project manager started again to find it.
    Workspace& homeWithDiskBuilder(int status = 0) {
        const fs::path program = home() / "PLATTER32.EXE";
        // The script writes its working directory to started.txt and exits with `status`.
        test_support::writeFile(program, "#!/bin/sh\npwd > started.txt\nexit " + std::to_string(status) + "\n");
        // Owner read, write and execute, so the script can be started.
        fs::permissions(program, fs::perms::owner_all);
        // Restarted so that start-up finds the disk builder in the home directory.
        return restart();
    }
    void selectBuiltProject(Workspace& workspace, ProjectSetup setup = {}) {
        selectProject(setup);
        addDiskette(1, "Demo Setup Disk #1");
        addDestination(1, "DEFAULT");
        addFile({});
        // A fresh script and transcript before building, so the Make that follows reads only its
        // own messages.
        answers("");
        ASSERT_EQ(buildScripts(workspace), BuildOutcome::Built);
    }
    bool startedWithin(std::chrono::seconds limit) {
        // Polls every 20 ms until started.txt has content or the limit passes, because a start
        // without waiting returns before the program has run.
        for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
            if (!homeText("started.txt").empty()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    std::string lastMessage() {
        const std::string log = transcript();
        // The transcript from its last message record onward, or "" when it has none.
        const auto at = log.rfind(R"("kind":"message")");
        return at == std::string::npos ? "" : log.substr(at);
    }
};

TEST_F(DiskSetTest, BothCommandsCheckProjectScriptsAndDiskBuilderInThatOrder) {
    using Make = MakeOutcome (*)(Workspace&, bool);
    // Both commands must fail the same three checks in the same order.
    for (Make make : {Make{makeFullDiskSet}, Make{makeInstallFilesOnly}}) {
        workspace().clearProject();
        answers("");
        EXPECT_FALSE(make(workspace(), false).started);
        EXPECT_NE(lastMessage().find(R"("caption":"OOPS!","text":"You Must Initialize or Select a Project First")"),
                  std::string::npos);

        ProjectSetup setup;
        setup.name = "NOBUILD";
        // Selects NOBUILD only when no project is current after clearProject.
        if (!workspace().project().selected()) selectProject(setup);
        // A built-scripts name of another project fails the second check.
        workspace().builtScriptsProject = "OTHER";
        EXPECT_FALSE(make(workspace(), false).started);
        EXPECT_NE(lastMessage().find(R"("text":"You Must Build Scripts First")"), std::string::npos);

        workspace().builtScriptsProject = "NOBUILD";
        // With matching names the third check runs, and it fails because no PLATTER32.EXE is in
        // the home directory; no support script may be written before it.
        EXPECT_FALSE(make(workspace(), false).started);
        EXPECT_NE(lastMessage().find(R"("text":"PLATTER32.EXE IS NOT PRESENT - REINSTALL VORN2")"), std::string::npos);
        EXPECT_FALSE(fs::exists(home() / "DISKBLDR.ISC"));
        // Removes NOBUILD's file and project record, so the next command's pass can add NOBUILD
        // again.
        fs::remove(home() / "NOBUILD.SRC");
        store::FileUse use(workspace().projects());
        workspace().projects().record().setText(prj::PRJNAME, "NOBUILD");
        ASSERT_EQ(workspace().projects().get(prj::UNIQPRJ), store::Error::None);
        ASSERT_EQ(workspace().projects().erase(), store::Error::None);
    }
}

TEST_F(DiskSetTest, FullDiskSetStartsTheHomeDiskBuilderWithoutWaiting) {
    Workspace& workspace = homeWithDiskBuilder();
    selectBuiltProject(workspace);
    const MakeOutcome outcome = makeFullDiskSet(workspace);
    EXPECT_TRUE(outcome.started);
    // No exit status is reported when the command does not wait.
    EXPECT_FALSE(outcome.exitStatus);
    ASSERT_TRUE(startedWithin(std::chrono::seconds(10)));
    // Drops the newline that pwd appends; the builder ran in the home directory.
    EXPECT_EQ(fs::path(homeText("started.txt").substr(0, homeText("started.txt").size() - 1)), home());
    // The start record shows the command relative to the home directory.
    EXPECT_NE(transcript().find(R"("kind":"start","command":".\\PLATTER32.EXE")"), std::string::npos);
}

TEST_F(DiskSetTest, WaitingReturnsTheDiskBuilderStatus) {
    Workspace& workspace = homeWithDiskBuilder(3);
    selectBuiltProject(workspace);
    const MakeOutcome outcome = makeFullDiskSet(workspace, true);
    EXPECT_TRUE(outcome.started);
    EXPECT_EQ(outcome.exitStatus, 3);
    EXPECT_FALSE(homeText("started.txt").empty());
}

TEST_F(DiskSetTest, InstallFilesOnlyWritesTheSupportScriptAndAsksForANewBuild) {
    Workspace& workspace = homeWithDiskBuilder();
    ProjectSetup setup;
    setup.enhanced = 1;
    setup.uninstall = 1;
    setup.masterDrive = "B";
    selectBuiltProject(workspace, setup);
    // Kept to show that making installer files leaves INSTALL.ISC unchanged.
    const std::string installer = homeText("INSTALL.ISC");

    const MakeOutcome outcome = makeInstallFilesOnly(workspace, true);
    EXPECT_TRUE(outcome.started);
    EXPECT_EQ(outcome.exitStatus, 0);
    // Making installer files clears the built project, so the full Make further down is refused.
    EXPECT_EQ(workspace.builtScriptsProject, "");
    std::string script = homeText("DISKBLDR.ISC");
    ASSERT_TRUE(script.starts_with("; TIME: "));
    // The first line is a timestamp that changes with every run, so it is dropped along with its
    // CRLF.
    script.erase(0, script.find("\r\n") + 2);
    EXPECT_EQ(script,
              "[Project]\r\nPrjName=Platter32 Installer Files Only\r\nTransfer=B:\r\n[Diskettes]\r\n"
              "1=First Master Diskette In Set\r\n[Components]\r\nK:\\KVIW32P.ENG,Setup.exe,Copy,1,\r\n"
              "K:\\INSTALL.ISC,INSTW32.ISC,Copy,1,\r\nK:\\UNSETW32.ENG,UNSETW32,Compress,1,\r\n[VORN32]\r\n");
    EXPECT_EQ(homeText("INSTALL.ISC"), installer);

    answers("");
    EXPECT_FALSE(makeFullDiskSet(workspace).started);
    EXPECT_NE(lastMessage().find(R"("text":"You Must Build Scripts First")"), std::string::npos);
}

TEST_F(DiskSetTest, SelectingTheSameProjectAgainKeepsTheBuildForMake) {
    Workspace& workspace = homeWithDiskBuilder(0);
    selectBuiltProject(workspace);
    // The scripts are removed before the same project is made current again, and the build stays
    // recorded for Make.
    workspace.removeScripts();
    store::FileUse use(workspace.projects());
    workspace.projects().record().setText(prj::PRJNAME, "DEMO");
    ASSERT_EQ(workspace.projects().get(prj::UNIQPRJ), store::Error::None);
    workspace.makeCurrent(workspace.projects().record());
    EXPECT_EQ(workspace.builtScriptsProject, "DEMO");
    EXPECT_TRUE(makeFullDiskSet(workspace, true).started);
}

}  // namespace
}  // namespace vorn::authoring::testing
