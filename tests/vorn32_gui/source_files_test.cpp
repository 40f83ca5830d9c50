/*
 * Exercises the source-files list window, the directory chooser and the import-directory form
 * through the GUI. Before each test, SourceFilesTest sets up an ENG language and an enhanced
 * project named DELTA. Tests replace the file chooser with a lambda that returns a fixed path, so
 * no chooser window has to be answered. Modal windows are matched by title through
 * whenModalTitled. Their handlers store what they find in locals that are checked once the run
 * returns.
 */
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTest>
#include <fstream>

#include "authoring/projects/languages.h"
#include "authoring/projects/project_form.h"
#include "authoring/files/source_file_import.h"
#include "frame_fixture.h"
#include "gui/lists/qt_list_window.h"
#include "gui/qt_directory_chooser.h"
#include "gui/qt_ui.h"

namespace vorn::vorn32::testing {
namespace {

// The next modal window titled `title`.
void whenModalTitled(QString title, std::function<void(QWidget*)> act) {
    whenShown(
        [title] {
            QWidget* modal = QApplication::activeModalWidget();
            return modal && modal->windowTitle() == title ? modal : nullptr;
        },
        std::move(act));
}

class SourceFilesTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        ASSERT_TRUE(authoring::addLanguage(workspace(), "ENG"));
        authoring::ProjectForm project(workspace(), authoring::ProjectAction::New);
        project.set("name", "DELTA");
        project.set("enhanced", "on");  // offers the unzip instructions
        ASSERT_EQ(project.ok(), ui::Dialog::Reaction::Close);
    }
    void TearDown() override {
        // The chooser lambdas capture test locals by reference, so they are cleared before those
        // locals go out of scope.
        gui::setFileChooser(nullptr);
        FrameTest::TearDown();
    }
};

TEST_F(SourceFilesTest, AnAddedFileChangedToRbzShowsTheUnzippedSizeAndDestinationName) {
    const fs::path data = home() / "APP.DAT";
    // The temporary stream closes at the end of the statement, so the four-byte file is complete
    // before it is chosen.
    std::ofstream(data) << "data";
    std::string requested;
    gui::setFileChooser([&](const ui::FileRequest& request) -> std::optional<std::string> {
        requested = request.title;
        return data.string();
    });

    int rows = 0;
    bool hiddenBefore = false, shownAfter = false;
    QString panelName;
    SeenMessage leaving;
    whenShown([this] { return static_cast<QWidget*>(frame().activeList()); },
              [&](QWidget* listWindow) {
                  // Add File asks the stubbed chooser, which returns APP.DAT, so the list then has
                  // one row.
                  control<QPushButton>(listWindow, "addFile")->click();
                  auto* table = listWindow->findChild<QTableWidget*>("records");
                  rows = table->rowCount();
                  panelName = control<QLabel>(listWindow, "panel.diskName")->text();
                  screenshot(&frame(), "source_files");
                  // Registered before the double-click below opens the form for row 0.
                  whenModalTitled("Source File will be Changed", [&](QWidget* form) {
                      // With the instruction the form opens with, both Rbz fields start hidden,
                      // and choosing Rbz shows them.
                      hiddenBefore = !control<QLineEdit>(form, "unzippedSize")->isVisible() &&
                                     !control<QLineEdit>(form, "patchName")->isVisible();
                      control<QRadioButton>(form, "instruction.Rbz")->click();
                      shownAfter = control<QLineEdit>(form, "unzippedSize")->isVisible() &&
                                   control<QLineEdit>(form, "patchName")->isVisible();
                      screenshot(form, "source_file_form");
                      // The No answer is set up before Cancel, which brings up the Update
                      // Cancelled message.
                      answerMessage(leaving, QMessageBox::No);
                      control<QPushButton>(form, "cancel")->click();
                  });
                  emit table->cellDoubleClicked(0, 0);
                  // Main leaves the list window once its checks are done.
                  control<QPushButton>(listWindow, "main")->click();
              });
    frame().findChild<QAction*>("sourceFiles")->trigger();

    EXPECT_EQ(requested, "Select File To Add");
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(panelName, "APP.DAT");  // the read-only panel follows the highlighted file
    EXPECT_TRUE(hiddenBefore);
    EXPECT_TRUE(shownAfter);
    EXPECT_EQ(leaving.caption, "Update Cancelled");
}

TEST_F(SourceFilesTest, TheDirectoryChooserShowsEachDriveWithTheIconOfItsType) {
    ui::FileRequest request;
    request.kind = ui::FileRequest::Kind::Directory;
    request.title = "Select Directory For Import";
    gui::QtDirectoryChooser chooser(request);
    auto* folders = chooser.findChild<QTreeWidget*>("folders");
    ASSERT_GT(folders->topLevelItemCount(), 0);
    const auto drives = platform::dos::drives();
    int shown = 0;
    // Drives without a root are skipped, and `shown` counts only the listed drives, so each one is
    // matched to the next top-level item in order.
    for (char drive : drives) {
        if (!platform::dos::driveRoot(drive)) continue;
        QTreeWidgetItem* item = folders->topLevelItem(shown++);
        SCOPED_TRACE(drive);
        // Drive letters are shown upper case with a colon, for example c becomes C:.
        EXPECT_EQ(item->text(0), QString("%1:").arg(QChar(drive).toUpper()));
        const QIcon expected = chooser.style()->standardIcon(gui::driveIcon(platform::dos::driveType(drive)));
        // Icons are compared as 16-pixel images because QIcon itself has no equality operator.
        EXPECT_EQ(item->icon(0).pixmap(16).toImage(), expected.pixmap(16).toImage());
    }
    // The count check makes sure the tree lists no drives beyond those that have a root.
    EXPECT_EQ(shown, folders->topLevelItemCount());
    chooser.show();
    screenshot(&chooser, "directory_chooser");
}

TEST_F(SourceFilesTest, TheDirectoryChooserOpensAtTheRequestedFolder) {
    fs::create_directories(home() / "IMPORT" / "DEEP");
    ui::FileRequest request;
    request.kind = ui::FileRequest::Kind::Directory;
    request.title = "Select Directory For Import";
    for (const fs::path& start : {home() / "IMPORT" / "DEEP", home() / "IMPORT" / "GONE"}) {
        // The chooser is given the DOS form of the path.
        request.initialDir = platform::dos::toDos(start);
        gui::QtDirectoryChooser chooser(request);
        SCOPED_TRACE(request.initialDir);
        // A folder that is not there leaves the nearest one that is highlighted.
        const fs::path expected = start.filename() == "GONE" ? start.parent_path() : start;
        ASSERT_TRUE(chooser.chosen());
        // fs::equivalent compares the folders themselves, so differences in how the chosen path is
        // spelled do not matter.
        EXPECT_TRUE(fs::equivalent(*chooser.chosen(), expected));
    }
}

TEST_F(SourceFilesTest, SubAddTakesTheChosenDirectoryEndingWithABackslash) {
    fs::create_directories(home() / "IMPORT");
    std::ofstream(home() / "IMPORT" / "ONE.TXT") << "1";
    gui::setFileChooser(
        [&](const ui::FileRequest&) -> std::optional<std::string> { return (home() / "IMPORT").string(); });
    authoring::ImportDirectoryForm form;
    QString entry;
    whenModal([&](QWidget* window) {
        control<QPushButton>(window, "browse")->click();
        entry = control<QLineEdit>(window, "directory")->text();
        control<QPushButton>(window, "ok")->click();
    });
    ui::host().run(form);
    EXPECT_TRUE(form.accepted());
    // Streaming the entry puts its text in the failure message.
    EXPECT_TRUE(entry.endsWith("IMPORT\\")) << entry.toStdString();
}

}  // namespace
}  // namespace vorn::vorn32::testing
