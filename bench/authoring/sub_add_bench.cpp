// Sub Add of a directory of 5,000 files into an empty project: the directory listing, one
// size per file, the duplicate check and the add.
#include "authoring/files/source_file_adding.h"
#include "authoring/workspace.h"
#include "defaults_ui.h"
#include "ui/ui.h"
#include "store/opening.h"
#include "store/project_layouts.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace vorn;

// The directory is named after the process id and cleared first, so leftovers from an earlier run
// with the same id cannot change the count. Names alternate between long names with spaces and
// short ones, with .exe where i % 3 is 0. Sizes run from 100 to 3099 bytes, so file 3000 is 100
// bytes.
void BM_SubAddOf5000Files(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const fs::path root = fs::temp_directory_path() / ("vorn-subadd-bench-" + std::to_string(::getpid()));
    const fs::path source = root / "src";
    fs::remove_all(root);
    fs::create_directories(source);
    for (int i = 0; i < files; ++i) {
        const std::string name = (i % 2 ? "Program File " : "data") + std::to_string(i) + (i % 3 ? ".dat" : ".exe");
        std::ofstream(source / name) << std::string(100 + i % 3000, 'x');
    }
    ui::setUi(std::make_unique<bench::DefaultsUi>());
    {
        authoring::Workspace workspace(root);
        {
            store::FileUse use(workspace.projects());
            store::Record& project = workspace.projects().record();
            project.clear();
            project.setText(store::prj::PRJNAME, "BENCH");
            project.setText(store::prj::PINSTALLER, "W32");
            // The project record is only filled and made current here; it is never added to the
            // projects file.
            workspace.makeCurrent(project);
        }
        // Removing the source files is kept out of the timing, so each timed add starts from an
        // empty list and must add every file.
        for (auto _ : state) {
            state.PauseTiming();
            workspace.sourceFiles().remove();
            state.ResumeTiming();
            const auto result = authoring::addSourceDirectory(workspace, source.string());
            if (result.added != files) state.SkipWithError("not every file was added");
        }
    }
    ui::setUi(nullptr);
    fs::remove_all(root);
}
BENCHMARK(BM_SubAddOf5000Files)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
