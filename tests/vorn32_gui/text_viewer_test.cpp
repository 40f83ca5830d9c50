/*
 * Opens the ASCII text viewer from the frame's textViewer action. It checks the progress shown
 * while loading, the fixed-pitch line list, and whole-word search with the wrap question at end of
 * file. ViewerTest::viewing stubs the file chooser to return the given file, clicks Choose, runs
 * the test's actions on the loaded viewer and closes it. textFile writes the test files with CRLF
 * line ends, and find drives the separate search window, matched by its title.
 */
#include <QAction>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "frame_fixture.h"
#include "gui/qt_ui.h"

namespace vorn::vorn32::testing {
namespace {

// The viewer opened from the frame on `file` (through the file chooser); `act` runs on
// its window once the file is loaded, then the viewer is closed.
class ViewerTest : public FrameTest {
protected:
    void TearDown() override {
        // Clears the chooser stub set by viewing so that it does not carry into later tests.
        gui::setFileChooser(nullptr);
        FrameTest::TearDown();
    }

    void viewing(const fs::path& file, std::function<void(QWidget*)> act) {
        gui::setFileChooser([file](const ui::FileRequest&) -> std::optional<std::string> { return file.string(); });
        whenShown(
            [] {
                QWidget* modal = QApplication::activeModalWidget();
                return modal && modal->windowTitle() == "View an ASCII File" ? modal : nullptr;
            },
            [act](QWidget* viewer) {
                control<QPushButton>(viewer, "choose")->click();
                // Clicking Choose loads the file through the stub before the test's actions run.
                act(viewer);
                control<QPushButton>(viewer, "close")->click();
            });
        frame().findChild<QAction*>("textViewer")->trigger();
    }

    fs::path textFile(const char* name, const std::vector<std::string>& lines) {
        const fs::path file = home() / name;
        // Binary mode keeps each line end as exactly CR LF, two bytes, which the byte counts in
        // the tests depend on.
        std::ofstream out(file, std::ios::binary);
        for (const std::string& line : lines) out << line << "\r\n";
        return file;
    }
};

int currentLine(QWidget* viewer) { return control<QListWidget>(viewer, "lines")->currentRow(); }

// Runs a search through the search window.
void find(QWidget* viewer, const char* text, bool wholeWord) {
    whenShown(
        [] {
            QWidget* modal = QApplication::activeModalWidget();
            return modal && modal->windowTitle() == "Searching Text..." ? modal : nullptr;
        },
        [text, wholeWord](QWidget* search) {
            QTest::keyClicks(control<QLineEdit>(search, "text"), text);
            // The whole-word box is clicked only when asked for; otherwise it is left as the
            // window opened it.
            if (wholeWord) control<QCheckBox>(search, "whole")->click();
            control<QPushButton>(search, "find")->click();
        });
    // The handler is registered before Find opens the search window.
    control<QPushButton>(viewer, "find")->click();
}

TEST_F(ViewerTest, AFiftyThousandByteFileLoadsInThreeTicksInAFixedPitchList) {
    // 500 lines of 98 characters plus CR LF make 500 × 100 = 50,000 bytes.
    const fs::path file = textFile("BIG.TXT", std::vector<std::string>(500, std::string(98, 'x')));
    // What the loading window's percentage line reads at each tick.
    QStringList seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&seen] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->windowTitle() != "Reading File" || !window->isVisible()) continue;
            QString shown = window->findChild<QLabel*>("percentage")->text();
            // Only changes are recorded, so a text read on many timer ticks appears once.
            if (seen.isEmpty() || seen.back() != shown) seen << shown;
        }
    });
    // A zero interval fires on every pass of the event loop, so the label keeps being sampled
    // while the file loads.
    watch.start(0);
    int rows = 0;
    bool fixedPitch = false;
    viewing(file, [&](QWidget* viewer) {
        watch.stop();
        auto* lines = control<QListWidget>(viewer, "lines");
        rows = lines->count();
        fixedPitch = QFontInfo(lines->font()).fixedPitch();
        screenshot(viewer, "text_viewer");
    });
    // Progress moves in 20,000-byte steps: 0, then 20,000 (40%), then 40,000 (80%); no 100% text
    // is expected.
    EXPECT_EQ(seen, QStringList({"0% Completed", "40% Completed (20000) bytes", "80% Completed (40000) bytes"}));
    EXPECT_EQ(rows, 500);
    EXPECT_TRUE(fixedPitch);
}

TEST_F(ViewerTest, WholeWordAndIsFoundOnTheLastLineBeforeTheWrapQuestion) {
    const fs::path file = textFile("WORDS.TXT", {"band", "band and", "a and b", "and"});
    int first = -1, last = -1, afterWrapRefused = -1;
    bool askedBeforeLast = true;
    SeenMessage wrap;
    viewing(file, [&](QWidget* viewer) {
        find(viewer, "and", true);
        first = currentLine(viewer);  // not "band", nor "band and" (only its first "and" counts)
        // The No answer is set up before the Find Next clicks and is used only when the search
        // reaches the end of the file.
        answerMessage(wrap, QMessageBox::No);
        control<QPushButton>(viewer, "findnext")->click();
        last = currentLine(viewer);
        askedBeforeLast = !wrap.caption.isEmpty();
        control<QPushButton>(viewer, "findnext")->click();
        EXPECT_TRUE(QTest::qWaitFor([&wrap] { return !wrap.caption.isEmpty(); }, 2000));
        afterWrapRefused = currentLine(viewer);
    });
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
    EXPECT_FALSE(askedBeforeLast);
    EXPECT_EQ(wrap.caption, "End of File Error");
    // Refusing the wrap leaves the highlight on the last match, row 3.
    EXPECT_EQ(afterWrapRefused, 3);
}

}  // namespace
}  // namespace vorn::vorn32::testing
