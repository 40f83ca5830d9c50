// A dialog host for the installer's unit tests: answers queued by the test, every message
// and dialog kept for inspection.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/ui.h"

namespace vorn::installer::testing {

class FakeProgress : public ui::Progress {
public:
    void setStatus(std::string_view item, std::string_view text) override { lines[std::string(item)] = text; }
    bool pump() override { return disabled; }
    void disableCancel() override { disabled = true; }
    bool cancelDisabled() const override { return disabled; }

    std::map<std::string, std::string> lines;
    bool disabled = false;
};

class FakeUi : public ui::Ui {
public:
    // Answers boxes in order; a box with no answer left takes its first button, except that
    // Retry/Cancel takes Cancel so that a failing step cannot loop.
    std::deque<ui::Answer> answers;
    // Handles dialogs in order; a dialog with none left is cancelled.
    std::deque<std::function<void(ui::Dialog&)>> dialogs;

    std::vector<ui::Message> messages;
    std::vector<std::string> dialogIds;
    int beeps = 0;

    ui::Answer message(const ui::Message& box) override {
        messages.push_back(box);
        if (answers.empty()) return firstButton(box.buttons);
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> chooseFile(const ui::FileRequest&) override { return std::nullopt; }
    void run(ui::Dialog& dialog) override {
        dialogIds.push_back(dialog.id());
        if (dialogs.empty()) {
            dialog.press("2");
            return;
        }
        auto handle = std::move(dialogs.front());
        dialogs.pop_front();
        handle(dialog);
    }
    std::unique_ptr<ui::Progress> progress(ui::ProgressRequest) override { return std::make_unique<FakeProgress>(); }
    void beep() override { ++beeps; }

    std::vector<std::string> texts() const {
        std::vector<std::string> all;
        for (const auto& box : messages) all.push_back(box.text);
        return all;
    }

private:
    static ui::Answer firstButton(ui::Buttons buttons) {
        switch (buttons) {
            case ui::Buttons::Ok:
            case ui::Buttons::OkCancel: return ui::Answer::Ok;
            case ui::Buttons::RetryCancel: return ui::Answer::Cancel;
            default: return ui::Answer::Yes;
        }
    }
};

}  // namespace vorn::installer::testing
