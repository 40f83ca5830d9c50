/*
 * Runs a tool dialog's operation through the host's progress inside the dialog itself. While the
 * busy flag is set, presses go to onBusyPress. Status and gauge values are passed on to the host
 * and also kept. After the work ends, the last kept value of each item is written into that item's
 * value.
 */
#include "ui/tool_dialog.h"

#include <map>
#include <mutex>

#include "ui/events.h"

namespace vorn::ui {

namespace {

// Passes status and gauge on, remembering the last of each item, which the operation may
// write from another thread than the dialog's.
class KeptProgress : public Progress {
public:
    explicit KeptProgress(Progress& shown) : shown_(shown) {}

    void setStatus(std::string_view item, std::string_view text) override {
        keep(item, std::string(text));
        shown_.setStatus(item, text);
    }
    void setGauge(std::string_view item, int percent) override {
        keep(item, std::to_string(percent));
        shown_.setGauge(item, percent);
    }
    bool pump() override { return shown_.pump(); }
    void disableCancel() override { shown_.disableCancel(); }
    bool cancelDisabled() const override { return shown_.cancelDisabled(); }

    std::map<std::string, std::string, std::less<>> kept() const {
        std::lock_guard lock(mutex_);
        return kept_;
    }

private:
    void keep(std::string_view item, std::string value) {
        std::lock_guard lock(mutex_);
        // Only the last value of each item survives; a gauge is kept as its percent in decimal
        // text.
        kept_.insert_or_assign(std::string(item), std::move(value));
    }

    Progress& shown_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> kept_;
};

}  // namespace

Dialog::Reaction ToolDialog::press(std::string_view key) {
    if (!busy_) return FormModel::press(key);
    // Presses of unknown keys are ignored; every busy press leaves the dialog open.
    if (const DialogItem* pressed = item(key)) {
        DialogItem copy = *pressed;
        onBusyPress(copy);
    }
    return Reaction::Stay;
}

std::optional<std::string> ToolDialog::chooseExistingFile(std::string title, std::string filter) {
    FileRequest request;
    request.kind = FileRequest::Kind::Open;
    request.title = std::move(title);
    request.filter = std::move(filter);
    return host().chooseFile(request);
}

void ToolDialog::showStatus(std::string_view key, std::string text) {
    DialogItem* line = item(key);
    // Unknown keys and unchanged texts record nothing, so writing the same text again adds no
    // transcript event.
    if (!line || line->value == text) return;
    recordStatus(id(), key, text);
    line->value = std::move(text);
}

void ToolDialog::runOperation(const std::function<void(Progress&)>& work, Stop stop) {
    ProgressRequest request;
    request.id = id();
    request.title = title();
    request.within = this;
    request.cancelLabel = stop.button;
    // The progress's cancel handler calls the Stop's request; without one, a press disables Cancel
    // at once.
    if (stop.request) request.onCancel = [ask = std::move(stop.request)](Progress&) { ask(); };
    auto shown = host().progress(std::move(request));
    KeptProgress progress(*shown);
    // Set before runLong so presses during the work reach onBusyPress; the destructor clears it
    // even if the work throws.
    struct BusyFlag {
        bool& flag;
        explicit BusyFlag(bool& f) : flag(f) { flag = true; }
        ~BusyFlag() { flag = false; }
    } busyFlag(busy_);
    host().runLong([&] { work(progress); });
    // The host's progress ends before the kept texts are copied into the labels.
    shown.reset();
    // Kept keys that are not items of this dialog are dropped.
    for (const auto& [key, value] : progress.kept())
        if (DialogItem* line = item(key)) line->value = value;
}

}  // namespace vorn::ui
