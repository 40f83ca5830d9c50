// A dialog host for the installer's unit tests: answers queued by the test, every message
// and dialog kept for inspection.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace vorn::installer::testing {

class FakeProgress : public platform::Progress {
public:
    void setStatus(std::string_view item, std::string_view text) override { lines[std::string(item)] = text; }
    bool pump() override { return disabled; }
    void disableCancel() override { disabled = true; }
    bool cancelDisabled() const override { return disabled; }

    std::map<std::string, std::string> lines;
    bool disabled = false;
};

class FakeUi : public platform::Ui {
public:
    // Answers boxes in order; a box with no answer left takes its first button, except that
    // Retry/Cancel takes Cancel so that a failing step cannot loop.
    std::deque<platform::Answer> answers;
    // Handles dialogs in order; a dialog with none left is cancelled.
    std::deque<std::function<void(platform::Dialog&)>> dialogs;

    std::vector<platform::Message> messages;
    std::vector<std::string> dialogIds;
    int beeps = 0;

    platform::Answer message(const platform::Message& box) override {
        messages.push_back(box);
        if (answers.empty()) return firstButton(box.buttons);
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> chooseFile(const platform::FileRequest&) override { return std::nullopt; }
    void run(platform::Dialog& dialog) override {
        dialogIds.push_back(dialog.id());
        if (dialogs.empty()) {
            dialog.press("2");
            return;
        }
        auto handle = std::move(dialogs.front());
        dialogs.pop_front();
        handle(dialog);
    }
    std::unique_ptr<platform::Progress> progress(platform::ProgressRequest) override {
        return std::make_unique<FakeProgress>();
    }
    void beep() override { ++beeps; }

    std::vector<std::string> texts() const {
        std::vector<std::string> all;
        for (const auto& box : messages) all.push_back(box.text);
        return all;
    }

private:
    static platform::Answer firstButton(platform::Buttons buttons) {
        switch (buttons) {
            case platform::Buttons::Ok:
            case platform::Buttons::OkCancel: return platform::Answer::Ok;
            case platform::Buttons::RetryCancel: return platform::Answer::Cancel;
            default: return platform::Answer::Yes;
        }
    }
};

}  // namespace vorn::installer::testing
