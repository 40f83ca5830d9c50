// A home directory of its own for each test, a workspace on it, and the scripted dialog
// host answering from a script given by the test.
#pragma once

#include "authoring/workspace.h"
#include "ui/scripted_ui.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace vorn::authoring::testing {

namespace fs = std::filesystem;

class AuthoringTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        home_ = fs::temp_directory_path() / ("vorn-authoring-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(home_);
        fs::create_directories(home_);
        answers("");
        workspace_ = std::make_unique<Workspace>(home_);
    }
    void TearDown() override {
        workspace_.reset();
        ui::setUi(nullptr);
        fs::current_path(previous_);
        fs::remove_all(home_);
    }

    // Answers for the next dialogs and messages, in the answer-script grammar. A new script
    // starts from its first line (the shared position file goes with the old one) and a
    // fresh transcript.
    void answers(const std::string& script) {
        fs::remove(home_ / "answers.txt.pos");
        fs::remove(home_ / "transcript.jsonl");
        std::ofstream(home_ / "answers.txt") << script;
        ::setenv("VORN_TRANSCRIPT", (home_ / "transcript.jsonl").c_str(), 1);
        ui::setUi(std::make_unique<ui::ScriptedUi>(home_ / "answers.txt"));
    }
    // The transcript written so far.
    std::string transcript() const {
        std::ifstream in(home_ / "transcript.jsonl");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    Workspace& workspace() { return *workspace_; }
    const fs::path& home() const { return home_; }

private:
    fs::path previous_;
    fs::path home_;
    std::unique_ptr<Workspace> workspace_;
};

}  // namespace vorn::authoring::testing
