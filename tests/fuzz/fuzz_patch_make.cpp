// fuzz-links: vorn_patch vorn_platform
// Any two files: the patch made between them turns the first into the second.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "patch/apply.h"
#include "patch/make.h"
#include "support/files.h"
#include "support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

using vorn::test_support::readFile;
using vorn::test_support::writeFile;

const fs::path& scratch() {
    static const vorn::test_support::TemporaryFolder folder("fuzz-make");
    return folder.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte says where the older file ends and the latest begins.
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t cut = rest.empty() ? 0 : data[0] * rest.size() / 255;
    writeFile(scratch() / "old", rest.substr(0, cut));
    const std::string latest = rest.substr(cut);
    writeFile(scratch() / "new", latest);

    using namespace vorn::patch;
    if (makePatch(scratch() / "old", scratch() / "new", scratch() / "p.kvp") != MakeResult::Created) std::abort();
    if (applyPatch(scratch() / "old", scratch() / "out", scratch() / "p.kvp") != PatchResult::Updated) std::abort();
    if (readFile(scratch() / "out") != latest) std::abort();
    return 0;
}
