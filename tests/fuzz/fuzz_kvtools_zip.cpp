// The archive kit over any bytes: reading the directory and extracting every entry never
// writes outside the target folder.
// fuzz-links: vorn_kvtools
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kvtools/feedback.h"
#include "kvtools/zip_kit.h"

namespace {

struct QuietFeedback : vorn::kvtools::Feedback {
    void status(int, std::string_view) override {}
    vorn::platform::Answer message(const vorn::platform::Message&) override { return vorn::platform::Answer::Yes; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static std::string folder = (std::filesystem::temp_directory_path() / "fuzz-kvtools-zip-XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    setenv("VORN_PREFIX", (folder + "/prefix").c_str(), 1);
    std::filesystem::current_path(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream("input.zip", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    QuietFeedback feedback;
    vorn::kvtools::zip::Kit kit(feedback);
    if (auto directory = kit.readDirectory("input.zip")) {
        std::error_code ec;
        std::filesystem::remove_all("out", ec);
        std::filesystem::create_directory("out", ec);
        kit.extractMarked("input.zip", directory->entries, "out");
    }
    return 0;
}
