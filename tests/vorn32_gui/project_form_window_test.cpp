/*
 * Runs the project form as a modal dialog through the dialog host and checks two of its fields.
 * One is the language field, which opens the language list only once focus leaves it; the other is
 * the Files spin box. Each test sets up the form model and registers a handler that works the
 * form's widgets and then presses Cancel. It then compares what the handler captured with the
 * model afterwards.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "authoring/projects/languages.h"
#include "authoring/projects/project_form.h"
#include "frame_fixture.h"

namespace vorn::vorn32::testing {
namespace {

TEST_F(FrameTest, AnUnknownLanguageOpensTheListOnLeavingTheFieldNotWhileTyping) {
    ASSERT_TRUE(authoring::addLanguage(workspace(), "ENG"));
    authoring::ProjectForm model(workspace(), authoring::ProjectAction::New);
    QString typedWhenListOpened, afterPick;
    whenModal([&](QWidget* form) {
        auto* language = control<QLineEdit>(form, "language");
        form->activateWindow();  // focus moves only within the active window
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        // Focus is asked for again on each poll until it holds, since the window may not take it
        // at once; 2000 ms bounds the wait.
        EXPECT_TRUE(QTest::qWaitFor(
            [language] {
                language->setFocus(Qt::TabFocusReason);
                return language->hasFocus();
            },
            2000));
        QTest::qWait(20);  // the entry is reported before typing starts
        // The language list handler is registered before typing starts, so it is ready whenever
        // the list opens, and it records the field's text at that moment.
        whenShown(
            [] {
                QWidget* modal = QApplication::activeModalWidget();
                return modal && modal->windowTitle() == "VORN2 Language Support" ? modal : nullptr;
            },
            [&](QWidget* list) {
                typedWhenListOpened = language->text();
                control<QPushButton>(list, "select")->click();
            });
        language->selectAll();
        QTest::keyClicks(language, "XYZ");
        // Moving focus to the description is what leaves the language field, and XYZ is no known
        // code, so this opens the list.
        control<QLineEdit>(form, "description")->setFocus(Qt::TabFocusReason);
        // Select picks ENG, the only language added, and the field takes it.
        EXPECT_TRUE(QTest::qWaitFor([language] { return language->text() == "ENG"; }, 2000));
        afterPick = language->text();  // the code loaded, so the form is unchanged
        control<QPushButton>(form, "cancel")->click();
    });
    ui::host().run(model);
    EXPECT_EQ(typedWhenListOpened, "XYZ");
    EXPECT_EQ(afterPick, "ENG");
    EXPECT_EQ(model.pressed(), "cancel");
}

TEST_F(FrameTest, FilesIsASpinBoxOfThreeDigits) {
    authoring::ProjectForm model(workspace(), authoring::ProjectAction::New);
    model.onTargetOs("DOS");
    model.onConfigSys(true);
    int highest = 0, shown = 0;
    whenModal([&](QWidget* form) {
        auto* files = control<QSpinBox>(form, "files");
        highest = files->maximum();
        shown = files->value();
        // The value is set before Cancel, yet the model reports 45 below, so the spin box's value
        // reaches the model even when the form is cancelled.
        files->setValue(45);
        control<QPushButton>(form, "cancel")->click();
    });
    ui::host().run(model);
    EXPECT_EQ(highest, 999);
    EXPECT_EQ(shown, 30);  // the default a ticked Modify Config.sys gives
    EXPECT_EQ(model.value("files"), "45");
}

}  // namespace
}  // namespace vorn::vorn32::testing
