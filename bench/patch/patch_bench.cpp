// Kernels of the patch maker and the applier on 1 MB of generated data with small edits.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

#include "patch/anchor.h"
#include "patch/apply.h"
#include "patch/make.h"

namespace {

namespace fs = std::filesystem;

// Shared inputs, made once: older and latest files in a fresh temporary folder, with a patch made
// between them.
struct Inputs {
    fs::path dir, older, latest, patch, output;
    std::string olderBytes;

    Inputs() {
        std::string pattern = (fs::temp_directory_path() / "patch-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        older = dir / "old", latest = dir / "new", patch = dir / "p.kvp", output = dir / "out";
        std::mt19937 rng(5);
        // Text-like bytes: a few hundred words in random order.
        while (olderBytes.size() < 1024 * 1024) {
            // Words such as w123, separated by a space or, about one time in nine, by a line
            // break, until the text reaches 1 MB.
            olderBytes += 'w';
            olderBytes += std::to_string(rng() % 700);
            olderBytes += rng() % 9 ? ' ' : '\n';
        }
        std::string latestBytes = olderBytes;
        // Each of the 100 edits replaces 0 to 7 bytes at a random place with the four bytes edit;
        // the offset always stays at least 8 bytes before the end.
        for (int i = 0; i < 100; ++i) latestBytes.replace(rng() % (latestBytes.size() - 8), rng() % 8, "edit");
        std::ofstream(older, std::ios::binary) << olderBytes;
        std::ofstream(latest, std::ios::binary) << latestBytes;
        vorn::patch::makePatch(older, latest, patch);
    }
    ~Inputs() { fs::remove_all(dir); }
};

// A function-local static, so the files are made on first use and removed when the program exits.
Inputs& inputs() {
    static Inputs shared;
    return shared;
}

// Times chooseAnchor alone over the older bytes, viewed as unsigned bytes without a copy.
void BM_ChooseAnchor(benchmark::State& state) {
    const std::string& bytes = inputs().olderBytes;
    const std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    for (auto _ : state) benchmark::DoNotOptimize(vorn::patch::chooseAnchor(span));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ChooseAnchor);

void BM_MakePatch(benchmark::State& state) {
    Inputs& in = inputs();
    for (auto _ : state) vorn::patch::makePatch(in.older, in.latest, in.patch);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(in.latest)));
}
BENCHMARK(BM_MakePatch)->Unit(benchmark::kMillisecond);

void BM_ApplyPatch(benchmark::State& state) {
    Inputs& in = inputs();
    // The patch is made once more before timing, so the loop measures applying alone.
    vorn::patch::makePatch(in.older, in.latest, in.patch);
    for (auto _ : state) vorn::patch::applyPatch(in.older, in.output, in.patch);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(in.latest)));
}
BENCHMARK(BM_ApplyPatch)->Unit(benchmark::kMillisecond);

}  // namespace
