// An installer run set up in a prefix of its own: a script parsed from its lines, the
// diskette folder beside it, the fake dialog host, and the transcript of what was started.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fake_ui.h"
#include "installer/installation.h"
#include "installer/startup.h"
#include "platform/dospath.h"
#include "support/environment.h"
#include "support/temporary_folder.h"
#include "support/text.h"

namespace vorn::installer::testing {

class InstallationTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_ / "disk1");
        env_.set("VORN_PREFIX", (root_ / "prefix").string());
        env_.set("VORN_DESKTOP", "none");
        env_.set("VORN_TRANSCRIPT", (root_ / "transcript.jsonl").string());
        auto fake = std::make_unique<FakeUi>();
        ui_ = fake.get();
        ui::setUi(std::move(fake));
    }
    void TearDown() override { ui::setUi(nullptr); }

    // A run of a script with these [Project] and [Destinations] lines (no components),
    // from disk1/ into C:\APP.
    Installation installation(std::initializer_list<std::string_view> project,
                              std::initializer_list<std::string_view> destinations = {"1=."}) {
        const std::string text = "[Project]\r\nPrjName=Demo App\r\nDefPath=C:\\APP\r\n" +
                                 test_support::crlfLines(project) +
                                 "[Diskettes]\r\n1=Program Disk 1\r\n[Destinations]\r\n" +
                                 test_support::crlfLines(destinations) + "[Components]\r\n[VORN25]\r\n";
        scripts::ScriptError error;
        auto script = scripts::parseInstallerScript(text, error);
        EXPECT_TRUE(script) << error.message();
        Installation result;
        result.programPath = "A:\\SETUP.EXE";
        result.sourceDirectory = platform::dos::toDos(root_ / "disk1") + "\\";
        result.mode = "Inst";
        result.targetPath = "C:\\APP";
        if (script) result.script = *script;
        settleSystemDirectories(result);
        return result;
    }

    // The commands of the programs started so far.
    std::vector<std::string> started() const {
        std::vector<std::string> commands;
        std::ifstream in(root_ / "transcript.jsonl");
        for (std::string line; std::getline(in, line);) {
            const auto event = nlohmann::json::parse(line);
            if (event["kind"] == "start") commands.push_back(event["command"]);
        }
        return commands;
    }

    // Short, so that its folders fit the installer's 65-character paths.
    test_support::TemporaryFolder folder_{"ins"};
    const fs::path root_ = folder_.path();
    test_support::ScopedEnvironment env_;
    FakeUi* ui_ = nullptr;
};

}  // namespace vorn::installer::testing
