/*
 * Tests the text viewer. It loads a file behind a progress window that reports in steps of 20000
 * bytes and can be cancelled, cuts long lines, reports load failures and searches the lines up or
 * down with whole-word and case options. TextViewerTest writes CR LF text files under the
 * fixture's home directory. It then reads the transcript, one JSON event per line, to check the
 * status texts, message boxes, file choosers and dialogs the viewer produced. TextViewerSearchTest
 * keeps one viewer for the whole test so the search settings carry from one Find to the next, and
 * answer scripts queued with answers() drive every window the viewer opens.
 */
#include "authoring_fixture.h"

#include "authoring/viewer/text_viewer.h"
#include "platform/dospath.h"
#include "support/text.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace vorn::authoring::testing {
namespace {

using nlohmann::json;

class TextViewerTest : public AuthoringTest {
protected:
    // A file of the home directory with these lines, each ended by CR LF.
    fs::path textFile(const std::string& name, const std::vector<std::string>& lines) {
        return rawFile(name, test_support::crlfLines(lines));
    }
    fs::path rawFile(const std::string& name, const std::string& bytes) {
        fs::path file = home() / name;
        test_support::writeFile(file, bytes);
        return file;
    }

    // The transcript's events of one kind, in order.
    std::vector<json> events(std::string_view kind) const {
        std::vector<json> found;
        std::istringstream in(transcript());
        for (std::string line; std::getline(in, line);) {
            // json::parse throws on a line that is not JSON, so every transcript line read here
            // must be one event.
            json event = json::parse(line);
            if (event["kind"] == kind) found.push_back(std::move(event));
        }
        return found;
    }
    std::vector<std::string> statusTexts() const {
        std::vector<std::string> texts;
        for (const json& event : events("status")) texts.push_back(event["text"]);
        return texts;
    }
    std::vector<std::string> messageCaptions() const {
        std::vector<std::string> captions;
        for (const json& event : events("message")) captions.push_back(event["caption"]);
        return captions;
    }

    // A file of `lines` lines of 100 bytes each, CR LF included.
    fs::path hundredByteLines(const std::string& name, int lines) {
        return textFile(name, std::vector<std::string>(lines, std::string(98, 'x')));
    }
};

struct MatchCase {
    const char* line;
    const char* text;
    bool wholeWord;
    bool matchCase;
    bool matches;
};

TEST(TextViewerSearch, FirstOccurrenceMatchesUnderTheWholeWordAndCaseRules) {
    // A line matches on the first occurrence of the text only. With whole words on, that
    // occurrence needs a blank or a line end on each side. Trailing blanks of the search text are
    // clipped, and a blank-only text matches nothing.
    const MatchCase cases[] = {
        {"a and b", "and", true, false, true},
        {"band", "and", true, false, false},
        {"band and", "and", true, false, false},  // only the first occurrence is looked at
        {"band", "and", false, false, true},
        {"and", "and", true, false, true},  // at both ends of the line
        {"and so", "and", true, false, true},
        {"so and", "and", true, false, true},
        {"so,and", "and", true, false, false},
        {"andes", "and", true, false, false},
        {"a and, b", "and", true, false, false},
        {"a\tand", "and", true, false, false},  // only a blank separates words
        {"A AND B", "and", true, false, true},
        {"A AND B", "and", true, true, false},
        {"a And b", "And", false, true, true},
        {"a and b", "and   ", true, false, true},  // the search text is clipped
        {"a and  b", "and ", false, false, true},
        {"", "and", false, false, false},
        {"anything", "   ", false, false, false},
    };
    for (const MatchCase& c : cases) {
        SearchSettings settings{c.text, c.wholeWord, c.matchCase, false};
        EXPECT_EQ(lineMatches(c.line, settings), c.matches)
            << '"' << c.line << "\" / \"" << c.text << "\" whole=" << c.wholeWord << " case=" << c.matchCase;
    }
}

TEST_F(TextViewerTest, FileChosenIsLoadedAndNamedInDosForm) {
    // The lines take 8, 0 and 9 characters plus three CR LF pairs, which makes 23 bytes, the count
    // in the one status text.
    const fs::path file = textFile("INSTALL.ISC", {"[VORN32]", "", "last line"});
    // The file answer names the path picked in the chooser that onChooseFile opens.
    answers("file " + file.string() + "\n");
    TextViewer viewer(workspace());
    viewer.onChooseFile();

    EXPECT_EQ(viewer.lines(), (std::vector<std::string>{"[VORN32]", "", "last line"}));
    EXPECT_EQ(viewer.fileName(), platform::dos::toDos(file));
    // The file field shows the DOS name clipped to kViewerNameShown characters.
    EXPECT_EQ(viewer.value("file"), viewer.fileName().substr(0, kViewerNameShown));
    // No line is selected after a load.
    EXPECT_FALSE(viewer.currentLine());
    const auto files = events("file");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]["title"], "Choose a File");
    EXPECT_EQ(files[0]["filter"], "Generated|*.ISC|Text Files|*.TXT|All Files|*.*");
    EXPECT_EQ(statusTexts(), (std::vector<std::string>{"100% Completed (23) bytes"}));
}

TEST_F(TextViewerTest, AFiftyThousandByteFileLoadsInThreeTicks) {
    // 500 lines of 100 bytes make 50000 bytes, reported at 20000, 40000 and the end.
    const fs::path file = hundredByteLines("BIG.TXT", 500);
    answers("");
    TextViewer viewer(workspace());
    viewer.view(file.string());

    EXPECT_EQ(viewer.lines().size(), 500u);
    EXPECT_EQ(statusTexts(), (std::vector<std::string>{"40% Completed (20000) bytes", "80% Completed (40000) bytes",
                                                       "100% Completed (50000) bytes"}));
}

TEST_F(TextViewerTest, LinesAreCutAtTheirWidthAndEitherLineEndIsRead) {
    const std::string longLine(300, 'L');
    // The lines end in CR LF, in LF alone, in LF after 300 characters, and in nothing at all for
    // the last one.
    const fs::path file = rawFile("MIXED.TXT", "dos\r\nunix\n" + longLine + "\nno end");
    answers("");
    TextViewer viewer(workspace());
    viewer.view(file.string());

    ASSERT_EQ(viewer.lines().size(), 4u);
    EXPECT_EQ(viewer.lines()[0], "dos");
    EXPECT_EQ(viewer.lines()[1], "unix");
    // Only the first kViewerLineWidth characters of the 300-character line are kept.
    EXPECT_EQ(viewer.lines()[2], std::string(kViewerLineWidth, 'L'));
    EXPECT_EQ(viewer.lines()[3], "no end");
    // The count of the last tick is the file's size, whatever the line ends were.
    EXPECT_EQ(statusTexts().back(), "100% Completed (" + std::to_string(fs::file_size(file)) + ") bytes");
}

TEST_F(TextViewerTest, CancelAsksAndStopsWithTheLinesReadSoFar) {
    const fs::path file = hundredByteLines("BIG.TXT", 1000);
    // A first Cancel is taken back; the second is confirmed after the second tick.
    answers("wait 1\npress Cancel\nCancel\npress Cancel\nOk\n");
    TextViewer viewer(workspace());
    viewer.view(file.string());

    // 1000 lines make 100000 bytes; stopping after the second tick at 40000 bytes keeps 400 lines.
    EXPECT_EQ(viewer.lines().size(), 400u);
    EXPECT_EQ(statusTexts().size(), 2u);
    const auto asked = events("message");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0]["caption"], "Cancel Request");
    EXPECT_EQ(asked[0]["text"], "Are you certain you want to stop loading " + viewer.fileName() + "?");
    EXPECT_EQ(asked[0]["buttons"], "OkCancel");

    // What was cut short is read again when chosen again.
    answers("");
    // The earlier load was cut short, so viewing the same file again reads all of it.
    viewer.view(file.string());
    EXPECT_EQ(viewer.lines().size(), 1000u);
}

TEST_F(TextViewerTest, TheFileShownIsNotLoadedAgain) {
    const fs::path shown = textFile("INSTALL.ISC", {"first"});
    const fs::path other = textFile("DISKBLDR.ISC", {"other"});
    // The second answer names the same file in DOS form, and the viewer takes it as the file
    // already shown.
    answers("file " + shown.string() + "\nfile " + platform::dos::toDos(shown) + "\n");
    TextViewer viewer(workspace());
    viewer.onChooseFile();
    // The file's text changes on disk, but choosing it again neither reloads it nor opens a second
    // progress window.
    textFile("INSTALL.ISC", {"changed"});
    viewer.onChooseFile();
    EXPECT_EQ(viewer.lines(), std::vector<std::string>{"first"});
    EXPECT_EQ(statusTexts().size(), 1u);

    answers("");
    viewer.view(other.string());
    // After another file has been shown, the first one is read again and its new text appears.
    viewer.view(shown.string());
    EXPECT_EQ(viewer.lines(), std::vector<std::string>{"changed"});
}

TEST_F(TextViewerTest, CancelledChooserKeepsTheFileShown) {
    const fs::path shown = textFile("INSTALL.ISC", {"first"});
    answers("cancel\n");
    TextViewer viewer(workspace());
    viewer.view(shown.string());
    viewer.onChooseFile();
    EXPECT_EQ(viewer.lines(), std::vector<std::string>{"first"});
    // The working directory is still the workspace home after the chooser closes.
    EXPECT_EQ(fs::current_path(), workspace().home());
}

TEST_F(TextViewerTest, LoadFailuresLeaveTheListEmpty) {
    const fs::path missing = home() / "MISSING.TXT";
    const fs::path empty = rawFile("EMPTY.TXT", "");
    answers("");
    TextViewer viewer(workspace());
    viewer.view(textFile("SHOWN.TXT", {"shown"}).string());

    // Each failure clears the lines shown before, so nothing from SHOWN.TXT remains.
    viewer.view(missing.string());
    EXPECT_TRUE(viewer.lines().empty());
    viewer.view(empty.string());
    EXPECT_TRUE(viewer.lines().empty());
    viewer.view(home().string());  // a directory opens but cannot be read
    EXPECT_TRUE(viewer.lines().empty());

    const auto shown = events("message");
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]["caption"], "File Load Error");
    EXPECT_EQ(shown[0]["text"],
              "File (" + platform::dos::toDos(missing) + ") could not be loaded.  Error: File not found (2).");
    EXPECT_EQ(shown[1]["caption"], "File Load Error");
    EXPECT_EQ(shown[1]["text"], "The file you've requested contains no text.");
    EXPECT_EQ(shown[2]["caption"], "File Load Error");
    EXPECT_EQ(statusTexts().size(), 1u);  // only the first file opened a loading window
}

class TextViewerSearchTest : public TextViewerTest {
protected:
    void SetUp() override {
        TextViewerTest::SetUp();
        answers("");
        viewer_ = std::make_unique<TextViewer>(workspace());
    }
    // The viewer is destroyed before the fixture tears down, while the workspace it was built on
    // still exists.
    void TearDown() override {
        viewer_.reset();
        TextViewerTest::TearDown();
    }
    TextViewer& showing(const std::vector<std::string>& lines) {
        viewer_->view(textFile("VIEWED.TXT", lines).string());
        return *viewer_;
    }
    // Runs Find with these answer lines for the search window (and the questions after it).
    void find(const std::string& script) {
        answers(script);
        viewer_->onFind();
    }

private:
    // The viewer outlives each find() call, so the search settings and the Find Next state persist
    // across calls.
    std::unique_ptr<TextViewer> viewer_;
};

TEST_F(TextViewerSearchTest, DownFindsAWordOnTheLastLineBeforeAskingToStartAgain) {
    TextViewer& viewer = showing({"alpha", "beta", "gamma", "the word"});
    viewer.selectLine(1);
    find("set Find What=word\npress Find\n");
    EXPECT_EQ(viewer.currentLine(), 3u);
    EXPECT_EQ(viewer.value("lines"), "the word");
    EXPECT_TRUE(messageCaptions().empty());
}

TEST_F(TextViewerSearchTest, FindNextAtTheEndStartsAgainOnlyWhenTheUserAgrees) {
    TextViewer& viewer = showing({"word one", "two", "word three"});
    find("set Find What=word\npress Find\n");
    EXPECT_EQ(viewer.currentLine(), 0u);  // no current line: from the first line

    answers("");
    viewer.onFindNext();
    EXPECT_EQ(viewer.currentLine(), 2u);

    answers("No\n");
    viewer.onFindNext();
    EXPECT_EQ(viewer.currentLine(), 2u);
    const auto asked = events("message");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["caption"], "End of File Error");
    EXPECT_EQ(asked[0]["text"],
              "The end of the viewed file was encountered.  Do you want to start again from the beginning?");
    EXPECT_EQ(asked[0]["buttons"], "YesNo");

    answers("Yes\n");
    viewer.onFindNext();
    EXPECT_EQ(viewer.currentLine(), 0u);
}

TEST_F(TextViewerSearchTest, UpAsksAtTheBeginningAndGoesOnFromTheEnd) {
    TextViewer& viewer = showing({"zero", "one", "two", "three"});
    viewer.selectLine(1);
    find("set Find What=THREE\nset Up=on\npress Find\nYes\n");
    EXPECT_EQ(viewer.currentLine(), 3u);
    const auto asked = events("message");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["caption"], "Beginning of File Error");
    EXPECT_EQ(asked[0]["text"],
              "The beginning of the viewed file was encountered.  Do you want to start again "
              "from the end of the file?");
    EXPECT_TRUE(viewer.searchSettings().up);

    // The settings are kept: the next Find opens on them.
    find("press Find\n");
    EXPECT_EQ(viewer.currentLine(), 3u);  // up from 3, round the beginning (answered by default)
}

TEST_F(TextViewerSearchTest, WholeWordsFindTheLineABButNotBandOrBandAnd) {
    TextViewer& viewer = showing({"band", "band and", "a and b", "and"});
    find("set Find What=and\nset Match Whole Word Only=on\npress Find\n");
    EXPECT_EQ(viewer.currentLine(), 2u);
    answers("");
    viewer.onFindNext();
    EXPECT_EQ(viewer.currentLine(), 3u);
}

TEST_F(TextViewerSearchTest, MatchCaseComparesTheLettersAsTyped) {
    TextViewer& viewer = showing({"Setup", "SETUP", "setup"});
    find("set Find What=setup\nset Match Case=on\npress Find\n");
    EXPECT_EQ(viewer.currentLine(), 2u);
}

TEST_F(TextViewerSearchTest, FindNextIsEnabledByFindAndDisabledByCancellingTheSearchWindow) {
    TextViewer& viewer = showing({"one", "two"});
    EXPECT_FALSE(viewer.findNextEnabled());
    // Without an earlier Find, pressing Find Next selects nothing.
    viewer.onFindNext();
    EXPECT_FALSE(viewer.currentLine());

    find("set Find What=two\npress Find\n");
    EXPECT_TRUE(viewer.findNextEnabled());
    find("press Cancel\n");
    EXPECT_FALSE(viewer.findNextEnabled());
    EXPECT_EQ(viewer.searchSettings().text, "two");  // a cancelled window changes nothing
}

TEST_F(TextViewerSearchTest, FindIsDisabledWhileTheTextIsBlank) {
    // The search window is built on its own with empty settings.
    FindDialog dialog(SearchSettings{});
    const auto findButton = [&] {
        for (const DialogItem& item : dialog.items())
            if (item.key == "find") return item;
        return DialogItem{};
    };
    EXPECT_FALSE(findButton().enabled);
    dialog.set("text", "  ");
    EXPECT_FALSE(findButton().enabled);
    dialog.set("text", "a search text longer than twenty");
    EXPECT_TRUE(findButton().enabled);
    // The text is clipped to its first 20 characters.
    EXPECT_EQ(dialog.settings().text, "a search text longer");
    EXPECT_FALSE(dialog.settings().up);
}

TEST_F(TextViewerSearchTest, AnEmptyListOnlyAsksWhetherToStartAgain) {
    TextViewer& viewer = showing({});
    // The empty list reaches its end at once. Yes starts again and reaches the end again, and No
    // stops there, so two questions are asked and no line is selected.
    find("set Find What=x\npress Find\nYes\nNo\n");
    EXPECT_FALSE(viewer.currentLine());
    EXPECT_EQ(messageCaptions(), (std::vector<std::string>{"End of File Error", "End of File Error"}));
}

TEST_F(TextViewerTest, TheWindowRunsFromAnAnswerScript) {
    const fs::path file = textFile("INSTALL.ISC", {"[Files]", "band and", "a and b"});
    answers("press ...\nfile " + file.string() +
            "\npress Find...\nset Find What=and\nset Match Whole Word Only=on\npress Find\n"
            "set lines=[Files]\npress Find Next\npress Close\n");
    TextViewer viewer(workspace());
    ui::host().run(viewer);

    EXPECT_EQ(viewer.pressed(), "close");
    EXPECT_EQ(viewer.currentLine(), 2u);
    const auto dialogs = events("dialog");
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0]["title"], "Searching Text...");
    EXPECT_EQ(dialogs[0]["fields"]["whole"], "on");
    EXPECT_EQ(dialogs[1]["title"], "View an ASCII File");
    EXPECT_EQ(dialogs[1]["fields"]["lines"], "a and b");
}

}  // namespace
}  // namespace vorn::authoring::testing
