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

struct ProjectSpec {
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

class BuildTest : public AuthoringTest {
protected:
    // Drive K: is the home directory, in a prefix of the test's own, so that the scripts
    // name the home as "K:\" and their lines stay within the readers' limits.
    void SetUp() override {
        AuthoringTest::SetUp();
        if (const char* prefix = std::getenv("VORN_PREFIX")) previousPrefix_ = prefix;
        const fs::path prefix = home() / "prefix";
        fs::create_directories(prefix / "dosdevices");
        fs::create_directory_symlink(home(), prefix / "dosdevices" / "k:");
        ::setenv("VORN_PREFIX", prefix.c_str(), 1);
        restart();
    }
    void TearDown() override {
        restarted_.reset();
        if (previousPrefix_)
            ::setenv("VORN_PREFIX", previousPrefix_->c_str(), 1);
        else
            ::unsetenv("VORN_PREFIX");
        AuthoringTest::TearDown();
    }

    // Starts the project manager again on the home directory (the start-up looks for the
    // disk builder there and removes the scripts).
    Workspace& restart() {
        restarted_.reset();
        restarted_ = std::make_unique<Workspace>(home());
        return *restarted_;
    }
    Workspace& workspace() { return *restarted_; }

    // Adds the project record and makes it the current project.
    void selectProject(const ProjectSpec& spec) {
        store::KeyedFile& projects = workspace().projects();
        store::FileUse use(projects);
        store::Record& record = projects.record();
        record.clear();
        record.setText(prj::PRJNAME, spec.name);
        record.setText(prj::PINSTALLER, spec.targetOs);
        record.setText(prj::DESCRIPTION, spec.description);
        record.setText(prj::DEFIDIR, spec.defaultDirectory);
        record.setText(prj::DEFSHELL, spec.shellGroup);
        record.setText(prj::DESTINSTNAME, spec.installerName);
        record.setText(prj::UNINSTNAME, spec.uninstallerText);
        record.setText(prj::TLANG, spec.language);
        record.setText(prj::PDISKDIR, spec.masterDrive);
        record.setText(prj::DEFINSTDRIVE, spec.installDrive);
        record.setNumber(prj::PUNSTALLER, spec.uninstall);
        record.setNumber(prj::PLUSVER, spec.enhanced);
        record.setNumber(prj::MODAUTO, spec.autoexec);
        record.setNumber(prj::DOSPATCH, spec.patch);
        record.setNumber(prj::DOSREBUILD, spec.rebuild);
        record.setNumber(prj::KVUNZIPPER, spec.unzip);
        record.setNumber(prj::DOSDELDIR, spec.treeDeletion);
        record.setNumber(prj::CONFILES, spec.configSys);
        record.setNumber(prj::NUMCONFILES, spec.filesValue);
        ASSERT_EQ(projects.add(), store::Error::None);
        workspace().makeCurrent(record);
    }

    void addDiskette(int number, const std::string& label) {
        store::KeyedFile& diskettes = workspace().diskettes();
        store::FileUse use(diskettes);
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

    void addFile(const FileSpec& spec) {
        store::KeyedFile& files = workspace().sourceFiles();
        store::FileUse use(files);
        files.clear();
        store::Record& record = files.record();
        record.setText(msf::FNAME, spec.name);
        record.setText(msf::FPATH, spec.path);
        record.setReal(msf::FSIZE, spec.size);
        record.setNumber(msf::DSIZE, spec.diskSize);
        record.setText(msf::FILEPROMPT, spec.instruction);
        record.setNumber(msf::FDISK, spec.disk);
        record.setText(msf::DISKLABEL, spec.diskLabel);
        record.setNumber(msf::FDSET, spec.destination);
        record.setText(msf::DESTNAME, spec.destinationName);
        record.setText(msf::FTYTPE, spec.type);
        record.setText(msf::SYSFILE, spec.location);
        record.setText(msf::PMTEXT, spec.shellText);
        record.setText(msf::DNAME, spec.diskName.empty() ? spec.name : spec.diskName);
        record.setText(msf::FSTATUS, spec.status);
        record.setNumber(msf::UNZSIZE, spec.unzippedSize);
        record.setText(msf::NAMETOPATCH, spec.nameToPatch);
        record.setText(msf::SHELLPARAMS, spec.parameters);
        record.setNumber(msf::LFNSUP, spec.longNameSupport);
        record.setText(msf::LONGFILENAME, spec.longName);
        ASSERT_EQ(files.add(), store::Error::None);
    }

    // A file of the home directory as text ("" when missing).
    std::string homeText(const std::string& name) const {
        std::ifstream in(home() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    std::unique_ptr<Workspace> restarted_;
    std::optional<std::string> previousPrefix_;
};

}  // namespace vorn::authoring::testing
