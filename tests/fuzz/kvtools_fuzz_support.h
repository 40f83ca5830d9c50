// What the KV Tools fuzz targets share: feedback that answers every box with Yes, and a
// private scratch folder (with its own prefix) as the current directory.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kvtools/feedback.h"
#include "support/files.h"
#include "support/temporary_folder.h"

namespace vorn::fuzz {

struct QuietFeedback : kvtools::Feedback {
    void status(int, std::string_view) override {}
    ui::Answer message(const ui::Message&) override { return ui::Answer::Yes; }
};

inline void enterScratchFolder(const char* stem) {
    static const test_support::TemporaryFolder folder(stem);
    setenv("VORN_PREFIX", (folder / "prefix").c_str(), 1);
    std::filesystem::current_path(folder.path());
}

}  // namespace vorn::fuzz
