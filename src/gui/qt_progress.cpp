/*
 * Reports progress in one of two forms, chosen in the constructor. Inside an already showing
 * QtDialog, status texts go to that dialog's items and one of its buttons becomes Cancel.
 * Otherwise a separate application-modal window of labelled rows and a Cancel button is built.
 * Every visible update first hops to the window thread, so an operation running on runLong's
 * worker may report directly. Cancel presses from the button, Escape or the close box all reach
 * cancelPressed, which runs the request's handler or disables cancelling; pump hands that flag
 * back to the operation.
 */
#include "gui/qt_progress.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "gui/qt_dialog.h"
#include "gui/qt_text.h"
#include "gui/qt_thread.h"
#include "ui/answers.h"

namespace vorn::gui {

// The close box and Escape act as the Cancel button.
class QtProgress::Window : public QDialog {
public:
    explicit Window(std::function<void()> onCancel) : onCancel_(std::move(onCancel)) {}
    // Overriding reject keeps Escape and the close box from closing the window; they only forward
    // to the cancel callback.
    void reject() override { onCancel_(); }

private:
    std::function<void()> onCancel_;
};

QtProgress::QtProgress(ui::ProgressRequest request) : request_(std::move(request)) {
    if (request_.within) host_ = QtDialog::showing(*request_.within);
    if (host_) {
        auto items = request_.within->items();
        // The cancel button is looked up among the host dialog's items by its label; when none
        // matches, the label itself is passed as the key.
        const ui::DialogItem* button = ui::findItem(items, request_.cancelLabel, true);
        host_->beginBusy(button ? button->key : request_.cancelLabel, [this] { cancelPressed(); });
    } else {
        buildWindow();
    }
}

void QtProgress::buildWindow() {
    window_ = new Window([this] { cancelPressed(); });
    window_->setWindowTitle(fromProgram(request_.title));
    window_->setWindowModality(Qt::ApplicationModal);
    auto* column = new QVBoxLayout(window_);
    lines_ = new QFormLayout;
    column->addLayout(lines_);
    for (const auto& item : request_.items) {
        // A row shows its value when it has one, else its label; the item key becomes the label's
        // object name and its key in status_.
        auto* label = new QLabel(fromProgram(item.value.empty() ? item.label : item.value), window_);
        label->setObjectName(QString::fromStdString(item.key));
        label->setVisible(item.visible);
        lines_->addRow(label);
        status_[item.key] = label;
    }
    cancel_ = new QPushButton(fromProgram(request_.cancelLabel), window_);
    cancel_->setObjectName("cancel");
    QObject::connect(cancel_, &QPushButton::clicked, [this] { cancelPressed(); });
    column->addWidget(cancel_, 0, Qt::AlignHCenter);
    window_->show();
}

QtProgress::~QtProgress() {
    if (host_) host_->endBusy();
    // The own window has no Qt parent, so it is deleted here; in the host form window_ stays null.
    delete window_;
}

void QtProgress::setStatus(std::string_view item, std::string_view text) {
    // The lambda captures by reference, which holds because atWindowThread blocks until it has
    // run.
    if (!onWindowThread()) return atWindowThread([&] { setStatus(item, text); });
    if (host_) {
        host_->showStatus(item, fromProgram(text));
        return;
    }
    if (!window_) return;
    auto found = status_.find(item);
    // An item key not seen before gets a new row appended at the end of the form.
    if (found == status_.end()) {
        auto* label = new QLabel(window_);
        label->setObjectName(QString::fromStdString(std::string(item)));
        lines_->addRow(label);
        found = status_.emplace(std::string(item), label).first;
    }
    found->second->setText(fromProgram(text));
}

void QtProgress::setGauge(std::string_view item, int percent) {
    if (!onWindowThread()) return atWindowThread([&] { setGauge(item, percent); });
    // Only the host form shows a gauge, as a plain number; the own window ignores gauge updates.
    if (host_) host_->showStatus(item, QString::number(percent));
}

bool QtProgress::pump() {
    // Off the window's thread the window dispatches its own events meanwhile.
    if (!onWindowThread()) return cancelDisabled_;
    if (host_) host_->refresh();  // the operation may have changed the dialog's items
    QCoreApplication::processEvents();
    return cancelDisabled_;
}

void QtProgress::disableCancel() {
    // The flag is set before the thread hop so a worker polling pump sees it at once; the buttons
    // are greyed afterwards on the window thread.
    cancelDisabled_ = true;
    if (!onWindowThread()) return atWindowThread([this] { disableCancel(); });
    if (host_) host_->disableBusyCancel();
    if (cancel_) cancel_->setEnabled(false);
}

void QtProgress::cancelPressed() {
    // Once cancelling is disabled, further presses do nothing. Without a handler, the first press
    // just disables Cancel, which the next pump reports as true.
    if (cancelDisabled_) return;
    if (request_.onCancel)
        request_.onCancel(*this);
    else
        disableCancel();
}

}  // namespace vorn::gui
