// A progress window: status lines and counters as labels, and a Cancel button whose press
// runs the request's cancel handler. pump() dispatches pending window events. A progress
// within an open dialog has no window: it shows its status in that dialog's labels and its
// Cancel is one of that dialog's buttons.
#pragma once

#include <QDialog>
#include <QPointer>
#include <atomic>
#include <map>
#include <string>

#include "ui/ui.h"

class QFormLayout;
class QLabel;
class QPushButton;

namespace vorn::gui {

class QtDialog;

class QtProgress : public ui::Progress {
public:
    explicit QtProgress(ui::ProgressRequest request);
    ~QtProgress() override;

    // Callable from an operation off the window's thread (QtUi::runLong).
    void setStatus(std::string_view item, std::string_view text) override;
    void setGauge(std::string_view item, int percent) override;
    bool pump() override;
    void disableCancel() override;
    bool cancelDisabled() const override { return cancelDisabled_; }

private:
    class Window;
    void buildWindow();
    void cancelPressed();

    ui::ProgressRequest request_;
    std::atomic<bool> cancelDisabled_ = false;
    // Within an open dialog:
    QPointer<QtDialog> host_;
    // Else a window of its own:
    Window* window_ = nullptr;
    QFormLayout* lines_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::map<std::string, QLabel*, std::less<>> status_;
};

}  // namespace vorn::gui
