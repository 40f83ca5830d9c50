/*
 * Checks the terminal host. It asks again when a typed answer does not fit, and it drives dialogs
 * with the answer language. Without a terminal it falls back to defaults until the interaction
 * limit ends the run. VORN_UI and the display choose which host is used.
 */
#include "ui/console_ui.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ui/form_model.h"
#include "ui_test_support.h"

namespace vorn::ui {
namespace {

// A temporary file stands in for the terminal output, and text() reads it back whole.
struct Output {
    Output() : file(std::tmpfile()) {}
    ~Output() { std::fclose(file); }
    std::string text() const {
        std::fflush(file);
        std::rewind(file);
        std::string out;
        for (int c; (c = std::fgetc(file)) != EOF;) out += static_cast<char>(c);
        return out;
    }
    std::FILE* file;
};

TEST(ConsoleUi, ReadsAnswersAtTheTerminalAndAsksAgainForOnesThatDoNotFit) {
    testing::UiScene scene;
    std::istringstream typed("maybe\nOk\nno\n\n");
    Output out;
    // maybe is no answer and a Yes/No box does not offer Ok, so the host asks again both times
    // before no is taken; the empty line then takes the second box's default.
    ConsoleUi host(typed, out.file, true);
    EXPECT_EQ(host.message({"Setup", "Install caf\xE9?", Buttons::YesNo, Icon::Question, {}}), Answer::No);
    EXPECT_EQ(host.message({"Setup", "Again?", Buttons::YesNo, Icon::Question, Answer::No}), Answer::No);
    std::string shown = out.text();
    EXPECT_NE(shown.find("Setup: Install café?"), std::string::npos);
    EXPECT_NE(shown.find("Please answer Yes/No [Yes]?"), std::string::npos);
    auto events = scene.events();
    ASSERT_EQ(events.size(), 2u);
    // Only the two final answers are recorded, and the second is marked as a default.
    EXPECT_EQ(events[1]["by"], "default");
}

TEST(ConsoleUi, DrivesADialogWithTheAnswerLanguage) {
    testing::UiScene scene;
    struct Name : FormModel {
        Name() : FormModel("NAME", "Name") {
            add(editItem("101", "&Name:"));
            add(defaultButtonItem("1", "OK"));
        }
    } form;
    std::istringstream typed("press nothing\nset name=Ann\npress ok\n");
    Output out;
    ConsoleUi(typed, out.file, true).run(form);
    EXPECT_EQ(form.value("101"), "Ann");
    EXPECT_EQ(form.pressed(), "1");
    // The unknown item is reported on the output, and the next typed line is read.
    EXPECT_NE(out.text().find("no item \"nothing\""), std::string::npos);
}

TEST(ConsoleUi, WithoutATerminalTakesDefaultsButNotForever) {
    testing::UiScene scene;
    EXPECT_EXIT(
        {
            std::istringstream none;
            Output out;
            ConsoleUi host(none, out.file, false);
            EXPECT_EQ(host.chooseFile({FileRequest::Kind::Open, "Open", "", "", ""}), std::nullopt);
            while (host.message({"Drive", "Not ready", Buttons::RetryCancel, Icon::None, {}}) == Answer::Retry) {
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(3), "");
    auto events = scene.events();
    // The file chooser was the first of the 100; the 101st interaction ends the run.
    ASSERT_EQ(events.size(), 102u);
    EXPECT_EQ(events[0]["kind"], "file");
    EXPECT_EQ(events[99]["by"], "default");
    EXPECT_EQ(events[100]["kind"], "script-error");
    EXPECT_EQ(events[101]["status"], 3);
}

TEST(HostChoice, FollowsVornUiThenTheDisplay) {
    struct Case {
        std::optional<std::string> vornUi, display;
        HostKind expected;
    };
    // A known VORN_UI wins. When it is unset, a DISPLAY picks Qt and no display picks the console;
    // an unknown value without a display also gives the console.
    const Case cases[] = {
        {"script", ":0", HostKind::Script},
        {"console", ":0", HostKind::Console},
        {"qt", std::nullopt, HostKind::Qt},
        {std::nullopt, ":0", HostKind::Qt},
        {std::nullopt, std::nullopt, HostKind::Console},
        {"bogus", std::nullopt, HostKind::Console},
    };
    for (const auto& c : cases) {
        test_support::ScopedEnvironment env;
        env.set("VORN_UI", c.vornUi);
        env.set("DISPLAY", c.display);
        // The machine's own Wayland and Qt settings are cleared, so only the two listed variables
        // decide.
        env.set("WAYLAND_DISPLAY", std::nullopt);
        env.set("QT_QPA_PLATFORM", std::nullopt);
        EXPECT_EQ(requestedHost(), c.expected) << c.vornUi.value_or("-") << " " << c.display.value_or("-");
    }
}

}  // namespace
}  // namespace vorn::ui
