// fuzz-links: vorn_patch vorn_platform
// Any bytes as a patch file: applying them ends with a result code and bounded output, and
// the backup procedure puts the older version back on every error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "patch/backup.h"
#include "support/files.h"
#include "support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

using vorn::test_support::readFile;
using vorn::test_support::writeFile;

const fs::path& scratch() {
    static const vorn::test_support::TemporaryFolder folder("fuzz-patch");
    return folder.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A small older file: copies from any offset stay cheap, so does the output.
    static const std::string older = "The older version of a file, with some bytes to copy.";
    const fs::path target = scratch() / "TARGET.EXE";
    const fs::path patch = scratch() / "INPUT.KVP";
    writeFile(target, older);
    writeFile(patch, std::span(data, size));

    const auto outcome = vorn::patch::patchWithBackup(target, patch, vorn::patch::Applier::Console);
    const int code = static_cast<int>(outcome.result);
    if (code < 1 || code > 9 || code == 8) std::abort();
    if (outcome.result != vorn::patch::PatchResult::Updated && readFile(target) != older) std::abort();
    if (fs::exists(outcome.backup)) std::abort();
    return 0;
}
