// Shared pieces of the KV Tools tests: a feedback that records what a tool shows and answers
// its boxes from a list, and a fixture that runs each test in a fresh folder.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kvtools/feedback.h"
#include "support/files.h"
#include "support/temporary_folder.h"

namespace vorn::kvtools::test {

namespace fs = std::filesystem;

class RecordingFeedback : public Feedback {
public:
    void status(int line, std::string_view text) override { statuses.push_back({line, std::string(text)}); }
    ui::Answer message(const ui::Message& m) override {
        messages.push_back(m);
        if (answers.empty()) return m.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
        ui::Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    void pump() override {
        ++pumps;
        if (onPump) onPump();
    }

    // The texts of one status line, in order.
    std::vector<std::string> line(int number) const {
        std::vector<std::string> texts;
        for (const auto& [l, text] : statuses)
            if (l == number) texts.push_back(text);
        return texts;
    }
    std::string last(int number = 1) const {
        auto texts = line(number);
        return texts.empty() ? std::string() : texts.back();
    }
    bool showed(std::string_view text) const {
        for (const auto& s : statuses)
            if (s.second == text) return true;
        return false;
    }

    std::vector<std::pair<int, std::string>> statuses;
    std::vector<ui::Message> messages;
    std::deque<ui::Answer> answers;
    std::function<void()> onPump;
    int pumps = 0;
};

// Each test runs in a fresh folder, which is the current directory.
class ToolTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    test_support::TemporaryFolder folder{"kvtools-case"};
    const fs::path dir = folder.path();
    RecordingFeedback feedback;

private:
    fs::path previous_;
};

using test_support::readFile;
using test_support::writeFile;
// Bytes of a fixed pseudo-random pattern; `noCarriageReturns` keeps byte 13 out.
std::string patternBytes(std::size_t size, bool noCarriageReturns = false);
// Runs a command without a shell in `cwd`; its exit status, or -1 when it could not run.
int run(const std::vector<std::string>& command, const fs::path& cwd);

}  // namespace vorn::kvtools::test
