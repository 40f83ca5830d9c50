// A dialog host for tests: records every box and answers from a queue (default: the box's
// default button); progress windows record their status lines.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace vorn::unzip::test {

struct FakeUi : platform::Ui {
    struct Box {
        std::string caption, text;
        platform::Buttons buttons;
    };
    std::vector<Box> boxes;
    std::deque<platform::Answer> answers;
    std::deque<std::optional<std::string>> files;
    std::vector<std::string> statusLines;

    platform::Answer message(const platform::Message& m) override {
        boxes.push_back({m.caption, m.text, m.buttons});
        if (!answers.empty()) {
            auto a = answers.front();
            answers.pop_front();
            return a;
        }
        if (m.defaultAnswer) return *m.defaultAnswer;
        switch (m.buttons) {
            case platform::Buttons::YesNo:
            case platform::Buttons::YesNoCancel: return platform::Answer::Yes;
            case platform::Buttons::RetryCancel: return platform::Answer::Retry;
            default: return platform::Answer::Ok;
        }
    }
    std::optional<std::string> chooseFile(const platform::FileRequest&) override {
        if (files.empty()) return std::nullopt;
        auto f = files.front();
        files.pop_front();
        return f;
    }
    void run(platform::Dialog&) override {}
    std::unique_ptr<platform::Progress> progress(platform::ProgressRequest) override;

    // Installs a fresh host for the current test and returns it.
    static FakeUi& install();
};

}  // namespace vorn::unzip::test
