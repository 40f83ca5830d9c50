// The statistics pass over 5,000 source files and Build Scripts of a 320-file project, each
// with every window answered by its default button.
#include "authoring/generation/script_generation.h"
#include "authoring/checks/statistics.h"
#include "authoring/workspace.h"
#include "defaults_ui.h"
#include "ui/ui.h"
#include "store/opening.h"
#include "store/project_layouts.h"
#include "store/transaction.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace vorn;
namespace prj = store::prj;
namespace msd = store::msd;
namespace msp = store::msp;
namespace msf = store::msf;

// A home directory with one W32 project of `files` source files on `files / 40 + 1` diskettes.
class ProjectHome {
public:
    // The X's in the mkdtemp pattern are replaced in place, which is why the string's own buffer
    // is passed; if no directory can be made the program aborts. The defaults host is installed
    // before the workspace opens, so any dialog raised while the project is built takes its
    // default.
    explicit ProjectHome(int files) {
        std::string pattern = (fs::temp_directory_path() / "vorn-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        home_ = pattern;
        ui::setUi(std::make_unique<bench::DefaultsUi>());
        workspace_ = std::make_unique<authoring::Workspace>(home_);
        authoring::Workspace& workspace = *workspace_;
        // FileUse keeps the projects file in use for the rest of the constructor; the record is
        // filled field by field, added, and then made current before the diskettes, paths and
        // source files are filled.
        store::FileUse projects(workspace.projects());
        store::Record& project = workspace.projects().record();
        project.clear();
        project.setText(prj::PRJNAME, "BENCH");
        project.setText(prj::PINSTALLER, "W32");
        project.setText(prj::DESCRIPTION, "Benchmark Program");
        project.setText(prj::DEFIDIR, "BENCH");
        project.setText(prj::DESTINSTNAME, "Setup.exe");
        project.setText(prj::UNINSTNAME, "Remove Benchmark");
        project.setText(prj::TLANG, "ENG");
        project.setText(prj::PDISKDIR, "A");
        project.setText(prj::DEFINSTDRIVE, "C");
        project.setNumber(prj::PUNSTALLER, 1);
        project.setNumber(prj::PLUSVER, 1);
        workspace.projects().add();
        workspace.makeCurrent(project);

        store::FileUse diskettes(workspace.diskettes());
        store::FileUse paths(workspace.targetPaths());
        store::FileUse sources(workspace.sourceFiles());
        // One transaction covers the three files, so the thousands of adds below are committed
        // together by the single commit at the end.
        store::Transaction transaction;
        transaction.begin({&workspace.diskettes(), &workspace.targetPaths(), &workspace.sourceFiles()});
        // There is one diskette per 40 files, plus one. File i goes on disk i / 40 + 1, so 320
        // files give disks 1 to 9, file 319 lands on disk 8, and the last disk holds no file when
        // files is a multiple of 40.
        for (int disk = 1; disk <= files / 40 + 1; ++disk) {
            workspace.diskettes().clear();
            workspace.diskettes().record().setNumber(msd::FDISK, disk);
            workspace.diskettes().record().setText(msd::DISKLABEL, "Benchmark Setup Disk #" + std::to_string(disk));
            workspace.diskettes().add();
        }
        // A single target path set, number 1 and named DEFAULT, which every source file's FDSET
        // refers to.
        workspace.targetPaths().clear();
        workspace.targetPaths().record().setNumber(msp::FDSET, 1);
        workspace.targetPaths().record().setText(msp::DESTNAME, "DEFAULT");
        workspace.targetPaths().add();
        // Each source file gets a distinct name FILEi.DAT and sizes that grow with i. Every
        // seventh file is marked Zip and every twentieth is of type Shell, so file 140 is both.
        for (int i = 0; i < files; ++i) {
            store::KeyedFile& file = workspace.sourceFiles();
            file.clear();
            const std::string name = "FILE" + std::to_string(i) + ".DAT";
            file.record().setText(msf::FNAME, name);
            file.record().setText(msf::FPATH, "S:\\SRC");
            file.record().setReal(msf::FSIZE, 1000 + i);
            file.record().setNumber(msf::DSIZE, 700 + i);
            file.record().setText(msf::FILEPROMPT, i % 7 == 0 ? "Zip" : "Yes");
            file.record().setNumber(msf::UNZSIZE, 5000);
            file.record().setNumber(msf::FDISK, i / 40 + 1);
            file.record().setNumber(msf::FDSET, 1);
            file.record().setText(msf::FTYTPE, i % 20 == 0 ? "Shell" : "Component");
            file.record().setText(msf::SYSFILE, "NUL");
            file.record().setText(msf::PMTEXT, "Item " + std::to_string(i));
            file.record().setText(msf::DNAME, name);
            file.record().setText(msf::FSTATUS, "Compress");
            file.add();
        }
        transaction.commit();
    }
    // The workspace is destroyed before the host is removed and the directory deleted, so it
    // closes its files while both still exist; removal errors are swallowed through the error
    // code.
    ~ProjectHome() {
        workspace_.reset();
        ui::setUi(nullptr);
        std::error_code ec;
        fs::remove_all(home_, ec);
    }
    authoring::Workspace& workspace() { return *workspace_; }

private:
    fs::path home_;
    std::unique_ptr<authoring::Workspace> workspace_;
};

// The project is built once, outside the timed loop. Each iteration runs the statistics pass and
// reports an error unless the result counts all 5000 records.
void BM_StatisticsPass5000Records(benchmark::State& state) {
    ProjectHome home(5000);
    for (auto _ : state) {
        auto statistics = authoring::gatherStatistics(home.workspace());
        if (!statistics || statistics->recordsProcessed != 5000) state.SkipWithError("statistics failed");
        benchmark::DoNotOptimize(statistics);
    }
}
BENCHMARK(BM_StatisticsPass5000Records)->Unit(benchmark::kMillisecond);

// Each iteration generates the Build Scripts again for the 320-file project; any outcome other
// than Built marks the run as failed.
void BM_BuildScripts320Files(benchmark::State& state) {
    ProjectHome home(320);
    for (auto _ : state)
        if (authoring::buildScripts(home.workspace()) != authoring::BuildOutcome::Built)
            state.SkipWithError("build scripts failed");
}
BENCHMARK(BM_BuildScripts320Files)->Unit(benchmark::kMillisecond);

}  // namespace
