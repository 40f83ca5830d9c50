/*
 * Drives the Qt list window through its table's context menu, typed locator, paging calls,
 * double-click and the frame's navigation toolbar. After each step it checks the highlighted row
 * and the model state. Each test fills the workspace with language codes or with a project and a
 * diskette, wraps a list model in a QtListWindow, and reads results from the table named
 * "records". Handlers for popups and modal windows are registered before the signal or action that
 * opens them. They store what they see in locals that the expectations check afterwards.
 */
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "authoring/disks/disk_layout.h"
#include "authoring/projects/languages.h"
#include "authoring/disks/numbered_records.h"
#include "authoring/projects/project_form.h"
#include "store/opening.h"
#include "store/project_layouts.h"
#include "frame_fixture.h"
#include "gui/lists/qt_list_window.h"

namespace vorn::vorn32::testing {
namespace {

using gui::QtListWindow;

// The entries of the right-click menu of a list window's table and whether each is enabled.
std::map<QString, bool> contextMenuOf(QtListWindow& window) {
    // The handler below fills this map while the emitted signal opens the menu, so every entry is
    // in it by the time it is returned.
    std::map<QString, bool> entries;
    whenShown([] { return QApplication::activePopupWidget(); },
              [&entries](QWidget* popup) {
                  // The popup is treated as a QMenu and keyed by action text, so two entries with
                  // the same text would collapse into one.
                  for (QAction* entry : static_cast<QMenu*>(popup)->actions())
                      entries[entry->text()] = entry->isEnabled();
                  // Closing the popup lets the test carry on instead of leaving the menu open.
                  popup->close();
              });
    auto* table = window.findChild<QTableWidget*>("records");
    // The point is in the table's own coordinates, near its top-left corner.
    emit table->customContextMenuRequested(QPoint(5, 5));
    return entries;
}

int highlightedRow(QtListWindow& window) { return window.findChild<QTableWidget*>("records")->currentRow(); }

TEST_F(FrameTest, ListWindowRecordMenuIsDisabledWhileEmpty) {
    authoring::LanguageList languages(workspace());
    QtListWindow window(languages);
    window.show();
    auto empty = contextMenuOf(window);
    EXPECT_FALSE(empty.at("Change"));
    EXPECT_FALSE(empty.at("Delete"));
    EXPECT_TRUE(empty.at("Add"));

    ASSERT_TRUE(authoring::addLanguage(workspace(), "ENG"));
    // The model is reloaded before the window refreshes, so the window draws the new ENG record;
    // with no records, Change and Delete stay disabled.
    languages.refresh();
    window.refresh();
    auto filled = contextMenuOf(window);
    EXPECT_TRUE(filled.at("Change"));
    EXPECT_TRUE(filled.at("Delete"));
}

TEST_F(FrameTest, ListWindowLocatorAndPagingMoveTheHighlight) {
    // Sorted order gives rows DAN 0, ENG 1, FRA 2, GER 3, GRE 4 and ITA 5, which the row numbers
    // below rely on.
    for (const char* code : {"DAN", "ENG", "FRA", "GER", "GRE", "ITA"})
        ASSERT_TRUE(authoring::addLanguage(workspace(), code));
    authoring::LanguageList languages(workspace());
    QtListWindow window(languages);
    window.show();
    auto* table = window.findChild<QTableWidget*>("records");
    ASSERT_EQ(table->rowCount(), 6);
    // The locator only sees key clicks that the table receives, so the table is given focus first.
    table->setFocus();

    QTest::keyClicks(table, "gr");
    EXPECT_EQ(highlightedRow(window), 4);  // GRE
    EXPECT_EQ(languages.typed(), "gr");
    QTest::keyClick(table, Qt::Key_Backspace);
    EXPECT_EQ(languages.typed(), "g");
    EXPECT_EQ(highlightedRow(window), 3);  // GER, the first beginning with G

    window.firstPage();
    EXPECT_EQ(highlightedRow(window), 0);
    window.nextRecord();
    EXPECT_EQ(highlightedRow(window), 1);
    window.lastPage();
    EXPECT_EQ(highlightedRow(window), 5);
    window.nextRecord();  // stays on the last row
    EXPECT_EQ(highlightedRow(window), 5);
    window.priorRecord();
    // highlighted() holds the row index, so one step back from row 5 gives 4.
    EXPECT_EQ(*languages.highlighted(), 4u);
    screenshot(&window, "language_list");
}

TEST_F(FrameTest, DoubleClickOnACheckedDisketteOpensItsLayout) {
    ASSERT_TRUE(authoring::addLanguage(workspace(), "ENG"));
    authoring::ProjectForm project(workspace(), authoring::ProjectAction::New);
    project.set("name", "GAMMA");
    ASSERT_EQ(project.ok(), ui::Dialog::Reaction::Close);
    {
        // The braces end the FileUse of the diskettes file before the layout check reads the
        // workspace.
        store::FileUse diskettes(workspace().diskettes());
        ASSERT_TRUE(authoring::addNextNumbered(workspace().diskettes(), store::msd::FDISK_NUM, store::msd::FDISK));
    }
    authoring::DiskLayoutCheck check(workspace());
    QtListWindow window(check);
    window.show();
    QString layoutTitle;
    whenModal([&layoutTitle](QWidget* layout) {
        layoutTitle = layout->windowTitle();
        screenshot(layout, "disk_layout");
        control<QPushButton>(layout, "back")->click();
    });
    emit window.findChild<QTableWidget*>("records")->cellDoubleClicked(0, 0);
    EXPECT_EQ(layoutTitle, "Files By Distribution Disk");
    // The double-click on row 0 leaves locpick at 1.
    EXPECT_EQ(check.locpick(), 1);
    // For this list the menu holds just one entry, Layout, and it is enabled.
    EXPECT_EQ(contextMenuOf(window), (std::map<QString, bool>{{"Layout", true}}));
}

TEST_F(FrameTest, NavigationToolBarActsOnTheActiveListWindow) {
    for (const char* code : {"DAN", "ENG", "FRA"}) ASSERT_TRUE(authoring::addLanguage(workspace(), code));
    int afterLast = -1, afterPrior = -1;
    // The frame's active list is polled, so the handler runs once the languages action below has
    // opened its window.
    whenShown([this] { return static_cast<QWidget*>(frame().activeList()); },
              [&](QWidget* window) {
                  auto* list = static_cast<QtListWindow*>(window);
                  frame().findChild<QAction*>("lastPage")->trigger();
                  afterLast = highlightedRow(*list);
                  frame().findChild<QAction*>("priorRecord")->trigger();
                  afterPrior = highlightedRow(*list);
                  list->findChild<QPushButton*>("close")->click();
              });
    frame().findChild<QAction*>("languages")->trigger();
    // With DAN, ENG and FRA, Last Page highlights row 2 and Prior Record moves to row 1, which
    // shows that the toolbar reached this window.
    EXPECT_EQ(afterLast, 2);
    EXPECT_EQ(afterPrior, 1);
}

}  // namespace
}  // namespace vorn::vorn32::testing
