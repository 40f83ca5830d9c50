// A dialog host for benchmarks: every box takes its default, every dialog its default
// button, no window or progress is shown.
#pragma once

#include "platform/ui.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::bench {

class DefaultsUi : public platform::Ui {
public:
    platform::Answer message(const platform::Message& message) override {
        return message.defaultAnswer.value_or(platform::Answer::Ok);
    }
    std::optional<std::string> chooseFile(const platform::FileRequest&) override { return std::nullopt; }
    void run(platform::Dialog& dialog) override {
        for (const platform::DialogItem& item : dialog.items())
            if (item.isDefault && dialog.press(item.key) == platform::Dialog::Reaction::Close) return;
    }
    std::unique_ptr<platform::Progress> progress(platform::ProgressRequest) override {
        return std::make_unique<NoProgress>();
    }

private:
    class NoProgress : public platform::Progress {
    public:
        void setStatus(std::string_view, std::string_view) override {}
        bool pump() override { return false; }
        void disableCancel() override {}
        bool cancelDisabled() const override { return false; }
    };
};

}  // namespace vorn::bench
