// fuzz-links: vorn_patch vorn_platform
// Any two files: the patch made between them turns the first into the second.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "patch/apply.h"
#include "patch/make.h"

namespace {

namespace fs = std::filesystem;

const fs::path& scratch() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "fuzz-make-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return dir;
}

void spill(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte says where the older file ends and the latest begins.
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t cut = rest.empty() ? 0 : data[0] * rest.size() / 255;
    spill(scratch() / "old", rest.substr(0, cut));
    const std::string latest = rest.substr(cut);
    spill(scratch() / "new", latest);

    using namespace vorn::patch;
    if (makePatch(scratch() / "old", scratch() / "new", scratch() / "p.kvp") != MakeResult::Created) std::abort();
    if (applyPatch(scratch() / "old", scratch() / "out", scratch() / "p.kvp") != PatchResult::Updated) std::abort();
    if (slurp(scratch() / "out") != latest) std::abort();
    return 0;
}
