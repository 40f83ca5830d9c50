/*
 * Shared support for the GUI tests. It provides one QApplication for the whole process and sets up
 * each test with the Qt dialog host, a workspace on the test's home folder and a shown frame, then
 * tears them down in reverse order. The helpers poll with timers for a window to appear, so code
 * armed before a call that blocks on a modal window can act on that window from inside its event
 * loop.
 */
#include "frame_fixture.h"

#include "gui/qt_ui.h"
#include "ui/ui.h"

namespace vorn::vorn32::testing {

QApplication& application() {
    // These are static because QApplication keeps the argc and argv it is given for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "vorn32_gui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own globals are gone by the time static objects are.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void FrameTest::SetUp() {
    // This makes sure the QApplication exists before any widget is created.
    application();
    // The current folder is restored in TearDown.
    previous_ = fs::current_path();
    ui::setUi(std::make_unique<gui::QtUi>());
    workspace_ = std::make_unique<authoring::Workspace>(home_);
    frame_ = std::make_unique<Frame>(*workspace_);
    frame_->show();
}

void FrameTest::TearDown() {
    // The frame goes first because it was built on the workspace, and the UI host is removed only
    // after both are gone.
    frame_.reset();
    workspace_.reset();
    ui::setUi(nullptr);
    fs::current_path(previous_);
}

void FrameTest::screenshot(QWidget* window, const QString& name) {
    fs::create_directories(VORN_SCREENSHOT_DIR);
    window->grab().save(QString::fromUtf8(VORN_SCREENSHOT_DIR) + "/" + name + ".png");
}

void whenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
    // The timer lives on the heap and deletes itself later, once it has fired its action.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, find, act] {
        if (QWidget* window = find(); window && window->isVisible()) {
            // Stopping before act runs means that a nested event loop started by act cannot fire
            // the same action again.
            timer->stop();
            timer->deleteLater();
            act(window);
        }
    });
    // It polls every 10 ms, and only while an event loop is running.
    timer->start(10);
}

void whenModal(std::function<void(QWidget*)> act) {
    whenShown([] { return QApplication::activeModalWidget(); }, std::move(act));
}

void answerMessage(SeenMessage& seen, QMessageBox::StandardButton button) {
    whenShown([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
              [&seen, button](QWidget* window) {
                  auto* box = static_cast<QMessageBox*>(window);
                  seen.caption = box->windowTitle();
                  seen.text = box->text();
                  // seen is held by reference, so it must outlive the message box.
                  box->button(button)->click();
              });
}

}  // namespace vorn::vorn32::testing
