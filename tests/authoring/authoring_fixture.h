// A home directory of its own for each test, a workspace on it, and the scripted dialog
// host answering from a script given by the test.
#pragma once

#include "authoring/workspace.h"
#include "support/environment.h"
#include "support/files.h"
#include "support/temporary_folder.h"
#include "ui/scripted_ui.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace vorn::authoring::testing {

namespace fs = std::filesystem;

class AuthoringTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        answers("");
        workspace_ = std::make_unique<Workspace>(home_);
    }
    void TearDown() override {
        workspace_.reset();
        ui::setUi(nullptr);
        fs::current_path(previous_);
    }

    // Answers for the next dialogs and messages, in the answer-script grammar. A new script
    // starts from its first line (the shared position file goes with the old one) and a
    // fresh transcript.
    void answers(const std::string& script) {
        fs::remove(home_ / "answers.txt.pos");
        fs::remove(home_ / "transcript.jsonl");
        test_support::writeFile(home_ / "answers.txt", script);
        environment_.set("VORN_TRANSCRIPT", (home_ / "transcript.jsonl").string());
        ui::setUi(std::make_unique<ui::ScriptedUi>(home_ / "answers.txt"));
    }
    // The transcript written so far.
    std::string transcript() const { return test_support::readFile(home_ / "transcript.jsonl"); }

    Workspace& workspace() { return *workspace_; }
    const fs::path& home() const { return home_; }

    test_support::ScopedEnvironment environment_;

private:
    fs::path previous_;
    test_support::TemporaryFolder folder_{"vorn-authoring"};
    const fs::path home_ = folder_.path();
    std::unique_ptr<Workspace> workspace_;
};

}  // namespace vorn::authoring::testing
