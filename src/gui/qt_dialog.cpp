/*
 * Builds a Qt dialog from a ui::Dialog model's items and keeps the two in step. build() makes one
 * widget per item (a subclass's custom widget or a standard control), each named by its item's key
 * and watched by eventFilter. refresh() then copies the title, texts, values, states and list
 * entries back from the model, setting updating_ so the widgets' own signals are ignored
 * meanwhile. User edits reach the model through fieldChanged and button presses through pressed,
 * each followed by a refresh. When the items change in kind, key or count, refresh rebuilds the
 * whole body instead. A Busy state lays status texts over labels and gauges and sends one button's
 * presses to a cancel callback.
 */
#include "gui/qt_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "gui/qt_text.h"
#include "ui/form_model.h"

namespace vorn::gui {

using ui::DialogItem;
using Kind = DialogItem::Kind;

namespace {

// These are the two texts a check box's value takes; refresh checks a box or radio only when its
// value is exactly "on".
const char* onOff(bool on) { return on ? "on" : "off"; }

// Room for `characters` typed characters, but no wider than a long field shows.
int fieldWidth(const QLineEdit& edit, int characters) {
    // Example: a width of 8 with an 'M' 10 pixels wide gives 10 × 9 + 12 = 102 pixels. Any width
    // past 40 is sized as 40, though setMaxLength in makeControl still allows all its characters.
    constexpr int kWidestShown = 40;
    QFontMetrics metrics = edit.fontMetrics();
    return metrics.horizontalAdvance(QLatin1Char('M')) * (std::min(characters, kWidestShown) + 1) + 12;
}

// Setting the text only when it differs leaves an unchanged widget alone on every refresh, so a
// line edit keeps its cursor and selection.
template <typename Widget>
void setTextIfChanged(Widget* widget, const QString& text) {
    if (widget->text() != text) widget->setText(text);
}

// The rows are rebuilt only when the entries differ, so a refresh leaves the selection and scroll
// position alone. With multiple, each row's selection is set to match the chosen entries, which
// the change handler joins with newlines. Otherwise the row whose text equals the value becomes
// current, and no match leaves none current.
void setEntries(QListWidget* list, const DialogItem& item) {
    QStringList entries;
    for (const auto& entry : item.entries) entries << fromProgram(entry);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
    if (shown != entries) {
        list->clear();
        list->addItems(entries);
    }
    if (item.multiple) {
        const auto chosen = ui::chosenEntries(item.value);
        for (int i = 0; i < list->count(); ++i) {
            const bool on = std::find(chosen.begin(), chosen.end(), toProgram(list->item(i)->text())) != chosen.end();
            if (list->item(i)->isSelected() != on) list->item(i)->setSelected(on);
        }
        return;
    }
    auto matches = list->findItems(fromProgram(item.value), Qt::MatchExactly);
    if (matches.isEmpty())
        list->setCurrentRow(-1);
    else
        list->setCurrentItem(matches.front());
}

// This works like the list version. Because the combo is editable, setCurrentText also puts a
// value that is not an entry into its edit field.
void setEntries(QComboBox* combo, const DialogItem& item) {
    QStringList entries;
    for (const auto& entry : item.entries) entries << fromProgram(entry);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
    if (shown != entries) {
        combo->clear();
        combo->addItems(entries);
    }
    if (combo->currentText() != fromProgram(item.value)) combo->setCurrentText(fromProgram(item.value));
}

}  // namespace

namespace {
// This registry maps the address of each model to the open window showing it. The constructors add
// to it and the destructor removes it, so showing() finds a window only while that window exists.
std::map<const ui::Dialog*, QtDialog*>& openDialogs() {
    static std::map<const ui::Dialog*, QtDialog*> open;
    return open;
}
}  // namespace

QtDialog::QtDialog(ui::Dialog& model, QWidget* parent) : QtDialog(model, parent, DeferBuild{}) { build(); }

QtDialog::QtDialog(ui::Dialog& model, QWidget* parent, DeferBuild) : QDialog(parent), model_(model) {
    // The outer column holds the body and, below it, the working bar. build() swaps only the body,
    // so the bar survives a rebuild.
    new QVBoxLayout(this);
    openDialogs()[&model_] = this;
}

QtDialog::~QtDialog() { openDialogs().erase(&model_); }

QtDialog* QtDialog::showing(const ui::Dialog& model) {
    auto found = openDialogs().find(&model);
    return found == openDialogs().end() ? nullptr : found->second;
}

// Each item becomes its kind number and key joined by a colon, e.g. key "name" becomes
// "<kind>:name". refresh compares this list to builtKeys_ to tell whether the widgets still match
// the items one to one.
std::vector<std::string> QtDialog::keys() const {
    std::vector<std::string> keys;
    for (const DialogItem& item : model_.items())
        keys.push_back(std::to_string(static_cast<int>(item.kind)) + ":" + item.key);
    return keys;
}

void QtDialog::build() {
    if (body_) {
        // A handler of a widget of the old body may still be running: delete it later.
        layout()->removeWidget(body_);
        body_->hide();
        body_->deleteLater();
    }
    // The body holds, in order, the form above any tabs, the tabs, then the button row.
    body_ = new QWidget(this);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    fields_ = new QFormLayout;
    buttons_ = new QHBoxLayout;
    buttons_->addStretch();
    column->addLayout(fields_);
    const auto items = model_.items();
    pageForms_.clear();
    pages_ = nullptr;
    // Tabs appear only if some item names a page. formFor creates each page on first use, so the
    // tabs follow the order in which items first name them.
    if (std::any_of(items.begin(), items.end(), [](const DialogItem& item) { return !item.page.empty(); })) {
        pages_ = new QTabWidget(body_);
        pages_->setObjectName("pages");
        column->addWidget(pages_);
    }
    column->addLayout(buttons_);
    layout()->addWidget(body_);
    // addItem refills all the per-item vectors in step, so index i in each of them refers to item
    // i of items().
    widgets_.clear();
    labels_.clear();
    custom_.clear();
    groups_.clear();
    groupBoxes_.clear();
    for (const DialogItem& item : items) addItem(item);
    // The keys are recorded before refresh runs, so its comparison matches and it does not rebuild
    // again.
    builtKeys_ = keys();
    refresh();
}

QFormLayout* QtDialog::formFor(const DialogItem& item) {
    if (!pages_ || item.page.empty()) return fields_;
    auto found = pageForms_.find(item.page);
    if (found != pageForms_.end()) return found->second;
    auto* page = new QWidget;
    page->setObjectName(QString::fromStdString(item.page));
    auto* form = new QFormLayout(page);
    pages_->addTab(page, fromProgram(item.page));
    return pageForms_.emplace(item.page, form).first->second;
}

void QtDialog::addItem(const DialogItem& item) {
    QLabel* caption = nullptr;
    QWidget* widget = makeCustom(item);
    // custom_ marks the rows that refresh hands to showCustom instead of its own switch.
    custom_.push_back(widget != nullptr);
    if (widget) {
        widget->setParent(body_);
        formFor(item)->addRow(widget);
    } else {
        widget = makeControl(item, caption);
    }
    // Tests and style sheets find a control by its item's key.
    widget->setObjectName(QString::fromStdString(item.key));
    // Filtering every item widget lets eventFilter report focus moves to the model, using the
    // object name set above.
    widget->installEventFilter(this);
    widgets_.push_back(widget);
    labels_.push_back(caption);
}

// Creates the control for the item's kind and adds it to the item's form. Its user signal is
// connected to fieldChanged or pressed under the item's key. caption is set for the kinds that
// show their label beside the control.
QWidget* QtDialog::makeControl(const DialogItem& item, QLabel*& caption) {
    const std::string key = item.key;
    const QString label = fromProgram(item.label);
    QFormLayout* fields = formFor(item);
    QWidget* widget = nullptr;
    switch (item.kind) {
        case Kind::Label: {
            widget = new QLabel(label, body_);
            // A captioned label shows its value in a sunken, selectable panel, with the label as
            // caption. An uncaptioned label spans the whole row.
            if (item.captioned) {
                auto* shown = static_cast<QLabel*>(widget);
                shown->setText(fromProgram(item.value));
                shown->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
                caption = new QLabel(label, body_);
                fields->addRow(caption, widget);
            } else {
                fields->addRow(widget);
            }
            break;
        }
        case Kind::Edit: {
            auto* edit = new QLineEdit(body_);
            // A width of 0 or less leaves both the length and the shown width unlimited.
            if (item.width > 0) {
                edit->setMaxLength(item.width);
                edit->setMaximumWidth(fieldWidth(*edit, item.width));
            }
            // textEdited fires only for the user's typing, not for the setText calls made in
            // refresh.
            connect(edit, &QLineEdit::textEdited, this,
                    [this, key](const QString& text) { fieldChanged(key, toProgram(text)); });
            caption = new QLabel(label, body_);
            caption->setBuddy(edit);
            fields->addRow(caption, edit);
            widget = edit;
            break;
        }
        case Kind::Check: {
            auto* box = new QCheckBox(label, body_);
            connect(box, &QCheckBox::clicked, this, [this, key](bool on) { fieldChanged(key, onOff(on)); });
            fields->addRow(box);
            widget = box;
            break;
        }
        case Kind::Radio: {
            auto* radio = new QRadioButton(label, body_);
            // Radio buttons that share a group name share one QButtonGroup, which makes them
            // exclusive. A click reports "on" only for the clicked button; refresh then sets every
            // button from the model.
            auto*& group = groups_[item.group];
            if (!group) group = new QButtonGroup(body_);
            group->addButton(radio);
            connect(radio, &QRadioButton::clicked, this, [this, key] { fieldChanged(key, "on"); });
            fields->addRow(radio);
            widget = radio;
            break;
        }
        case Kind::List: {
            auto* list = new QListWidget(body_);
            if (item.fixedPitch) list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            if (item.multiple) {
                list->setSelectionMode(QAbstractItemView::ExtendedSelection);
                // The value is the selected rows' texts joined with newlines in row order. For
                // example, rows A and C selected give "A\nC"; no selection gives an empty string.
                connect(list, &QListWidget::itemSelectionChanged, this, [this, key, list] {
                    std::string chosen;
                    for (int i = 0; i < list->count(); ++i)
                        if (list->item(i)->isSelected())
                            chosen += (chosen.empty() ? "" : "\n") + toProgram(list->item(i)->text());
                    fieldChanged(key, chosen);
                });
            } else {
                connect(list, &QListWidget::currentTextChanged, this,
                        [this, key](const QString& text) { fieldChanged(key, toProgram(text)); });
            }
            // Double-clicking a row sends the list's own key to the model as a button press.
            connect(list, &QListWidget::itemDoubleClicked, this, [this, key] { pressed(key); });
            if (!label.isEmpty()) {
                caption = new QLabel(label, body_);
                caption->setBuddy(list);
                fields->addRow(caption, list);
            } else {
                fields->addRow(list);
            }
            widget = list;
            break;
        }
        case Kind::Spin: {
            auto* spin = new QSpinBox(body_);
            int highest = 1;
            // Width counts digits, clamped to 1..9. Width 3 gives a range of 0..999 and width 0
            // gives 0..9; capping at 9 keeps 10^9 - 1 within an int.
            for (int digit = 0; digit < std::clamp(item.width, 1, 9); ++digit) highest *= 10;
            spin->setRange(0, highest - 1);
            connect(spin, &QSpinBox::valueChanged, this,
                    [this, key](int number) { fieldChanged(key, std::to_string(number)); });
            caption = new QLabel(label, body_);
            caption->setBuddy(spin);
            fields->addRow(caption, spin);
            widget = spin;
            break;
        }
        case Kind::Combo: {
            auto* combo = new QComboBox(body_);
            // The combo is editable, so typed text also reaches the model through
            // currentTextChanged.
            combo->setEditable(true);
            connect(combo, &QComboBox::currentTextChanged, this,
                    [this, key](const QString& text) { fieldChanged(key, toProgram(text)); });
            caption = new QLabel(label, body_);
            caption->setBuddy(combo);
            fields->addRow(caption, combo);
            widget = combo;
            break;
        }
        case Kind::Gauge: {
            auto* gauge = new QProgressBar(body_);
            gauge->setRange(0, 100);
            fields->addRow(gauge);
            widget = gauge;
            break;
        }
        case Kind::Button: {
            auto* button = new QPushButton(label, body_);
            // Without autoDefault, a focused button does not take Enter. Only the model's
            // isDefault button, set in refresh, does.
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, this, [this, key] { pressed(key); });
            // Ungrouped buttons go in the bottom row, to the right of the stretch. Grouped buttons
            // go in their group's captioned box.
            if (item.group.empty())
                buttons_->addWidget(button);
            else
                groupBox(item)->addWidget(button);
            widget = button;
            break;
        }
    }
    return widget;
}

// The box is placed in the form of the first button of its group. Later buttons of that group join
// it, whatever page they name.
QHBoxLayout* QtDialog::groupBox(const DialogItem& item) {
    auto found = groupBoxes_.find(item.group);
    if (found != groupBoxes_.end()) return found->second;
    auto* box = new QGroupBox(fromProgram(item.group), body_);
    auto* layout = new QHBoxLayout(box);
    formFor(item)->addRow(box);
    return groupBoxes_.emplace(item.group, layout).first->second;
}

void QtDialog::refresh() {
    // A different item list means the widgets no longer line up with the items. build() starts
    // over and refreshes at its end.
    if (keys() != builtKeys_) {
        build();
        return;
    }
    // Signals raised by the updates below arrive with updating_ set, and fieldChanged and pressed
    // drop them.
    updating_ = true;
    setWindowTitle(fromProgram(model_.title()));
    auto items = model_.items();
    for (size_t i = 0; i < items.size(); ++i) {
        const DialogItem& item = items[i];
        QWidget* widget = widgets_[i];
        const QString label = fromProgram(item.label);
        const QString value = fromProgram(item.value);
        widget->setEnabled(item.enabled);
        widget->setVisible(item.visible);
        widget->setToolTip(fromProgram(item.tip));
        if (labels_[i]) {
            labels_[i]->setVisible(item.visible);
            setTextIfChanged(labels_[i], label);
        }
        if (custom_[i]) {
            showCustom(widget, item);
            continue;
        }
        switch (item.kind) {
            case Kind::Label:
                // An uncaptioned label with no value shows its label text; otherwise the label
                // shows the value.
                setTextIfChanged(static_cast<QLabel*>(widget), item.value.empty() && !item.captioned ? label : value);
                break;
            case Kind::Edit: setTextIfChanged(static_cast<QLineEdit*>(widget), value); break;
            case Kind::Spin: {
                auto* spin = static_cast<QSpinBox*>(widget);
                // Text that is not a number gives 0, and QSpinBox clamps numbers outside its
                // range.
                int number = static_cast<int>(std::strtol(item.value.c_str(), nullptr, 10));
                if (spin->value() != number) spin->setValue(number);
                break;
            }
            case Kind::Check:
            case Kind::Radio: {
                auto* button = static_cast<QAbstractButton*>(widget);
                setTextIfChanged(button, label);
                button->setChecked(item.value == "on");
                break;
            }
            case Kind::List: setEntries(static_cast<QListWidget*>(widget), item); break;
            case Kind::Combo: setEntries(static_cast<QComboBox*>(widget), item); break;
            case Kind::Gauge:
                // atoi gives 0 for text that is not a number. The clamp keeps the bar in range,
                // e.g. "150" shows as 100.
                static_cast<QProgressBar*>(widget)->setValue(std::clamp(std::atoi(item.value.c_str()), 0, 100));
                break;
            case Kind::Button: {
                auto* button = static_cast<QPushButton*>(widget);
                setTextIfChanged(button, label);
                button->setDefault(item.isDefault);
                break;
            }
        }
    }
    // Busy texts are applied after the model's values, so they override them.
    if (busy_) showBusy(items);
    updating_ = false;
}

// Only labels and gauges with a status under their key change. The cancel button stays enabled
// only while both its item and the busy state allow it.
void QtDialog::showBusy(const std::vector<DialogItem>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        const DialogItem& item = items[i];
        if (item.kind == Kind::Label) {
            auto status = busy_->status.find(item.key);
            if (status != busy_->status.end()) setTextIfChanged(static_cast<QLabel*>(widgets_[i]), status->second);
        } else if (item.kind == Kind::Gauge) {
            auto status = busy_->status.find(item.key);
            if (status != busy_->status.end())
                static_cast<QProgressBar*>(widgets_[i])->setValue(status->second.toInt());
        } else if (item.kind == Kind::Button && item.key == busy_->cancelKey) {
            widgets_[i]->setEnabled(item.enabled && busy_->cancelEnabled);
        }
    }
}

void QtDialog::beginBusy(std::string cancelKey, std::function<void()> onCancel) {
    // A busy state starts with its cancel enabled and no status texts.
    busy_ = Busy{std::move(cancelKey), std::move(onCancel), true, {}};
    refresh();
}

void QtDialog::endBusy() {
    busy_.reset();
    refresh();
}

void QtDialog::showStatus(std::string_view key, const QString& text) {
    if (!busy_) return;
    // A later text for the same key replaces the earlier one.
    busy_->status.insert_or_assign(std::string(key), text);
    refresh();
}

void QtDialog::disableBusyCancel() {
    if (!busy_) return;
    busy_->cancelEnabled = false;
    refresh();
}

void QtDialog::showWorking(bool on) {
    const auto items = model_.items();
    const bool hasGauge =
        std::any_of(items.begin(), items.end(), [](const DialogItem& item) { return item.kind == Kind::Gauge; });
    // The bar is added only when no item is a gauge and no bar is shown yet. Switching it off
    // deletes the bar.
    if (on && !hasGauge && !working_) {
        working_ = new QProgressBar(this);
        working_->setObjectName("working");
        working_->setRange(0, 0);  // no measure: it only moves
        working_->setTextVisible(false);
        layout()->addWidget(working_);
    } else if (!on && working_) {
        delete working_;
        working_ = nullptr;
    }
}

void QtDialog::fieldChanged(const std::string& key, const std::string& value) {
    if (updating_) return;
    model_.set(key, value);  // a refused value is put back by the refresh
    refresh();
}

void QtDialog::pressed(const std::string& key) {
    if (updating_) return;
    // While busy, the cancel key goes only to onCancel, and after disableBusyCancel it does
    // nothing. The model never sees that press, but other presses still reach it.
    if (busy_ && key == busy_->cancelKey) {
        if (busy_->cancelEnabled) busy_->onCancel();
        return;
    }
    // A Close reaction ends the dialog as Accepted; any other reaction redraws from the model.
    if (model_.press(key) == ui::Dialog::Reaction::Close)
        done(QDialog::Accepted);
    else
        refresh();
}

bool QtDialog::eventFilter(QObject* watched, QEvent* event) {
    // Focus moving in or out of a filtered item widget becomes the model's enter or leave, named
    // by the widget's object name, which is its item key.
    const bool in = event->type() == QEvent::FocusIn;
    const bool focus = in || event->type() == QEvent::FocusOut;
    // The cursor moving within the window, not another window coming up over it.
    if (focus && !updating_ && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // Later: a reaction may open a window (a list to pick from) that takes the focus.
        QTimer::singleShot(0, this, [this, in, key = watched->objectName().toStdString()] {
            if (in)
                model_.enter(key);
            else
                model_.leave(key);
            refresh();
        });
    }
    // The event always passes on, so Qt's own focus handling is unchanged.
    return QDialog::eventFilter(watched, event);
}

// Only the first enabled cancel button is pressed. If there is none, Escape and the close box
// leave the window open.
void QtDialog::reject() {
    for (const DialogItem& item : model_.items())
        if (item.kind == Kind::Button && item.isCancel && item.enabled) {
            pressed(item.key);
            return;
        }
}

}  // namespace vorn::gui
