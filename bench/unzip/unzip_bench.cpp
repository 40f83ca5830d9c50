// Decompression kernels on the legacy vectors: every method through the engine, output
// discarded by listing-free extraction into a scratch folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "unzip/sfx_engine.h"

namespace {

namespace fs = std::filesystem;

struct QuietView : vorn::unzip::RunView {
    void addLine(std::string_view) override {}
    bool askYesNo(std::string_view, std::string_view) override { return true; }
    void console(std::string_view) override {}
    bool cancelConfirmed() override { return false; }
};

void extractVector(benchmark::State& state, const char* name) {
    const fs::path archive = fs::path(VORN_SHARED_TESTDATA) / "zip-legacy" / name;
    const fs::path out = fs::temp_directory_path() / "vorn-unzip-bench";
    fs::create_directories(out);
    for (auto _ : state) {
        vorn::unzip::ArchiveInput in(archive);
        QuietView view;
        vorn::unzip::ExtractEntry handler(vorn::unzip::Form::Win32, view, out);
        if (vorn::unzip::walkArchive(in, handler)) state.SkipWithError("the run stopped");
        state.SetBytesProcessed(state.bytes_processed() + static_cast<std::int64_t>(handler.totals().uncompressed));
    }
    fs::remove_all(out);
}

BENCHMARK_CAPTURE(extractVector, shrunk, "PKZ80A1.ZIP")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(extractVector, imploded, "PKZ110EI.ZIP")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(extractVector, deflated, "PKZ204EX.ZIP")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(extractVector, reduced, "HWREDUCE.ZIP")->Unit(benchmark::kMillisecond);

}  // namespace
