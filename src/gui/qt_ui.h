// The Qt dialog host: real message boxes, file choosers, dialogs rendered from their form
// models, and progress windows.
#pragma once

#include <functional>

#include "platform/ui.h"

namespace vorn::gui {

// A program's own window for some of its dialogs (the project manager's list windows): it
// shows the dialog until it closes and returns true, or returns false for a dialog it does
// not present, which then gets the generic dialog window.
using DialogPresenter = std::function<bool(platform::Dialog&)>;
// Registers the program's presenter; an empty function removes it.
void setDialogPresenter(DialogPresenter);

// Answers file requests in place of the choosers (a test's answers); an empty function
// brings the choosers back.
using FileChooser = std::function<std::optional<std::string>(const platform::FileRequest&)>;
void setFileChooser(FileChooser);

class QtUi : public platform::Ui {
public:
    platform::Answer message(const platform::Message&) override;
    std::optional<std::string> chooseFile(const platform::FileRequest&) override;
    void run(platform::Dialog&) override;
    std::unique_ptr<platform::Progress> progress(platform::ProgressRequest) override;
    void beep() override;
    void showHelp(std::string_view topic) override;
    void print(std::string_view title, const std::vector<std::string>& lines) override;
};

}  // namespace vorn::gui
