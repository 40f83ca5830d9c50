// A dialog host for tests: records every box and answers from a queue (default: the box's
// default button); progress windows record their status lines.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "ui/ui.h"

namespace vorn::unzip::test {

struct FakeUi : ui::Ui {
    struct Box {
        std::string caption, text;
        ui::Buttons buttons;
    };
    std::vector<Box> boxes;
    std::deque<ui::Answer> answers;
    std::deque<std::optional<std::string>> files;
    std::vector<std::string> statusLines;

    ui::Answer message(const ui::Message& m) override {
        boxes.push_back({m.caption, m.text, m.buttons});
        if (!answers.empty()) {
            auto a = answers.front();
            answers.pop_front();
            return a;
        }
        if (m.defaultAnswer) return *m.defaultAnswer;
        switch (m.buttons) {
            case ui::Buttons::YesNo:
            case ui::Buttons::YesNoCancel: return ui::Answer::Yes;
            case ui::Buttons::RetryCancel: return ui::Answer::Retry;
            default: return ui::Answer::Ok;
        }
    }
    std::optional<std::string> chooseFile(const ui::FileRequest&) override {
        if (files.empty()) return std::nullopt;
        auto f = files.front();
        files.pop_front();
        return f;
    }
    void run(ui::Dialog&) override {}
    std::unique_ptr<ui::Progress> progress(ui::ProgressRequest) override;

    // Installs a fresh host for the current test and returns it.
    static FakeUi& install();
};

}  // namespace vorn::unzip::test
