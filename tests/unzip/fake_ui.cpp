/*
 * Gives FakeUi its progress windows, each appending status text to the host's statusLines, and
 * install() hands a fresh host to setUi.
 */
#include "fake_ui.h"

namespace vorn::unzip::test {

namespace {

struct FakeProgress : ui::Progress {
    explicit FakeProgress(FakeUi& ui) : ui_(ui) {}
    void setStatus(std::string_view, std::string_view text) override { ui_.statusLines.emplace_back(text); }
    // Reports true only after disableCancel().
    bool pump() override { return disabled_; }
    void disableCancel() override { disabled_ = true; }
    bool cancelDisabled() const override { return disabled_; }

    FakeUi& ui_;
    bool disabled_ = false;
};

}  // namespace

std::unique_ptr<ui::Progress> FakeUi::progress(ui::ProgressRequest) { return std::make_unique<FakeProgress>(*this); }

FakeUi& FakeUi::install() {
    auto ui = std::make_unique<FakeUi>();
    FakeUi& ref = *ui;
    ui::setUi(std::move(ui));
    return ref;
}

}  // namespace vorn::unzip::test
