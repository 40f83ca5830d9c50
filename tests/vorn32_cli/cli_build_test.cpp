// The command chain "build-scripts + make --wait" of the real program: VORN32 builds the
// scripts in its home directory and starts the disk builder there, which writes the
// diskette folders of the scene's prefix.
#include "authoring/workspace.h"
#include "platform/dospath.h"
#include "store/opening.h"
#include "store/project_layouts.h"
#include "support/environment.h"
#include "support/scene.h"

#include <gtest/gtest.h>

namespace vorn::vorn32::testing {

using namespace authoring;
namespace {

namespace fs = std::filesystem;
namespace prj = store::prj;
namespace msd = store::msd;
namespace msp = store::msp;
namespace msf = store::msf;
using test_support::readFile;
using test_support::RunResult;
using test_support::Scene;
using test_support::writeFile;

// Each test builds a home directory holding copies of the built vorn32 and platter32 programs
// under DOS-style names, the files that are put on the diskette, and a 16-byte README in the
// scene's work folder.
class CliBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = scene_.root() / "home";
        fs::create_directories(home_);
        fs::copy_file(fs::path(VORN_BIN_DIR) / "vorn32", home_ / "VORN32.EXE");
        fs::copy_file(fs::path(VORN_BIN_DIR) / "platter32", home_ / "PLATTER32.EXE");
        // The installer image and launcher are only copied to the diskette here.
        writeFile(home_ / "KVIW32.ENG", "installer image");
        writeFile(home_ / "UNSETW32.ENG", "uninstall launcher");
        // "Read me first." is 14 characters, plus CR LF, 16 bytes: the FSIZE and DSIZE written for
        // it below.
        writeFile(scene_.work() / "src" / "README.TXT", "Read me first.\r\n");
        env_.set("VORN_PREFIX", scene_.prefix().string());
    }
    // Leaves the working directory in the system temp directory, outside the scene's folders.
    void TearDown() override { fs::current_path(fs::temp_directory_path()); }

    // The project's records, written as the project manager keeps them in its home.
    void writeProject() {
        // Saved because the workspace may change directory; it is restored after the inner block,
        // once the workspace and the FileUse objects are destroyed.
        const fs::path previous = fs::current_path();
        {
            Workspace workspace(home_);
            store::FileUse projects(workspace.projects());
            store::Record& project = workspace.projects().record();
            // Cleared so that the record holds only the fields set here.
            project.clear();
            project.setText(prj::PRJNAME, "DEMO");
            project.setText(prj::PINSTALLER, "W32");
            project.setText(prj::DESCRIPTION, "Demo Program");
            project.setText(prj::DEFIDIR, "DEMO");
            project.setText(prj::DEFSHELL, "Demo");
            project.setText(prj::DESTINSTNAME, "Setup.exe");
            project.setText(prj::UNINSTNAME, "Remove Demo");
            project.setText(prj::TLANG, "ENG");
            project.setText(prj::PDISKDIR, "A");
            project.setText(prj::DEFINSTDRIVE, "C");
            project.setNumber(prj::PUNSTALLER, 1);
            ASSERT_EQ(workspace.projects().add(), store::Error::None);
            workspace.makeCurrent(project);

            store::FileUse diskettes(workspace.diskettes());
            // The diskette label becomes its folder name with spaces turned into underscores:
            // "Demo Setup Disk #1" gives Demo_Setup_Disk_#1.
            workspace.diskettes().record().setNumber(msd::FDISK, 1);
            workspace.diskettes().record().setText(msd::DISKLABEL, "Demo Setup Disk #1");
            ASSERT_EQ(workspace.diskettes().add(), store::Error::None);
            store::FileUse paths(workspace.targetPaths());
            // Target path set 1 and diskette 1 are the numbers the file record below refers to
            // through FDSET and FDISK.
            workspace.targetPaths().record().setNumber(msp::FDSET, 1);
            workspace.targetPaths().record().setText(msp::DESTNAME, "DEFAULT");
            ASSERT_EQ(workspace.targetPaths().add(), store::Error::None);
            store::FileUse files(workspace.sourceFiles());
            store::Record& file = workspace.sourceFiles().record();
            file.clear();
            file.setText(msf::FNAME, "README.TXT");
            // The source folder in DOS form, matching the project's own path style.
            file.setText(msf::FPATH, platform::dos::toDos(scene_.work() / "src"));
            file.setReal(msf::FSIZE, 16);
            file.setNumber(msf::DSIZE, 16);
            file.setText(msf::FILEPROMPT, "Yes");
            file.setNumber(msf::FDISK, 1);
            file.setNumber(msf::FDSET, 1);
            file.setText(msf::FTYTPE, "Component");
            file.setText(msf::SYSFILE, "NUL");
            file.setText(msf::DNAME, "README.TXT");
            file.setText(msf::FSTATUS, "Copy");
            ASSERT_EQ(workspace.sourceFiles().add(), store::Error::None);
        }
        fs::current_path(previous);
    }

    Scene scene_;
    fs::path home_;
    test_support::ScopedEnvironment env_;
};

TEST_F(CliBuildTest, BuildScriptsThenMakeWritesTheDiskette) {
    writeProject();
    scene_.answers("");  // every window takes its default button
    const RunResult result =
        scene_.run((home_ / "VORN32.EXE").string(), {"-p", "DEMO", "build-scripts", "+", "make", "--wait"}, {}, home_);
    ASSERT_EQ(result.status, 0) << result.errors;

    const fs::path diskette = scene_.prefix() / "diskettes" / "Demo_Setup_Disk_#1";
    // The installer image is written under the project's installer name Setup.exe, and the script
    // built in the home directory is copied as INSTW32.ISC.
    EXPECT_EQ(readFile(diskette / "Setup.exe"), "installer image");
    EXPECT_EQ(readFile(diskette / "INSTW32.ISC"), readFile(home_ / "INSTALL.ISC"));
    EXPECT_EQ(readFile(diskette / "README.TXT"), "Read me first.\r\n");
    EXPECT_TRUE(fs::exists(diskette / "UNSETW32"));

    bool started = false;
    // The last start event from vorn32 for PLATTER32.EXE decides, and it counts only if the
    // builder started in the home directory, in DOS form.
    for (const auto& event : scene_.events("start"))
        if (event.value("program", "") == "vorn32" && event.value("command", "") == ".\\PLATTER32.EXE")
            started = event.value("cwd", "") == platform::dos::toDos(home_);
    EXPECT_TRUE(started);
    bool complete = false;
    for (const auto& event : scene_.events("message"))
        if (event.value("text", "") == "Disk Builder has transferred the files successfully.") complete = true;
    EXPECT_TRUE(complete);
}

TEST_F(CliBuildTest, StatsPrintsTheStatistics) {
    writeProject();
    const RunResult result = scene_.run((home_ / "VORN32.EXE").string(), {"-p", "DEMO", "stats"}, {}, home_);
    ASSERT_EQ(result.status, 0) << result.errors;
    // The figures are the ones expected for the project built by writeProject.
    EXPECT_NE(result.output.find("Total Files Selected: 2\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Task Bar Items: 1\n"), std::string::npos);
    EXPECT_NE(result.output.find("Install Target Space Required: 6 kb\n"), std::string::npos);
    EXPECT_NE(result.output.find("Project Size: 38616\n"), std::string::npos);
}

TEST_F(CliBuildTest, MakeWithoutBuildScriptsFails) {
    writeProject();
    const RunResult result = scene_.run((home_ / "VORN32.EXE").string(), {"-p", "DEMO", "make"}, {}, home_);
    // Without built scripts, make exits with status 1, shows a refusal message and starts no
    // program.
    EXPECT_EQ(result.status, 1);
    bool refused = false;
    for (const auto& event : scene_.events("message"))
        if (event.value("text", "") == "You Must Build Scripts First") refused = true;
    EXPECT_TRUE(refused);
    EXPECT_TRUE(scene_.events("start").empty());
}

}  // namespace
}  // namespace vorn::vorn32::testing
