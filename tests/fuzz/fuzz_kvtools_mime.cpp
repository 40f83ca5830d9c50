// MIME base64 decoding over any bytes, in both naming modes: every output stays in the
// current folder, whatever the headers name.
// fuzz-links: vorn_kvtools
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kvtools_fuzz_support.h"
#include "kvtools/mime64.h"

using vorn::fuzz::QuietFeedback;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vorn::fuzz::enterScratchFolder("fuzz-kvtools-mime");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vorn::test_support::writeFile("input.txt", std::span(data, size));
    QuietFeedback feedback;
    const bool useSectionNames = size > 0 && (data[0] & 1);
    vorn::kvtools::mime::mimeDecode("input.txt", "typed.out", useSectionNames, feedback);
    return 0;
}
