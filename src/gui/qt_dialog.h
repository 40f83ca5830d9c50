// A QDialog built from a form model's items, on tabs where the items name pages. Every user
// action goes to the model's handler (the cursor entering and leaving a field included);
// after each the widgets are refreshed from the model's items, and the dialog closes when a
// handler says so.
#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/ui.h"

class QWidget;
class QFormLayout;
class QHBoxLayout;
class QButtonGroup;
class QLabel;
class QProgressBar;
class QTabWidget;

namespace vorn::gui {

class QtDialog : public QDialog {
    Q_OBJECT

public:
    explicit QtDialog(ui::Dialog& model, QWidget* parent = nullptr);
    ~QtDialog() override;

    ui::Dialog& model() { return model_; }

    // The window showing this model, if one is open.
    static QtDialog* showing(const ui::Dialog& model);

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
    // A bar that says the window works, for an operation without a gauge of its own.
    void showWorking(bool on);

protected:
    struct DeferBuild {};
    // For windows that show some items their own way: the subclass calls build() once its
    // own members are ready, since the hooks below are virtual.
    QtDialog(ui::Dialog& model, QWidget* parent, DeferBuild);
    void build();

    // A widget of the subclass's own for an item, or null for the usual control. It takes
    // a whole row; showCustom brings it up to date with the item on every refresh.
    virtual QWidget* makeCustom(const ui::DialogItem&) { return nullptr; }
    virtual void showCustom(QWidget*, const ui::DialogItem&) {}

    // While the widgets are being brought up to date from the model (their signals are
    // then not user actions).
    bool updating() const { return updating_; }
    void fieldChanged(const std::string& key, const std::string& value);
    void pressed(const std::string& key);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Busy {
        std::string cancelKey;
        std::function<void()> onCancel;
        bool cancelEnabled = true;
        std::map<std::string, QString, std::less<>> status;
    };

    void showBusy(const std::vector<ui::DialogItem>& items);
    void addItem(const ui::DialogItem& item);
    // The form an item's row goes into: its page's, or the one above the pages.
    QFormLayout* formFor(const ui::DialogItem& item);
    QWidget* makeControl(const ui::DialogItem& item, QLabel*& caption);
    // The box, captioned with a button's group, that holds the buttons of that group.
    QHBoxLayout* groupBox(const ui::DialogItem& item);
    std::vector<std::string> keys() const;

    ui::Dialog& model_;
    QWidget* body_ = nullptr;
    QFormLayout* fields_ = nullptr;
    QTabWidget* pages_ = nullptr;
    std::map<std::string, QFormLayout*, std::less<>> pageForms_;
    QHBoxLayout* buttons_ = nullptr;
    // One widget per item, in the order of items(); the caption beside it, if any.
    std::vector<QWidget*> widgets_;
    std::vector<QLabel*> labels_;
    std::vector<bool> custom_;
    std::map<std::string, QButtonGroup*> groups_;
    std::map<std::string, QHBoxLayout*, std::less<>> groupBoxes_;
    std::vector<std::string> builtKeys_;
    bool updating_ = false;
    std::optional<Busy> busy_;
    QProgressBar* working_ = nullptr;
};

}  // namespace vorn::gui
