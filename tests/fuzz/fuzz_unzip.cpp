// fuzz-links: vorn_unzip
// Any bytes as a self-extracting file: listed, extracted by the self-extractor engine into a
// scratch folder, and extracted by the installer's unzip step. Stops are fine; crashes,
// reads or writes outside buffers and files outside the scratch folder are not.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/temporary_folder.h"
#include "ui/ui.h"
#include "unzip/sfx_engine.h"
#include "unzip/unzip_to_directory.h"

namespace {

namespace fs = std::filesystem;

// Answers every yes/no question with yes and never confirms a cancel, so no question ends a walk
// early.
struct QuietView : vorn::unzip::RunView {
    void addLine(std::string_view) override {}
    bool askYesNo(std::string_view, std::string_view) override { return true; }
    void console(std::string_view) override {}
    bool cancelConfirmed() override { return false; }
};

// Host installed for the whole run: messages get Ok, file choices come back empty and no progress
// window is made.
struct SilentUi : vorn::ui::Ui {
    vorn::ui::Answer message(const vorn::ui::Message&) override { return vorn::ui::Answer::Ok; }
    std::optional<std::string> chooseFile(const vorn::ui::FileRequest&) override { return std::nullopt; }
    void run(vorn::ui::Dialog&) override {}
    std::unique_ptr<vorn::ui::Progress> progress(vorn::ui::ProgressRequest) override { return nullptr; }
};

const fs::path& scratch() {
    static const vorn::test_support::TemporaryFolder folder("vorn-fuzz-unzip");
    // Runs once per process: points VORN_PREFIX at a prefix folder inside scratch and installs
    // SilentUi before any input is processed.
    static const bool prepared = [] {
        setenv("VORN_PREFIX", (folder / "prefix").c_str(), 1);
        vorn::ui::setUi(std::make_unique<SilentUi>());
        return true;
    }();
    (void)prepared;
    return folder.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = scratch();
    const fs::path archive = dir / "input.zip";
    const fs::path out = dir / "out";
    {
        std::FILE* f = std::fopen(archive.c_str(), "wb");
        if (!f) return 0;
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::error_code ec;
    // Emptied for each input, so nothing extracted from an earlier input is still there.
    fs::remove_all(out, ec);
    fs::create_directories(out, ec);

    QuietView view;
    // For each form the file is listed and then extracted, and each walk gets its own ArchiveInput
    // over the file.
    for (auto form : {vorn::unzip::Form::Win32, vorn::unzip::Form::Os2}) {
        vorn::unzip::ArchiveInput listInput(archive);
        vorn::unzip::ListEntry lister(form, view);
        vorn::unzip::walkArchive(listInput, lister);
        vorn::unzip::ArchiveInput extractInput(archive);
        vorn::unzip::ExtractEntry extractor(form, view, out);
        vorn::unzip::walkArchive(extractInput, extractor);
    }
    std::string status;
    // The installer's unzip step writes into the same out folder; its status text is ignored.
    vorn::unzip::unzipToDirectory(archive.string(), out.string(), status);
    // Anything in the scratch folder besides the input, out and prefix means an entry was written
    // outside out.
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path() != archive && e.path() != out && e.path().filename() != "prefix") std::abort();
    return 0;
}
