// fuzz-links: vorn_patch vorn_platform
// Any bytes as a patch file: applying them ends with a result code and bounded output, and
// the backup procedure puts the older version back on every error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "patch/backup.h"

namespace {

namespace fs = std::filesystem;

const fs::path& scratch() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "fuzz-patch-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return dir;
}

void spill(const fs::path& path, const void* data, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A small older file: copies from any offset stay cheap, so does the output.
    static const std::string older = "The older version of a file, with some bytes to copy.";
    const fs::path target = scratch() / "TARGET.EXE";
    const fs::path patch = scratch() / "INPUT.KVP";
    spill(target, older.data(), older.size());
    spill(patch, data, size);

    const auto outcome = vorn::patch::patchWithBackup(target, patch, vorn::patch::Applier::Console);
    const int code = static_cast<int>(outcome.result);
    if (code < 1 || code > 9 || code == 8) std::abort();
    if (outcome.result != vorn::patch::PatchResult::Updated && slurp(target) != older) std::abort();
    if (fs::exists(outcome.backup)) std::abort();
    return 0;
}
