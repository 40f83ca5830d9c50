// The Qt dialog host: real message boxes, file choosers, dialogs rendered from their form
// models, and progress windows.
#pragma once

#include <functional>

#include "ui/ui.h"

namespace vorn::gui {

// A program's own window for some of its dialogs (the project manager's list windows): it
// shows the dialog until it closes and returns true, or returns false for a dialog it does
// not present, which then gets the generic dialog window.
using DialogPresenter = std::function<bool(ui::Dialog&)>;
// Registers the program's presenter; an empty function removes it.
void setDialogPresenter(DialogPresenter);

// Answers file requests in place of the choosers (a test's answers); an empty function
// brings the choosers back.
using FileChooser = std::function<std::optional<std::string>(const ui::FileRequest&)>;
void setFileChooser(FileChooser);

class QtUi : public ui::Ui {
public:
    ui::Answer message(const ui::Message&) override;
    std::optional<std::string> chooseFile(const ui::FileRequest&) override;
    void run(ui::Dialog&) override;
    std::unique_ptr<ui::Progress> progress(ui::ProgressRequest) override;
    void runLong(const std::function<void()>& work) override;
    void beep() override;
    void showHelp(std::string_view topic) override;
    void print(std::string_view title, const std::vector<std::string>& lines) override;
};

}  // namespace vorn::gui
