/*
 * Drives the Qt host with real widgets. Each test first queues a callback with whenModal, then
 * makes the blocking call that opens a modal window, and the callback inspects and clicks that
 * window from inside its event loop. Afterwards the test reads the FormModel or the returned
 * answer to see what the clicks did. Tests whose models reach the host through host() install a
 * QtUi with setUi first and clear it with setUi(nullptr) afterwards. The QtText case checks how
 * filter strings convert and how Qt text narrows to program bytes.
 */
#include "gui/qt_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>
#include <functional>

#include "gui/qt_text.h"
#include "ui/form_model.h"
#include <memory>
#include <string>
#include <vector>

namespace vorn::gui {
namespace {

using namespace vorn::ui;

// One QApplication per process, built on first use by every test; the static argc and argv outlive
// it, as Qt requires.
QApplication& application() {
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own globals are gone by the time static objects are.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Runs `act` on the modal window once it is shown (the host's exec() is running then).
void whenModal(std::function<void(QWidget*)> act) {
    // Polls every 10 ms for an active modal widget. On the first hit the timer stops, schedules
    // its own deletion and runs act. It must be armed before the blocking call, because that call
    // returns only when the window closes.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(10);
}

// Returns the first visible push button whose text matches exactly, ampersand included, or null if
// there is none.
QPushButton* buttonWithText(QWidget* window, const QString& text) {
    for (auto* button : window->findChildren<QPushButton*>())
        if (button->text() == text && button->isVisible()) return button;
    return nullptr;
}

TEST(QtUi, AnswersARealMessageBoxWithTheGivenCaptionIconButtonsAndDefault) {
    application();
    QString caption, text;
    QMessageBox::Icon icon{};
    bool cancelIsDefault = false;
    int buttonCount = 0;
    whenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        cancelIsDefault = box->defaultButton() == box->button(QMessageBox::Cancel);
        buttonCount = static_cast<int>(box->buttons().size());
        box->button(QMessageBox::No)->click();
    });
    // The text arrives as program bytes (0xE9 for é) and must show as café; Cancel is passed as
    // the default answer.
    Answer answer = QtUi().message({"Setup", "Install caf\xE9?", Buttons::YesNoCancel, Icon::Question, Answer::Cancel});
    EXPECT_EQ(answer, Answer::No);
    EXPECT_EQ(caption, "Setup");
    EXPECT_EQ(text, QString::fromUtf8("Install café?"));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(buttonCount, 3);
    EXPECT_TRUE(cancelIsDefault);
}

class NameDialog : public FormModel {
public:
    NameDialog() : FormModel("NAME", "Your Name") {
        // The name field takes at most five characters, which is why typing Annabel below leaves
        // Annab.
        add(editItem("101", "&Name:", "", 5));
        add(checkItem("102", "&Remember"));
        add(buttonItem("3", "&Lock"));
        add(defaultButtonItem("1", "&OK"));
        add(cancelButtonItem("2", "Cancel"));
    }

protected:
    // Lock greys out the name field and keeps the dialog open. Every other press goes to
    // FormModel, which ends the run and records the pressed key.
    Reaction onPress(const DialogItem& pressed) override {
        if (pressed.key == "3") {
            item("101")->enabled = false;  // stays open; the window follows the model
            return Reaction::Stay;
        }
        return FormModel::onPress(pressed);
    }
};

TEST(QtUi, RendersADialogFromItsModelAndFeedsEveryActionToIt) {
    application();
    NameDialog model;
    bool editDisabledAfterLock = false;
    whenModal([&](QWidget* window) {
        EXPECT_EQ(window->windowTitle(), "Your Name");
        auto* edit = window->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, "Annabel");  // the field takes five characters
        window->findChild<QCheckBox*>()->click();
        buttonWithText(window, "&Lock")->click();
        // Read right after the click, so the window must already reflect the model's change.
        editDisabledAfterLock = !window->findChild<QLineEdit*>()->isEnabled();
        buttonWithText(window, "&OK")->click();
    });
    QtUi().run(model);
    EXPECT_EQ(model.value("101"), "Annab");
    EXPECT_TRUE(model.isOn("102"));
    EXPECT_TRUE(editDisabledAfterLock);
    EXPECT_EQ(model.pressed(), "1");
}

TEST(QtUi, EscapePressesTheCancelButton) {
    application();
    NameDialog model;
    // Escape is routed to the cancel button, key 2.
    whenModal([](QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); });
    QtUi().run(model);
    EXPECT_EQ(model.pressed(), "2");
}

// Controls on two tabs, a spin box, field entry hooks and a Help button.
class PagedDialog : public FormModel {
public:
    // setPage opens a tab, and items added after it land on that tab until the next setPage.
    PagedDialog() : FormModel("PAGED", "Paged") {
        setPage("First");
        add(editItem("name", "&Name:"));
        add(spinItem("files", "Files=", "30", 3));
        setPage("Second");
        add(checkItem("flag", "&Flag"));
        addHelpButton("help", "&Help", "Paged Topic");
        add(defaultButtonItem("ok", "&OK"));
    }
    // The field hooks record each key entered and left, in order, for the test to compare.
    void enter(std::string_view key) override { entered.emplace_back(key); }
    void leave(std::string_view key) override { left.emplace_back(key); }

    std::vector<std::string> entered, left;
};

TEST(QtUi, ShowsPagesSpinBoxesFieldHooksAndHelpFromTheModel) {
    application();
    setUi(std::make_unique<QtUi>());  // the model's Help goes through host()
    PagedDialog model;
    QStringList tabs;
    int highest = 0;
    QString helpTitle;
    whenModal([&](QWidget* window) {
        auto* pages = window->findChild<QTabWidget*>("pages");
        ASSERT_NE(pages, nullptr);
        for (int i = 0; i < pages->count(); ++i) tabs << pages->tabText(i);
        auto* files = window->findChild<QSpinBox*>("files");
        highest = files->maximum();
        files->setValue(45);
        window->activateWindow();  // focus moves only within the active window
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        window->findChild<QLineEdit*>("name")->setFocus(Qt::TabFocusReason);
        files->setFocus(Qt::TabFocusReason);
        // Focus changes arrive through the event loop, so the test waits up to two seconds for the
        // leave hook to fire.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model.left.empty(); }, 2000));
        buttonWithText(window, "&Help")->click();
        // The Help window is a visible top-level widget named help, titled with the topic given to
        // addHelpButton.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "help" && top->isVisible()) {
                helpTitle = top->windowTitle();
                top->close();
            }
        buttonWithText(window, "&OK")->click();
    });
    host().run(model);
    // Clears the installed host so later tests do not reach this QtUi.
    setUi(nullptr);
    EXPECT_EQ(tabs, QStringList({"First", "Second"}));
    EXPECT_EQ(highest, 999);
    EXPECT_EQ(model.value("files"), "45");
    ASSERT_FALSE(model.entered.empty());
    EXPECT_EQ(model.entered.front(), "name");
    EXPECT_EQ(model.left.front(), "name");
    EXPECT_EQ(helpTitle, "Paged Topic");
    EXPECT_EQ(model.pressed(), "ok");
}

TEST(QtUi, AProgressWindowShowsStatusAndRunsTheCancelHandler) {
    application();
    int asked = 0;
    // The handler runs when Cancel is clicked and disables the button; asked counts how often it
    // ran.
    auto progress = QtUi().progress({"400", "Copying", "Cancel", {labelItem("401", "")}, [&](Progress& p) {
                                         ++asked;
                                         p.disableCancel();
                                     }});
    progress->setStatus("401", "README.TXT");
    QWidget* window = nullptr;
    for (auto* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle() == "Copying") window = top;
    ASSERT_NE(window, nullptr);
    bool shown = false;
    for (auto* label : window->findChildren<QLabel*>()) shown |= label->text() == "README.TXT";
    EXPECT_TRUE(shown);
    // pump reports false until Cancel has been clicked, then true.
    EXPECT_FALSE(progress->pump());
    buttonWithText(window, "Cancel")->click();
    EXPECT_TRUE(progress->pump());
    EXPECT_EQ(asked, 1);
}

class ToolDialog : public FormModel {
public:
    ToolDialog() : FormModel("NEWZIP", "Create") {
        add(labelItem("status", "Idle"));
        add(buttonItem("5", "5. &Create"));
        add(buttonItem("6", "&Abort"));
        add(cancelButtonItem("7", "6. Finished"));
    }
    int units = 0;
    std::function<void()> duringWork;

protected:
    // Create runs a work loop inside this dialog: the progress takes the dialog's Abort button as
    // its cancel and shows its status in the dialog's label.
    Reaction onPress(const DialogItem& pressed) override {
        if (pressed.key != "5") return FormModel::onPress(pressed);
        ProgressRequest request;
        request.id = id();
        request.cancelLabel = "&Abort";
        request.within = this;
        auto progress = host().progress(std::move(request));
        // Trace: at units 3, duringWork clicks Abort, the increment makes units 4, the next pump
        // returns true and the loop stops, so the test expects 4.
        for (units = 0; units < 1000 && !progress->pump(); ++units) {
            progress->setStatus("status", "Working");
            if (units == 3) duringWork();
        }
        return Reaction::Stay;
    }
};

TEST(QtUi, AnOperationInsideADialogShowsItsStatusThereAndStopsAtItsAbortButton) {
    application();
    setUi(std::make_unique<QtUi>());
    ToolDialog model;
    QString statusDuringWork;
    bool abortEnabledAfter = true;
    whenModal([&](QWidget* window) {
        // Set inside the modal callback because it needs the window pointer; it is then called
        // from within the work loop.
        model.duringWork = [&] {
            for (auto* label : window->findChildren<QLabel*>())
                if (label->isVisible()) statusDuringWork = label->text();
            buttonWithText(window, "&Abort")->click();
        };
        buttonWithText(window, "5. &Create")->click();
        abortEnabledAfter = buttonWithText(window, "&Abort")->isEnabled();
        buttonWithText(window, "6. Finished")->click();
    });
    host().run(model);
    setUi(nullptr);
    EXPECT_EQ(statusDuringWork, "Working");
    EXPECT_EQ(model.units, 4);
    EXPECT_TRUE(abortEnabledAfter);  // the operation ended: the dialog's own state again
    EXPECT_EQ(model.pressed(), "7");
}

TEST(QtText, FiltersBecomeQtFilters) {
    struct Case {
        const char* program;
        const char* qt;
    };
    // Program filters are description|pattern pairs; each pair becomes one Qt entry ending in its
    // patterns in parentheses, entries are joined by ;;, semicolons between patterns become
    // spaces, *.* becomes *, and an empty pattern gives ().
    const Case cases[] = {
        {"Text Files (*.txt)|*.txt|All Files (*.*)|*.*", "Text Files (*.txt);;All Files (*)"},
        {"Programs|*.exe;*.com", "Programs (*.exe *.com)"},
        {"", ""},
        {"Odd|", "Odd ()"},
    };
    for (const auto& c : cases) EXPECT_EQ(qtFilter(c.program), c.qt) << c.program;
    // Qt text narrows to single program bytes: é to 0xE9, € to 0x80, and a character with no such
    // byte to ?.
    EXPECT_EQ(toProgram(QString::fromUtf8("café €")), "caf\xE9 \x80");
    EXPECT_EQ(toProgram(QString::fromUtf8("日")), "?");
}

}  // namespace
}  // namespace vorn::gui
