// A 1.44 MB diskette image in memory: thirty files of about 1.2 MB in all put onto a fresh
// volume, and the image read back with every file's bytes.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "platform/fat12.h"

namespace {

namespace fat12 = vorn::platform::fat12;

struct File {
    std::string name;
    fat12::Bytes bytes;
};

// The thirty files are made once from a fixed seed, so every run writes the same bytes. Sizes run
// from 2000 to 79999 bytes; only the first half of each file is random and the rest stays zero.
// Names alternate between long names with spaces and short 8.3 names.
const std::vector<File>& files() {
    static const std::vector<File> all = [] {
        std::mt19937 rng(24);
        std::vector<File> made;
        for (int i = 0; i < 30; ++i) {
            fat12::Bytes bytes(2000 + rng() % 78000);
            for (std::size_t k = 0; k < bytes.size() / 2; ++k) bytes[k] = static_cast<std::uint8_t>(rng());
            made.push_back({i % 2 ? "FILE" + std::to_string(i) + ".DAT" : "Program part " + std::to_string(i) + ".bin",
                            std::move(bytes)});
        }
        return made;
    }();
    return all;
}

// Formats a fresh 1440 KB volume, adds every file to its root and returns the whole image.
fat12::Bytes diskette() {
    auto volume = fat12::Volume::format(1440, "BENCH");
    for (const auto& file : files()) volume.addFile(fat12::Volume::kRoot, file.name, file.bytes, {});
    return volume.image();
}

// Bytes processed count the full 1440 KB image per iteration, not the total size of the files.
void writeImage(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(diskette());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1440 * 1024);
}
BENCHMARK(writeImage);

// The image is built once; each iteration parses it and reads back the data of every entry.
void readImage(benchmark::State& state) {
    const fat12::Bytes bytes = diskette();
    for (auto _ : state) {
        std::string problem;
        const auto image = fat12::Image::read(bytes, problem);
        for (const auto& entry : image->entries()) benchmark::DoNotOptimize(image->data(entry));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1440 * 1024);
}
BENCHMARK(readImage);

}  // namespace
