/*
 * Tests the main Frame window through Qt: its titles, menus, shortcuts and status tips, refusals
 * when no project is selected, the splash screen, creating and selecting a project through its
 * list window and form, and the About, text viewer, build-scripts and help windows. Modal windows
 * block inside QAction::trigger, so each test arms whenShown, whenModal or answerMessage before
 * the trigger, and those callbacks then fill in, screenshot and close the window from inside the
 * nested event loop. Values seen there are stored in locals and checked once trigger returns.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "authoring/projects/languages.h"
#include "authoring/projects/project_form.h"
#include "authoring/workspace.h"
#include "frame_fixture.h"
#include "gui/lists/qt_list_window.h"

namespace vorn::vorn32::testing {
namespace {

// Actions are found by object name, and the result is null when no action has that name.
QAction* action(Frame& frame, const char* name) { return frame.findChild<QAction*>(QString::fromLatin1(name)); }

TEST_F(FrameTest, TitleMenusShortcutsAndStatusTexts) {
    EXPECT_EQ(frame().windowTitle(), "VORN2 Version 2 For Windows NT and 95");
    QStringList menus;
    for (QAction* menu : frame().menuBar()->actions()) menus << menu->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Project", "&Utilities", "&Make", "&User", "&Help"}));

    struct Item {
        const char* name;
        const char* text;
        const char* shortcut;
        const char* status;
    };
    // An empty shortcut string gives an empty QKeySequence, so those items must have no shortcut.
    const Item items[] = {
        {"open", "&Open", "Alt+O", "Create, Open, Change, Copy, Select Projects"},
        {"exit", "E&xit", "Alt+X", "Exit VORN2"},
        {"diskettes", "&Diskettes", "Alt+D", "Set Up Distribution Diskettes"},
        {"targetPaths", "&Target Paths", "Alt+T", "Set Up Target Paths"},
        {"sourceFiles", "&Source Files", "Alt+S", "Set Up Project Source Files"},
        {"checkLayouts", "&Check Disk Layouts", "Ctrl+C", "Check Disk Layouts On Each  Disk - Rearrange"},
        {"buildScripts", "&Build Scripts", "Alt+B", "Generate Install and Diskbuilder Scripts"},
        {"textViewer", "Text File &Viewer", "Alt+V", "View - Print  an ASCII Text File"},
        {"checkProject", "Error Check Project", "", "Check The Current Project For Errors"},
        {"lfnToSfn", "LFN to SFN", "", "Convert Current Project To  Short File Name Only"},
        {"makeFullSet", "Full Disk &Set", "", "Create All Diskettes"},
        {"makeInstallFiles", "&Related Install Files Only", "", "Place Installer Related Files On Disk #1"},
        {"tools", "Tools", "", ""},
        {"languages", "Plug In Languages", "", "Plug In International Language Support"},
        {"helpContents", "&Contents", "", "View the contents of the help file"},
        {"helpSearch", "&Search for Help On...", "", "Search for help on a subject"},
        {"helpHowTo", "&How to Use Help", "", "How to use Windows Help"},
        {"about", "&About ", "", "About VORN2"},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        QAction* found = action(frame(), item.name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->text(), item.text);
        EXPECT_EQ(found->shortcut(), QKeySequence(item.shortcut));
        EXPECT_EQ(found->statusTip(), item.status);
    }
    auto* checkMenu = frame().findChild<QMenu*>("Checkandconvert");
    ASSERT_NE(checkMenu, nullptr);
    // The Checkandconvert submenu holds exactly three entries.
    EXPECT_EQ(checkMenu->actions().size(), 3);

    QStringList tips;
    for (QAction* button : frame().findChild<QToolBar*>("navigation")->actions()) tips << button->toolTip();
    EXPECT_EQ(tips,
              QStringList({"Insert a new Record", "Go to the First Page", "Go to the Prior Page", "Go to the Next Page",
                           "Go to the Last Page", "Go to the Prior Record", "Go to the Next Record"}));
    screenshot(&frame(), "frame");
}

TEST_F(FrameTest, ProjectCommandsWithoutAProjectSayOopsAndOpenNothing) {
    struct Case {
        const char* command;
        const char* text;
    };
    for (const Case& each : {Case{"diskettes", "You Must Initialize or Select a Project First"},
                             Case{"sourceFiles", "You Must Initialize or Select a Project First"},
                             Case{"checkProject", "You Must Select a Project First"},
                             Case{"lfnToSfn", "You Must Select a Project First"}}) {
        SCOPED_TRACE(each.command);
        SeenMessage seen;
        // The answer is armed before trigger, because the message box runs its own loop inside
        // trigger.
        answerMessage(seen);
        action(frame(), each.command)->trigger();
        EXPECT_EQ(seen.caption, "OOPS!");
        EXPECT_EQ(seen.text, each.text);
        // No MDI document window was opened.
        EXPECT_TRUE(frame().documents()->subWindowList().isEmpty());
        EXPECT_TRUE(action(frame(), "open")->isEnabled());
    }
}

TEST_F(FrameTest, SplashClosesOnAClickAndTheShortcutsReachTheirCommands) {
    QPointer<QWidget> splash = frame().findChild<QWidget*>("splash");
    ASSERT_TRUE(splash && splash->isVisible());
    QTest::mouseClick(splash, Qt::LeftButton);
    // The short wait lets the deferred deletion happen, and QPointer turns null once the splash is
    // destroyed.
    QTest::qWait(10);
    EXPECT_TRUE(splash.isNull());

    frame().activateWindow();
    // The frame must be the active window for Alt+D to reach the diskettes action, which with no
    // project shows the OOPS message.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    SeenMessage seen;
    answerMessage(seen);
    frame().documents()->setFocus();
    QTest::keyClick(frame().documents(), Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(seen.caption, "OOPS!");
}

TEST_F(FrameTest, CreatesSelectsAndFillsAProjectThroughItsWindows) {
    ASSERT_TRUE(authoring::addLanguage(workspace(), "ENG"));
    bool dosShowsDosOptions = false, w32ShowsWindowsOptions = false;
    int rowsAfterAdding = 0;
    bool commandsOffWhileOpen = false;
    SeenMessage selected;
    // When the list window opens, the form handler is armed first and then insertRecord is
    // triggered, and open returns only after "select" is clicked.
    whenShown([this] { return static_cast<QWidget*>(frame().activeList()); },
              [&](QWidget* listWindow) {
                  whenModal([&](QWidget* form) {
                      QTest::keyClicks(control<QLineEdit>(form, "name"), "ALPHA");
                      // Choosing DOS shows dirpurge and hides enhanced, and W32 does the reverse;
                      // both results are kept for the checks after open.
                      control<QRadioButton>(form, "DOS")->click();
                      dosShowsDosOptions = control<QCheckBox>(form, "dirpurge")->isVisible() &&
                                           !control<QCheckBox>(form, "enhanced")->isVisible();
                      control<QRadioButton>(form, "W32")->click();
                      w32ShowsWindowsOptions = control<QCheckBox>(form, "enhanced")->isVisible() &&
                                               !control<QCheckBox>(form, "dirpurge")->isVisible();
                      screenshot(form, "project_form");
                      control<QPushButton>(form, "ok")->click();
                  });
                  action(frame(), "insertRecord")->trigger();  // returns once the form is closed
                  rowsAfterAdding = listWindow->findChild<QTableWidget*>("records")->rowCount();
                  // The diskettes command is disabled while the project manager list is open.
                  commandsOffWhileOpen = !action(frame(), "diskettes")->isEnabled();
                  screenshot(&frame(), "project_manager");
                  answerMessage(selected);
                  control<QPushButton>(listWindow, "select")->click();
              });
    action(frame(), "open")->trigger();

    EXPECT_TRUE(dosShowsDosOptions);
    EXPECT_TRUE(w32ShowsWindowsOptions);
    EXPECT_EQ(rowsAfterAdding, 1);
    EXPECT_TRUE(commandsOffWhileOpen);
    EXPECT_EQ(selected.caption, "ALPHA");
    EXPECT_EQ(selected.text, "Has Been Selected As The Current Project");
    EXPECT_EQ(workspace().project().name, "ALPHA");

    QString label;
    SeenMessage leaving;
    whenShown([this] { return static_cast<QWidget*>(frame().activeList()); },
              [&](QWidget* listWindow) {
                  whenModal([&](QWidget* form) {
                      form->activateWindow();
                      EXPECT_TRUE(QTest::qWaitForWindowActive(form));
                      auto* text = control<QLineEdit>(form, "text");
                      text->setFocus(Qt::TabFocusReason);
                      // This waits up to 2000 ms for the form to fill in its default label.
                      EXPECT_TRUE(QTest::qWaitFor([text] { return !text->text().isEmpty(); }, 2000));
                      label = text->text();
                      screenshot(form, "diskette_form");
                      // Leaving the filled form without saving asks first.
                      answerMessage(leaving, QMessageBox::No);
                      control<QPushButton>(form, "cancel")->click();
                  });
                  action(frame(), "insertRecord")->trigger();
                  screenshot(&frame(), "diskettes");
                  // Pressing "main" leaves the list window, so the diskettes trigger below can
                  // return.
                  control<QPushButton>(listWindow, "main")->click();
              });
    action(frame(), "diskettes")->trigger();
    // The default label joins the project description with " Setup Disk #1".
    EXPECT_EQ(label, "Project Description Setup Disk #1");
    EXPECT_EQ(leaving.caption, "Update Cancelled");
}

TEST_F(FrameTest, AboutShowsTheProductAndClosesOnOk) {
    QString product;
    bool closed = false;
    whenModal([&](QWidget* about) {
        product = control<QLabel>(about, "product")->text();
        screenshot(about, "about");
        control<QPushButton>(about, "ok")->click();
        closed = true;
    });
    action(frame(), "about")->trigger();
    EXPECT_TRUE(closed);
    EXPECT_EQ(product, "VORN2");
}

TEST_F(FrameTest, TextViewerOpensWithoutAProjectAndCloses) {
    bool closed = false;
    whenModal([&](QWidget* viewer) {
        screenshot(viewer, "text_viewer");
        control<QPushButton>(viewer, "close")->click();
        closed = true;
    });
    action(frame(), "textViewer")->trigger();
    EXPECT_TRUE(closed);
}

// Takes the default button of every window that comes up while `act` runs, noting titles.
QStringList acceptEveryWindow(const std::function<void()>& act) {
    QStringList seen;
    // The timer is on the stack and lives only as long as this call, firing every 20 ms while act
    // runs its event loops.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen << box->windowTitle() + ": " + box->text();
            box->defaultButton()->click();
            return;
        }
        seen << modal->windowTitle();
        // Other modal windows are saved under their title in lower case with spaces made
        // underscores, so a title "Make Disks" becomes build_make_disks.
        FrameTest::screenshot(modal, "build_" + modal->windowTitle().toLower().replace(' ', '_'));
        for (auto* button : modal->findChildren<QPushButton*>())
            if (button->isDefault() && button->isVisible()) return button->click();
    });
    timer.start(20);
    act();
    return seen;
}

TEST_F(FrameTest, BuildScriptsGoesThroughItsWindowsAndWritesBothScripts) {
    ASSERT_TRUE(authoring::addLanguage(workspace(), "ENG"));
    // The project is made directly through ProjectForm with no GUI, and ok returning Close means
    // it was saved and selected.
    authoring::ProjectForm form(workspace(), authoring::ProjectAction::New);
    form.set("name", "BETA");
    ASSERT_EQ(form.ok(), ui::Dialog::Reaction::Close);
    ASSERT_EQ(workspace().project().name, "BETA");

    QStringList windows = acceptEveryWindow([this] { action(frame(), "buildScripts")->trigger(); });
    EXPECT_FALSE(windows.isEmpty());
    // The titles of the windows that were seen are joined into the failure message.
    EXPECT_TRUE(fs::exists(home() / "INSTALL.ISC")) << windows.join(" / ").toStdString();
    EXPECT_TRUE(fs::exists(home() / "DISKBLDR.ISC"));
}

TEST_F(FrameTest, HelpItemsOpenTheHelpWindowAtTheirTopic) {
    action(frame(), "helpHowTo")->trigger();
    // The help window is not modal, so it is looked up afterwards among the top-level widgets, and
    // the last visible one named "help" is kept.
    QWidget* help = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "help" && window->isVisible()) help = window;
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "How to Use Help");
    help->close();
}

}  // namespace
}  // namespace vorn::vorn32::testing
