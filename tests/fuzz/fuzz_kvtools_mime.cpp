// MIME base64 decoding over any bytes, in both naming modes: every output stays in the
// current folder, whatever the headers name.
// fuzz-links: vorn_kvtools
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kvtools/feedback.h"
#include "kvtools/mime64.h"

namespace {

struct QuietFeedback : vorn::kvtools::Feedback {
    void status(int, std::string_view) override {}
    vorn::platform::Answer message(const vorn::platform::Message&) override { return vorn::platform::Answer::Yes; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static std::string folder = (std::filesystem::temp_directory_path() / "fuzz-kvtools-mime-XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    setenv("VORN_PREFIX", (folder + "/prefix").c_str(), 1);
    std::filesystem::current_path(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream("input.txt", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    QuietFeedback feedback;
    const bool useSectionNames = size > 0 && (data[0] & 1);
    vorn::kvtools::mime::mimeDecode("input.txt", "typed.out", useSectionNames, feedback);
    return 0;
}
