// The self-extractor engine without its dialog: extracts ARCHIVE into DIR, for timing beside
// other extractors. Exit status 0, or 1 with the stop's text.
#include <cstdio>
#include <filesystem>

#include "unzip/sfx_engine.h"

namespace {

struct QuietView : vorn::unzip::RunView {
    void addLine(std::string_view) override {}
    bool askYesNo(std::string_view, std::string_view) override { return true; }
    void console(std::string_view) override {}
    bool cancelConfirmed() override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: unzip_extract ARCHIVE DIR\n");
        return 2;
    }
    using namespace vorn::unzip;
    std::filesystem::create_directories(argv[2]);
    ArchiveInput in(argv[1]);
    QuietView view;
    ExtractEntry handler(Form::Win32, view, argv[2]);
    if (auto stop = walkArchive(in, handler)) {
        std::fprintf(stderr, "%s\n", std::string(stopText(*stop, Form::Win32, false)).c_str());
        return 1;
    }
    return 0;
}
