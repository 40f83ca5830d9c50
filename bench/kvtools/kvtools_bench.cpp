/*
 * Benchmarks the kvtools uu and MIME coders, the component splitter and the zip creator on one 8
 * MB input in a shared scratch folder. The first call to scratch makes the folder, the input and
 * eight copies of it, and arranges their removal at exit, which is why every file benchmark calls
 * it first. QuietFeedback drops status and answers Yes to every message, so no run waits for a
 * reply. Throughput is reported through setBytes as input bytes per iteration.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kvtools/components.h"
#include "kvtools/feedback.h"
#include "kvtools/mime64.h"
#include "kvtools/uucode.h"
#include "kvtools/zip_kit.h"

namespace {

namespace fs = std::filesystem;
using namespace vorn::kvtools;

struct QuietFeedback : Feedback {
    void status(int, std::string_view) override {}
    vorn::ui::Answer message(const vorn::ui::Message&) override { return vorn::ui::Answer::Yes; }
};

// A scratch folder with an 8 MB input of mixed bytes, made once.
const fs::path& scratch() {
    // Built once by the static initializer; VORN_PREFIX is pointed into the folder before any tool
    // runs.
    static fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "kvtools-bench-XXXXXX").string();
        fs::path made = mkdtemp(pattern.data());
        setenv("VORN_PREFIX", (made / "prefix").c_str(), 1);
        std::string data(8 << 20, '\0');
        std::uint32_t x = 1;
        // A linear congruential sequence fills the first half of each 4096-byte block with its top
        // byte, and the second half with the low six bits of the position. The data is therefore
        // half noise and half repeating pattern; byte 4100 falls in the noisy half of the second
        // block.
        for (std::size_t i = 0; i < data.size(); ++i) {
            x = x * 1103515245 + 12345;
            data[i] = static_cast<char>(i % 4096 < 2048 ? (x >> 24) : (i & 0x3F));
        }
        std::ofstream(made / "input.bin", std::ios::binary)
            .write(data.data(), static_cast<std::streamsize>(data.size()));
        fs::create_directories(made / "tree");
        for (int i = 0; i < 8; ++i) fs::copy_file(made / "input.bin", made / "tree" / ("f" + std::to_string(i)));
        // The cleanup lambda captures nothing; it reads the static folder, which holds the path
        // once the initializer has returned.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(folder, ec);
        });
        return made;
    }();
    return folder;
}

// perRun is the number of bytes one iteration handles; the product is taken in unsigned arithmetic
// and only then converted.
void setBytes(benchmark::State& state, std::uintmax_t perRun) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * perRun));
}

// Encodes one line of 45 fixed bytes with the uu character set, clearing the line each time so it
// does not grow.
void BM_UuEncodeLine(benchmark::State& state) {
    std::string line;
    std::uint8_t bytes[45];
    for (int i = 0; i < 45; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37);
    const auto set = uu::uuSet();
    for (auto _ : state) {
        line.clear();
        uu::encodeLine(bytes, set, line);
        benchmark::DoNotOptimize(line.data());
    }
    setBytes(state, 45);
}
BENCHMARK(BM_UuEncodeLine);

void BM_UuencodeAndDecodeFile(benchmark::State& state) {
    const fs::path dir = scratch();
    QuietFeedback feedback;
    const std::string input = (dir / "input.bin").string(), coded = (dir / "coded.uue").string();
    // The coded file is removed before each encode; the decode writes decoded.bin next to it.
    for (auto _ : state) {
        fs::remove(coded);
        uu::uuencode({input, coded, false, 15}, feedback);
        uu::uudecode({coded, (dir / "decoded.bin").string(), true, false, 15}, feedback);
    }
    setBytes(state, fs::file_size(input));
}
BENCHMARK(BM_UuencodeAndDecodeFile)->Unit(benchmark::kMillisecond);

void BM_MimeEncodeAndDecodeFile(benchmark::State& state) {
    const fs::path dir = scratch();
    QuietFeedback feedback;
    const std::string input = (dir / "input.bin").string(), coded = (dir / "coded.MME").string();
    for (auto _ : state) {
        mime::mimeEncode(input, coded, feedback);
        mime::mimeDecode(coded, (dir / "decoded.bin").string(), false, feedback);
    }
    setBytes(state, fs::file_size(input));
}
BENCHMARK(BM_MimeEncodeAndDecodeFile)->Unit(benchmark::kMillisecond);

// Each iteration splits the input into components of 1400000 bytes and then rebuilds them into
// input.out.
void BM_SplitAndRebuild(benchmark::State& state) {
    const fs::path dir = scratch();
    QuietFeedback feedback;
    const std::string input = (dir / "input.bin").string();
    for (auto _ : state) {
        splitIntoComponents(input, 1400000, false, feedback);
        rebuildFromComponents((dir / "input.out").string());
    }
    setBytes(state, fs::file_size(input));
}
BENCHMARK(BM_SplitAndRebuild)->Unit(benchmark::kMillisecond);

// The file list of the tree folder is gathered once, so only create is timed; bytes count every
// listed file at the input's size.
void BM_ZipCreate(benchmark::State& state) {
    const fs::path dir = scratch();
    QuietFeedback feedback;
    zip::Kit kit(feedback);
    const auto files = zip::filesByMasks(dir / "tree", "*.*", true);
    for (auto _ : state) kit.create((dir / "bench.zip").string(), files);
    setBytes(state, files.size() * fs::file_size(dir / "input.bin"));
}
BENCHMARK(BM_ZipCreate)->Unit(benchmark::kMillisecond);

}  // namespace
