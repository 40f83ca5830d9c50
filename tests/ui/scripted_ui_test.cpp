/*
 * Checks the scripted host end to end: one answer script drives messages, dialogs, file choosers
 * and progress, and the transcript lines must match the design's format exactly. Lines that do not
 * fit an interaction are script errors that end the run with status 3, and a spent script gives
 * defaults until the 101st interaction. The ui_probe program, run through the scene, shows that a
 * program and the ones it starts take lines from one script in order.
 */
#include "ui/scripted_ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/process.h"
#include "ui/transcript.h"
#include "ui/form_model.h"
#include "ui_test_support.h"

namespace vorn::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::UiScene;

// The installer's target dialog in small: a name, a count whose label holds '=', a check
// box; OK asks for confirmation once and stays open on No.
class TargetDialog : public FormModel {
public:
    TargetDialog() : FormModel("200", "Target") {
        add(editItem("101", "Program &Name:", "", 8));
        add(editItem("102", "Files=", "10"));
        add(checkItem("103", "&Compress"));
        add(listItem("104", "Drive", {"A:", "C:"}, "C:"));
        add(defaultButtonItem("1", "&OK"));
        add(cancelButtonItem("2", "Cancel"));
    }

protected:
    Reaction onPress(const DialogItem& pressed) override {
        // OK asks through the global message(), which takes the next script line; a No keeps the
        // dialog open, so the script must press again.
        if (pressed.key == "1" && message("Target", "Sure?", Buttons::YesNo) == Answer::No) return Reaction::Stay;
        return FormModel::onPress(pressed);
    }
};

TEST(ScriptedUi, AScriptDrivesEveryInteractionAndTheTranscriptHasTheDesignsFormat) {
    UiScene scene;
    scene.answers(
        "# the question first\n"
        "Yes\n"
        "\n"
        "set 101=My Application\n"
        "set \"Files=\"=30 \n"
        "  set compress=ON\n"
        "set Drive=a:\n"
        "press &OK\n"
        "No\n"
        "press ok\n"
        "Yes\n"
        "file /tmp/setup.txt\n"
        "cancel\n"
        "wait 1\n"
        "press Cancel\n"
        "Yes\n");
    // Handlers ask through host(): the scene's host, sharing the script with `host`.
    ScriptedUi host(scene.answerFile());

    EXPECT_EQ(host.message({"Setup", "Install caf\xE9?\nSure\xF8", Buttons::YesNo, Icon::Question, Answer::No}),
              Answer::Yes);
    TargetDialog dialog;
    host.run(dialog);
    EXPECT_EQ(dialog.pressed(), "1");
    EXPECT_EQ(dialog.value("101"), "My Appli");  // cut at the field's width
    // file answers the Open chooser, and the following cancel gives the Save chooser no file.
    EXPECT_EQ(host.chooseFile({FileRequest::Kind::Open, "Open", "Text (*.txt)|*.txt", "", ""}), "/tmp/setup.txt");
    EXPECT_EQ(host.chooseFile({FileRequest::Kind::Save, "Save As", "", "", ""}), std::nullopt);

    ProgressRequest request{"400", "Copying", "Cancel", {}, [](Progress& p) {
                                if (message("Setup", "Stop?", Buttons::YesNo) == Answer::Yes) p.disableCancel();
                            }};
    auto progress = host.progress(request);
    progress->setStatus("401", "Copying README.TXT");
    EXPECT_FALSE(progress->pump());  // passes under "wait 1"
    EXPECT_TRUE(progress->pump());   // takes "press Cancel", the question takes "Yes"
    EXPECT_TRUE(progress->cancelDisabled());

    // The dialog event follows the two confirmations raised while it was open. A box with no
    // default records Yes, its first button. The progress writes only its status and the handler's
    // question.
    EXPECT_THAT(
        scene.lines(),
        ElementsAre(
            R"({"program":"ui_tests","kind":"message","caption":"Setup","text":"Install café?\nSureø","buttons":"YesNo","icon":"Question","default":"No","answer":"Yes","by":"script"})",
            R"({"program":"ui_tests","kind":"message","caption":"Target","text":"Sure?","buttons":"YesNo","icon":"None","default":"Yes","answer":"No","by":"script"})",
            R"({"program":"ui_tests","kind":"message","caption":"Target","text":"Sure?","buttons":"YesNo","icon":"None","default":"Yes","answer":"Yes","by":"script"})",
            R"({"program":"ui_tests","kind":"dialog","id":"200","title":"Target","fields":{"101":"My Appli","102":"30 ","103":"on","104":"A:"},"pressed":"1"})",
            R"({"program":"ui_tests","kind":"file","title":"Open","filter":"Text (*.txt)|*.txt","answer":"/tmp/setup.txt"})",
            R"({"program":"ui_tests","kind":"file","title":"Save As","filter":"","answer":null})",
            R"({"program":"ui_tests","kind":"status","dialog":"400","item":"401","text":"Copying README.TXT"})",
            R"({"program":"ui_tests","kind":"message","caption":"Setup","text":"Stop?","buttons":"YesNo","icon":"None","default":"Yes","answer":"Yes","by":"script"})"));
}

TEST(ScriptedUi, APumpLeavesLinesThatAreNotItsCancelForTheNextInteraction) {
    UiScene scene;
    scene.answers("Retry\npress Cancel\n");
    ScriptedUi host(scene.answerFile());
    auto progress = host.progress({"3", "Disk Builder", "Cancel", {}, {}});
    // Retry is not a press of the progress's Cancel, so the pump leaves it for the message box.
    EXPECT_FALSE(progress->pump());
    EXPECT_EQ(host.message({"Disk", "Insert", Buttons::RetryCancel, Icon::None, {}}), Answer::Retry);
    EXPECT_TRUE(progress->pump());  // no handler: the press disables Cancel at once
}

TEST(ScriptedUi, WhenTheScriptRunsOutEachInteractionTakesItsDefault) {
    UiScene scene;
    scene.answers("Ok\n# nothing more\n\n");
    ScriptedUi host(scene.answerFile());
    EXPECT_EQ(host.message({"A", "first", Buttons::Ok, Icon::None, {}}), Answer::Ok);
    // With the script spent, a given default is taken, and otherwise the box's first button.
    EXPECT_EQ(host.message({"A", "second", Buttons::YesNoCancel, Icon::None, Answer::Cancel}), Answer::Cancel);
    EXPECT_EQ(host.message({"A", "third", Buttons::RetryCancel, Icon::None, {}}), Answer::Retry);
    TargetDialog dialog;
    host.run(dialog);  // presses OK; its question takes Yes by default
    EXPECT_EQ(dialog.pressed(), "1");
    auto events = scene.events();
    // Three boxes, the confirmation inside the dialog, and the dialog itself.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0]["by"], "script");
    EXPECT_EQ(events[1]["by"], "default");
    EXPECT_EQ(events[1]["answer"], "Cancel");
    EXPECT_EQ(events[4]["kind"], "dialog");
}

// Each case: the script, and the interaction it does not fit.
struct Misfit {
    const char* name;
    const char* script;
    void (*interact)(Ui&);
    long line;
    const char* reason;
};

void askYesNo(Ui& host) { host.message({"Q", "Go?", Buttons::YesNo, Icon::Question, {}}); }
void askOk(Ui& host) { host.message({"Q", "Done", Buttons::Ok, Icon::None, {}}); }
void openFile(Ui& host) { host.chooseFile({FileRequest::Kind::Open, "Open", "", "", ""}); }
void runTarget(Ui& host) {
    TargetDialog dialog;
    host.run(dialog);
}

// Line numbers count comment lines, as in YesForOk. Inside a dialog only set and press fit, and
// wait fits no message box.
const Misfit kMisfits[] = {
    {"OkForYesNo", "Ok\n", askYesNo, 1, "message box"},
    {"YesForOk", "# c\nYes\n", askOk, 2, "message box"},
    {"FileForMessage", "file /x\n", askOk, 1, "message box"},
    {"YesForFileChooser", "Yes\n", openFile, 1, "file chooser"},
    {"UnknownInstruction", "frobnicate\n", askOk, 1, "unknown instruction"},
    {"PressNoButton", "press Frobnicate\n", runTarget, 1, "no item \"Frobnicate\""},
    {"PressAField", "press 101\n", runTarget, 1, "not a button"},
    {"CheckTakesOnOff", "set 103=maybe\n", runTarget, 1, "on or off"},
    {"ListWithoutEntry", "set 104=Q:\n", runTarget, 1, "no entry"},
    {"AnswerInDialog", "set 101=x\nYes\n", runTarget, 2, "only set and press"},
    {"WaitForMessage", "wait 3\n", askOk, 1, "message box"},
    {"BadWait", "wait many\n", askOk, 1, "wait needs a number"},
};

class ScriptedMisfit : public ::testing::TestWithParam<Misfit> {};

TEST_P(ScriptedMisfit, IsAScriptErrorEndingTheRunWithStatus3) {
    const Misfit& c = GetParam();
    UiScene scene;
    scene.answers(c.script);
    // The interaction runs in a child process with the scripted host installed globally. A misfit
    // must end it with status 3 and script error on stderr; exiting 0 fails the test.
    EXPECT_EXIT(
        {
            setUi(std::make_unique<ScriptedUi>(scene.answerFile()));
            c.interact(host());
            std::exit(0);
        },
        ::testing::ExitedWithCode(3), "script error");
    // The parent reads the transcript the child left: the error first, then the exit event.
    auto events = scene.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["kind"], "script-error");
    EXPECT_EQ(events[0]["line"], c.line);
    EXPECT_THAT(events[0]["reason"].get<std::string>(), HasSubstr(c.reason));
    EXPECT_EQ(events[1], nlohmann::json::parse(R"({"program":"ui_tests","kind":"exit","status":3})"));
}

// Each case is named after its Misfit name.
INSTANTIATE_TEST_SUITE_P(Lines, ScriptedMisfit, ::testing::ValuesIn(kMisfits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptedScene, The101stDefaultAnswerEndsTheRun) {
    UiScene scene;
    // With no script, each Retry/Cancel box takes Retry, so the probe's loop runs until the limit:
    // 100 defaults, then a script error with no line, then the exit event.
    auto run = scene.probe({"retry"});
    EXPECT_EQ(run.status, 3);
    auto events = scene.events();
    ASSERT_EQ(events.size(), 102u);
    EXPECT_EQ(events[99]["by"], "default");
    EXPECT_EQ(events[99]["answer"], "Retry");
    EXPECT_EQ(events[100]["kind"], "script-error");
    EXPECT_TRUE(events[100]["line"].is_null());
    EXPECT_EQ(events[101]["kind"], "exit");
    EXPECT_EQ(events[101]["status"], 3);
}

TEST(ScriptedScene, AProgramAndTheProgramItStartsConsumeOneScriptInOrder) {
    UiScene scene;
    scene.answers("Yes\n# the child's two\nNo\n\nYes\nRetry\nCancel\n");
    // The parent asks first and takes Yes. Its child's two asks take No and Yes, past the comment
    // and the blank line. The parent's retry loop then takes Retry and Cancel.
    auto run = scene.probe({"ask", "child:ask,ask", "retry"});
    EXPECT_EQ(run.status, 0);
    // The child writes to the same output, between the parent's lines, because the probe flushes
    // its output before forking.
    EXPECT_EQ(run.output, "Yes\nNo\nYes\nchild 0\nretried 1\n");
    std::vector<std::string> answers;
    for (const auto& event : scene.events())
        answers.push_back(event["kind"].get<std::string>() + " " +
                          event.value("answer", std::to_string(event.value("status", -1))));
    EXPECT_THAT(answers, ElementsAre("message Yes", "message No", "message Yes", "exit 0", "message Retry",
                                     "message Cancel", "exit 0"));
}

TEST(ScriptedScene, AnEndThroughExitStillWritesTheExitEvent) {
    UiScene scene;
    scene.answers("No\n");
    auto run = scene.probe({"ask", "exit=5"});
    // std::exit bypasses finishProgram, yet an exit event with status 5 is still written under the
    // probe's name.
    EXPECT_EQ(run.status, 5);
    auto events = scene.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], nlohmann::json::parse(R"({"program":"ui_probe","kind":"exit","status":5})"));
}

}  // namespace
}  // namespace vorn::ui

namespace vorn::ui {
namespace {

TEST(Transcript, StartEventsAndWindows1252TextsKeepTheDesignsFormat) {
    UiScene scene;
    // Starting a program records a start event, and the test expects the folder / in it as Z:\.
    ASSERT_TRUE(platform::startProgram("/bin/true", std::filesystem::path("/")));
    // record takes Windows-1252 bytes; the expected line holds their UTF-8 forms as the test lists
    // them.
    transcript::record("status", {{"dialog", "3"}, {"item", "\x93quoted\x94"}, {"text", "\x80\x81\xFF"}});
    EXPECT_THAT(scene.lines(),
                ElementsAre(R"({"program":"ui_tests","kind":"start","command":"/bin/true","cwd":"Z:\\"})",
                            R"({"program":"ui_tests","kind":"status","dialog":"3","item":"“quoted”","text":"€)"
                            "\xC2\x81"
                            R"(ÿ"})"));
}

}  // namespace
}  // namespace vorn::ui

namespace vorn::ui {
namespace {

// A tool dialog whose Create runs an operation that reports into the dialog's own status
// line and stops when its Abort is pressed.
class ToolDialog : public FormModel {
public:
    ToolDialog() : FormModel("NEWZIP", "Create") {
        add(labelItem("status", ""));
        add(buttonItem("5", "5. &Create"));
        add(buttonItem("6", "&Abort"));
        add(cancelButtonItem("7", "6. Finished"));
    }
    int units = 0;

protected:
    Reaction onPress(const DialogItem& pressed) override {
        if (pressed.key != "5") return FormModel::onPress(pressed);
        ProgressRequest request;
        // The progress reports under the dialog's own id and inside it, so its status events name
        // NEWZIP.
        request.id = id();
        // The cancel label is the dialog's Abort button, so a script press of abort reaches the
        // progress as its cancel.
        request.cancelLabel = "&Abort";
        request.within = this;
        request.onCancel = [](Progress& p) {
            if (message("Create", "Stop?", Buttons::YesNo) == Answer::Yes) p.disableCancel();
        };
        auto progress = host().progress(std::move(request));
        // Stops after 10 units or once a pump returns true; each unit writes Working into the
        // dialog's status label.
        for (units = 0; units < 10 && !progress->pump(); ++units) progress->setStatus("status", "Working");
        return Reaction::Stay;
    }
};

TEST(ScriptedUi, AnOperationInsideADialogStopsAtThePressOfItsAbortButton) {
    UiScene scene;
    // Traced: the first line runs Create. wait 2 lets pumps 1 and 2 pass, and units 0 and 1 each
    // add a status. Pump 3 takes press abort, Stop? takes Yes, and Cancel is disabled, so the loop
    // ends with units at 2. The last line closes the dialog through 6. Finished.
    scene.answers("press 5. Create\nwait 2\npress abort\nYes\npress 6. finished\n");
    ToolDialog dialog;
    // host() here is the scene's host, reading the same script.
    host().run(dialog);
    EXPECT_EQ(dialog.units, 2);  // two pumps pass under "wait 2", the third takes the Abort
    EXPECT_EQ(dialog.pressed(), "7");
    auto events = scene.events();
    // Two status events, the question, and the dialog.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]["dialog"], "NEWZIP");
    EXPECT_EQ(events[2]["text"], "Stop?");
    EXPECT_EQ(events[3]["kind"], "dialog");
}

}  // namespace
}  // namespace vorn::ui
