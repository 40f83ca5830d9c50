// A tool dialog: a form model whose buttons run operations that write into its status lines.
// While an operation runs the dialog is busy: its buttons do nothing (a dialog may let one
// stop the operation), and a windowing host keeps the window alive meanwhile.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/form_model.h"

namespace vorn::ui {

class ToolDialog : public FormModel {
public:
    using FormModel::FormModel;

    bool busy() const { return busy_; }
    Reaction press(std::string_view key) override;

protected:
    // The open-file chooser of a control: its title and filter ("|" separated); the file must
    // exist. Nothing when the choice was cancelled.
    std::optional<std::string> chooseExistingFile(std::string title, std::string filter);
    // Writes a status line (a label item) outside an operation, and into the transcript.
    void showStatus(std::string_view key, std::string text);

    struct Stop {
        std::string button;             // the button (key) that stops the operation
        std::function<void()> request;  // run when it is pressed
    };
    // Runs `work` as the dialog's operation with the busy flag set. Its status lines and gauge
    // go through `progress`, within this dialog; the last texts stay in the labels after it.
    void runOperation(const std::function<void(Progress& progress)>& work, Stop stop = {});
    // A button pressed while busy; by default nothing happens.
    virtual void onBusyPress(const DialogItem&) {}

private:
    bool busy_ = false;
};

}  // namespace vorn::ui
