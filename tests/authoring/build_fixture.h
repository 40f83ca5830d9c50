// A selected project with its diskettes, destinations and source files written straight
// into its record files, for the statistics, the script generator and Make.
#pragma once

#include "authoring_fixture.h"

#include "store/opening.h"
#include "store/project_layouts.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace vorn::authoring::testing {

namespace prj = store::prj;
namespace msf = store::msf;
namespace msd = store::msd;
namespace msp = store::msp;

// Values written into the project record by selectProject, one prj field each; tests change single
// fields, and DiskSetTest sets masterDrive to "B" to get "Transfer=B:" in the support script.
struct ProjectSetup {
    std::string name = "DEMO";
    std::string targetOs = "W32";
    std::string description = "Demo Program";
    std::string defaultDirectory = "DEMO";
    std::string shellGroup = "Demo Group";
    std::string installerName = "Setup.exe";
    std::string uninstallerText = "Remove Demo";
    std::string language = "ENG";
    std::string masterDrive = "A";
    std::string installDrive = "C";
    // These options are stored with setNumber, and the text fields above are stored with setText.
    int uninstall = 0;
    int enhanced = 0;
    int autoexec = 0;
    int patch = 0;
    int rebuild = 0;
    int unzip = 0;
    int treeDeletion = 0;
    int configSys = 0;
    int filesValue = 0;
};

// One source file record for addFile; the defaults put it on diskette 1 with destination 1
// "DEFAULT", matching what DiskSetTest adds beside it.
struct FileSpec {
    std::string name = "FILE.EXE";
    std::string path = "S:\\SRC";
    double size = 1000;
    std::int64_t diskSize = 800;
    std::string instruction = "Yes";  // MSF:FILEPROMPT
    int disk = 1;
    std::string diskLabel = "Demo Setup Disk #1";
    int destination = 1;
    std::string destinationName = "DEFAULT";
    std::string type = "Component";
    std::string location = "NUL";
    std::string shellText;
    std::string diskName;  // the name itself when blank
    std::string status = "Compress";
    std::int64_t unzippedSize = 0;
    std::string nameToPatch;
    std::string parameters;
    int longNameSupport = 0;
    std::string longName;
};

// Keeps its own workspace in restarted_ and hides the base class's workspace(), so every helper
// and test below works on the restarted one.
class BuildTest : public AuthoringTest {
protected:
    // Drive K: is the home directory, in a prefix of the test's own, so that the scripts
    // name the home as "K:\" and their lines stay within the readers' limits.
    void SetUp() override {
        AuthoringTest::SetUp();
        const fs::path prefix = home() / "prefix";
        fs::create_directories(prefix / "dosdevices");
        // The link "k:" under dosdevices points at the home directory, which is how the generated
        // scripts come to name files as "K:\...".
        fs::create_directory_symlink(home(), prefix / "dosdevices" / "k:");
        environment_.set("VORN_PREFIX", prefix.string());
        // The restart comes after VORN_PREFIX is set, so the workspace is created with the drive
        // mapping in the environment.
        restart();
    }
    void TearDown() override {
        // The restarted workspace goes first, while the scripted dialog host and the test's
        // current directory are still in place.
        restarted_.reset();
        AuthoringTest::TearDown();
    }

    // Starts the project manager again on the home directory (the start-up looks for the
    // disk builder there and removes the scripts).
    Workspace& restart() {
        // The previous restarted workspace is destroyed before its successor is built, so two of
        // them never coexist.
        restarted_.reset();
        restarted_ = std::make_unique<Workspace>(home());
        return *restarted_;
    }
    Workspace& workspace() { return *restarted_; }

    // Adds the project record and makes it the current project.
    void selectProject(const ProjectSetup& setup) {
        store::KeyedFile& projects = workspace().projects();
        // Each helper holds a FileUse on its keyed file for its whole body, around the edits and
        // the add.
        store::FileUse use(projects);
        store::Record& record = projects.record();
        // The record is cleared so that fields of an earlier record cannot carry into the new one.
        record.clear();
        record.setText(prj::PRJNAME, setup.name);
        record.setText(prj::PINSTALLER, setup.targetOs);
        record.setText(prj::DESCRIPTION, setup.description);
        record.setText(prj::DEFIDIR, setup.defaultDirectory);
        record.setText(prj::DEFSHELL, setup.shellGroup);
        record.setText(prj::DESTINSTNAME, setup.installerName);
        record.setText(prj::UNINSTNAME, setup.uninstallerText);
        record.setText(prj::TLANG, setup.language);
        record.setText(prj::PDISKDIR, setup.masterDrive);
        record.setText(prj::DEFINSTDRIVE, setup.installDrive);
        record.setNumber(prj::PUNSTALLER, setup.uninstall);
        record.setNumber(prj::PLUSVER, setup.enhanced);
        record.setNumber(prj::MODAUTO, setup.autoexec);
        record.setNumber(prj::DOSPATCH, setup.patch);
        record.setNumber(prj::DOSREBUILD, setup.rebuild);
        record.setNumber(prj::KVUNZIPPER, setup.unzip);
        record.setNumber(prj::DOSDELDIR, setup.treeDeletion);
        record.setNumber(prj::CONFILES, setup.configSys);
        record.setNumber(prj::NUMCONFILES, setup.filesValue);
        // ASSERT_EQ returns from this helper on failure, so a project that could not be added is
        // never made current.
        ASSERT_EQ(projects.add(), store::Error::None);
        // Makes the record just added the current project of the restarted workspace.
        workspace().makeCurrent(record);
    }

    void addDiskette(int number, const std::string& label) {
        store::KeyedFile& diskettes = workspace().diskettes();
        store::FileUse use(diskettes);
        // Here the whole keyed file is cleared rather than only its record, which leaves the
        // record free of earlier values before the fields are set.
        diskettes.clear();
        diskettes.record().setNumber(msd::FDISK, number);
        diskettes.record().setText(msd::DISKLABEL, label);
        ASSERT_EQ(diskettes.add(), store::Error::None);
    }

    void addDestination(int number, const std::string& name) {
        store::KeyedFile& paths = workspace().targetPaths();
        store::FileUse use(paths);
        paths.clear();
        paths.record().setNumber(msp::FDSET, number);
        paths.record().setText(msp::DESTNAME, name);
        ASSERT_EQ(paths.add(), store::Error::None);
    }

    void addFile(const FileSpec& setup) {
        store::KeyedFile& files = workspace().sourceFiles();
        store::FileUse use(files);
        files.clear();
        store::Record& record = files.record();
        record.setText(msf::FNAME, setup.name);
        record.setText(msf::FPATH, setup.path);
        record.setReal(msf::FSIZE, setup.size);
        record.setNumber(msf::DSIZE, setup.diskSize);
        record.setText(msf::FILEPROMPT, setup.instruction);
        record.setNumber(msf::FDISK, setup.disk);
        record.setText(msf::DISKLABEL, setup.diskLabel);
        record.setNumber(msf::FDSET, setup.destination);
        record.setText(msf::DESTNAME, setup.destinationName);
        record.setText(msf::FTYTPE, setup.type);
        record.setText(msf::SYSFILE, setup.location);
        record.setText(msf::PMTEXT, setup.shellText);
        // A blank diskName stores the file name itself as the name on the disk.
        record.setText(msf::DNAME, setup.diskName.empty() ? setup.name : setup.diskName);
        record.setText(msf::FSTATUS, setup.status);
        record.setNumber(msf::UNZSIZE, setup.unzippedSize);
        record.setText(msf::NAMETOPATCH, setup.nameToPatch);
        record.setText(msf::SHELLPARAMS, setup.parameters);
        record.setNumber(msf::LFNSUP, setup.longNameSupport);
        record.setText(msf::LONGFILENAME, setup.longName);
        ASSERT_EQ(files.add(), store::Error::None);
    }

    // A file of the home directory as text ("" when missing).
    std::string homeText(const std::string& name) const { return test_support::readFile(home() / name); }

private:
    // Held until TearDown or the next restart; the base class's own workspace stays alive beside
    // it.
    std::unique_ptr<Workspace> restarted_;
};

}  // namespace vorn::authoring::testing
