// A dialog host for benchmarks: every box takes its default, every dialog its default
// button, no window or progress is shown.
#pragma once

#include "ui/ui.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::bench {

class DefaultsUi : public ui::Ui {
public:
    ui::Answer message(const ui::Message& message) override { return message.defaultAnswer.value_or(ui::Answer::Ok); }
    std::optional<std::string> chooseFile(const ui::FileRequest&) override { return std::nullopt; }
    void run(ui::Dialog& dialog) override {
        for (const ui::DialogItem& item : dialog.items())
            if (item.isDefault && dialog.press(item.key) == ui::Dialog::Reaction::Close) return;
    }
    std::unique_ptr<ui::Progress> progress(ui::ProgressRequest) override { return std::make_unique<NoProgress>(); }

private:
    class NoProgress : public ui::Progress {
    public:
        void setStatus(std::string_view, std::string_view) override {}
        bool pump() override { return false; }
        void disableCancel() override {}
        bool cancelDisabled() const override { return false; }
    };
};

}  // namespace vorn::bench
