// A home directory of its own for each test, a workspace on it, the Qt dialog host and the
// frame; helpers that act on windows once they are up, as a user would.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "authoring/workspace.h"
#include "frame.h"
#include "support/temporary_folder.h"

namespace vorn::vorn32::testing {

namespace fs = std::filesystem;

QApplication& application();

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    authoring::Workspace& workspace() { return *workspace_; }
    Frame& frame() { return *frame_; }
    const fs::path& home() const { return home_; }

public:
    // Saves a picture of `window` as screenshots/NAME.png.
    static void screenshot(QWidget* window, const QString& name);

private:
    fs::path previous_;
    // Short: the generated scripts name the home directory in lines of at most 99 characters.
    test_support::TemporaryFolder folder_{"v32g"};
    const fs::path home_ = folder_.path();
    std::unique_ptr<authoring::Workspace> workspace_;
    std::unique_ptr<Frame> frame_;
};

// Runs `act` on the next window that `find` finds (polled while event loops run), once.
void whenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act);
// The same for the next modal window (a message box or a form run by the dialog host).
void whenModal(std::function<void(QWidget*)> act);

// What a message box said; filled when it is answered.
struct SeenMessage {
    QString caption;
    QString text;
};
// Answers the next message box with `button`, noting what it said.
void answerMessage(SeenMessage& seen, QMessageBox::StandardButton button = QMessageBox::Ok);

// A control of a window by its object name (the model item's key).
template <class Widget>
Widget* control(QWidget* window, const char* name) {
    return window->findChild<Widget*>(QString::fromLatin1(name));
}

}  // namespace vorn::vorn32::testing
