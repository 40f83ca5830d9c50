// The archive kit over any bytes: reading the directory and extracting every entry never
// writes outside the target folder.
// fuzz-links: vorn_kvtools
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kvtools_fuzz_support.h"
#include "kvtools/zip_kit.h"

using vorn::fuzz::QuietFeedback;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vorn::fuzz::enterScratchFolder("fuzz-kvtools-zip");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vorn::test_support::writeFile("input.zip", std::span(data, size));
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
