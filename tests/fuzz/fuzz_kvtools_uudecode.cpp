// uudecode over any bytes: the decoder reads lines of at most 255 characters from the file
// and writes only into the folder of the decoded file.
// fuzz-links: vorn_kvtools
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kvtools_fuzz_support.h"
#include "kvtools/uucode.h"

using vorn::fuzz::QuietFeedback;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vorn::fuzz::enterScratchFolder("fuzz-kvtools-uu");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vorn::test_support::writeFile("input.uue", std::span(data, size));
    QuietFeedback feedback;
    const bool xx = size > 0 && (data[0] & 1);
    vorn::kvtools::uu::uudecode({"input.uue", "", false, xx, 15}, feedback);
    return 0;
}
