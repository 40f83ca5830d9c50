/*
 * Checks how AnswerFile hands out script lines. Blank and comment lines are skipped, and line
 * numbers count every line. The read position is shared by all readers of one script. Random bytes
 * fed to the scripted host end either in answers or in a script error.
 */
#include "ui/answer_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "ui/scripted_ui.h"
#include "ui_test_support.h"

namespace vorn::ui {
namespace {

using testing::UiScene;

// The predicate accepts every line, so each call consumes one; the loop ends when next returns
// nothing.
std::vector<std::string> takeAllLines(AnswerFile& file) {
    std::vector<std::string> lines;
    while (auto line = file.next([](const AnswerFile::Line&) { return true; }))
        lines.push_back(std::to_string(line->number) + ":" + line->text);
    return lines;
}

TEST(AnswerFile, SkipsBlanksAndCommentsAcrossLineEndings) {
    UiScene scene;
    scene.answers("# head\r\nYes\r\n\r\n  # indented comment\nset a=b \r\nNo");
    AnswerFile file(scene.answerFile());
    EXPECT_EQ(takeAllLines(file), (std::vector<std::string>{"2:Yes", "5:set a=b ", "6:No"}));
}

TEST(AnswerFile, ALineNotTakenStaysForTheNextAsker) {
    UiScene scene;
    scene.answers("# one\n\nYes\nNo\n");
    AnswerFile first(scene.answerFile());
    AnswerFile second(scene.answerFile());  // another program of the scene
    auto peeked = first.next([](const AnswerFile::Line&) { return false; });
    ASSERT_TRUE(peeked);
    EXPECT_EQ(peeked->number, 3);
    EXPECT_EQ(takeAllLines(second), (std::vector<std::string>{"3:Yes", "4:No"}));
    EXPECT_EQ(takeAllLines(first), std::vector<std::string>{});
}

TEST(AnswerFile, AGarbledPositionFileStartsFromTheTop) {
    UiScene scene;
    scene.answers("Yes\n");
    std::ofstream(scene.answerFile().string() + ".pos") << "\xFF\x00garbage";
    AnswerFile file(scene.answerFile());
    EXPECT_EQ(takeAllLines(file), std::vector<std::string>{"1:Yes"});
}

TEST(AnswerFile, AMissingFileIsAScriptWithNoLines) {
    AnswerFile none("/nonexistent/answers.txt");
    EXPECT_EQ(takeAllLines(none), std::vector<std::string>{});
    AnswerFile empty("");
    EXPECT_EQ(takeAllLines(empty), std::vector<std::string>{});
}

TEST(AnswerFile, AnyBytesEndInAnswersOrAScriptError) {
    std::mt19937 random(7);
    for (int round = 0; round < 8; ++round) {
        UiScene scene;
        // Round 0 uses 200000 bytes and the others 300. Odd rounds take any byte value, even
        // rounds only the twelve letters a to l, and rounds 0, 3 and 6 start with a valid Yes.
        std::string bytes(static_cast<size_t>(round == 0 ? 200000 : 300), '\0');
        for (char& c : bytes) c = static_cast<char>(random() % (round % 2 ? 256 : 12) + (round % 2 ? 0 : 'a'));
        if (round % 3 == 0) bytes = "Yes\n" + bytes;
        scene.answers(bytes);
        // Each round runs in a child process that must exit with 0 or 3 after 50 Yes/No boxes, so
        // a crash, another status or a hang fails it.
        EXPECT_EXIT(
            {
                ScriptedUi host(scene.answerFile());
                for (int i = 0; i < 50; ++i) host.message({"Q", "?", Buttons::YesNo, Icon::None, {}});
                std::exit(0);
            },
            [](int status) { return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3); }, "");
    }
}

}  // namespace
}  // namespace vorn::ui
