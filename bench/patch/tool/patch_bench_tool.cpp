// patch_bench_tool inputs OLDER LATEST SOURCE...  9 MB from the sources, and a copy with 200
//                                                   small random edits and 5 moved blocks
// patch_bench_tool make OLDER LATEST PATCH         makePatch alone
// patch_bench_tool apply OLDER OUTPUT PATCH        applyPatch alone
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "patch/apply.h"
#include "patch/make.h"

namespace {

constexpr std::size_t kInputSize = 9 * 1024 * 1024;

// Concatenates the SOURCE files, from argv[4] on, until at least 9 MB is read. It fails if they
// hold less, then cuts the text to exactly 9 MB.
int makeInputs(int argc, char** argv) {
    std::string older;
    for (int i = 4; i < argc && older.size() < kInputSize; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        older.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (older.size() < kInputSize) {
        std::fprintf(stderr, "the sources hold less than 9 MB\n");
        return 1;
    }
    older.resize(kInputSize);

    // A fixed seed keeps the edits the same on every run. Each of the 200 edits replaces 0 to 8
    // bytes with 0 to 8 random bytes, at an offset at least 16 bytes before the end.
    std::mt19937 rng(20240601);
    std::string latest = older;
    for (int i = 0; i < 200; ++i) {
        const std::size_t at = rng() % (latest.size() - 16);
        std::string bytes(rng() % 9, '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        latest.replace(at, rng() % 9, bytes);
    }
    for (int i = 0; i < 5; ++i) {
        // Five blocks of 2048 to 20480 bytes are cut out and inserted again at a random place in
        // what remains.
        const std::size_t length = 2048 + rng() % (20 * 1024 - 2048 + 1);
        const std::size_t from = rng() % (latest.size() - length);
        const std::string block = latest.substr(from, length);
        latest.erase(from, length);
        latest.insert(rng() % latest.size(), block);
    }
    std::ofstream(argv[2], std::ios::binary) << older;
    std::ofstream(argv[3], std::ios::binary) << latest;
    return 0;
}

}  // namespace

// Returns 0 on success and 1 when making or applying the patch fails. It prints the usage line and
// returns 2 for an unknown command or the wrong number of arguments.
int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "inputs" && argc >= 5) return makeInputs(argc, argv);
    if (command == "make" && argc == 5)
        return vorn::patch::makePatch(argv[2], argv[3], argv[4]) == vorn::patch::MakeResult::Created ? 0 : 1;
    if (command == "apply" && argc == 5)
        return vorn::patch::applyPatch(argv[2], argv[3], argv[4]) == vorn::patch::PatchResult::Updated ? 0 : 1;
    std::fprintf(
        stderr,
        "usage: patch_bench_tool inputs OLDER LATEST SOURCE... | make OLDER LATEST PATCH | apply OLDER OUTPUT PATCH\n");
    return 2;
}
