// A QDialog built from a form model's items. Every user action goes to the model's handler;
// after each the widgets are refreshed from the model's items, and the dialog closes when a
// handler says so.
#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui.h"

class QWidget;
class QFormLayout;
class QHBoxLayout;
class QButtonGroup;
class QLabel;

namespace vorn::gui {

class QtDialog : public QDialog {
    Q_OBJECT

public:
    explicit QtDialog(platform::Dialog& model, QWidget* parent = nullptr);
    ~QtDialog() override;

    // The window showing this model, if one is open.
    static QtDialog* showing(const platform::Dialog& model);

    // Escape and the close box press the model's cancel button.
    void reject() override;
    // Shows the model's current items.
    void refresh();

    // While one of the model's handlers runs an operation: status texts shown over the
    // model's labels, and the button (by key) whose press goes to `onCancel` instead.
    void beginBusy(std::string cancelKey, std::function<void()> onCancel);
    void endBusy();
    void showStatus(std::string_view key, const QString& text);
    void disableBusyCancel();

private:
    struct Busy {
        std::string cancelKey;
        std::function<void()> onCancel;
        bool cancelEnabled = true;
        std::map<std::string, QString, std::less<>> status;
    };

    void build();
    void showBusy(const std::vector<platform::DialogItem>& items);
    void addItem(const platform::DialogItem& item);
    void fieldChanged(const std::string& key, const std::string& value);
    void pressed(const std::string& key);
    std::vector<std::string> keys() const;

    platform::Dialog& model_;
    QWidget* body_ = nullptr;
    QFormLayout* fields_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    // One widget per item, in the order of items(); the caption beside it, if any.
    std::vector<QWidget*> widgets_;
    std::vector<QLabel*> labels_;
    std::map<std::string, QButtonGroup*> groups_;
    std::vector<std::string> builtKeys_;
    bool updating_ = false;
    std::optional<Busy> busy_;
};

}  // namespace vorn::gui
