/*
 * Shows an authoring::BrowseList as a Qt dialog whose list item is a table of records with paging
 * buttons, key handling and a context menu. Every user move goes through moveTo, which sets the
 * model's list item and highlight and then calls refresh. showRows, reached through showCustom,
 * copies the model's rows into the table only when their text changed, then puts the current cell
 * on the highlighted row. Buttons, keys and menu entries act only through pressIfEnabled, which
 * reads the list's button state anew each time. listPresenter shows the window either modally or
 * docked, waiting on a local event loop.
 */
#include "gui/lists/qt_list_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "authoring/records/record_form.h"
#include "gui/qt_text.h"
#include "platform/ascii_case.h"

namespace vorn::gui {

using ui::DialogItem;

namespace {

// Gives the highlighted index, or 0 when nothing is highlighted, so moves from no selection count
// from the top.
int currentOr(const std::optional<std::size_t>& highlighted) {
    return highlighted ? static_cast<int>(*highlighted) : 0;
}

// Only Button items match; the first one with the key wins, and nullptr means the list has no such
// button.
const DialogItem* findButton(const std::vector<DialogItem>& items, const std::string& key) {
    for (const DialogItem& item : items)
        if (item.kind == DialogItem::Kind::Button && item.key == key) return &item;
    return nullptr;
}

}  // namespace

// One static table of object name, tooltip, standard icon and move; makeTable puts every entry
// except insertRecord under the table.
const std::vector<NavigationButton>& navigationButtons() {
    static const std::vector<NavigationButton> buttons{
        {"insertRecord", "Insert a new Record", QStyle::SP_FileIcon, &QtListWindow::insertRecord},
        {"firstPage", "Go to the First Page", QStyle::SP_MediaSkipBackward, &QtListWindow::firstPage},
        {"priorPage", "Go to the Prior Page", QStyle::SP_MediaSeekBackward, &QtListWindow::priorPage},
        {"nextPage", "Go to the Next Page", QStyle::SP_MediaSeekForward, &QtListWindow::nextPage},
        {"lastPage", "Go to the Last Page", QStyle::SP_MediaSkipForward, &QtListWindow::lastPage},
        {"priorRecord", "Go to the Prior Record", QStyle::SP_ArrowUp, &QtListWindow::priorRecord},
        {"nextRecord", "Go to the Next Record", QStyle::SP_ArrowDown, &QtListWindow::nextRecord},
    };
    return buttons;
}

// The base is built with DeferBuild and build runs here, after list_ is bound, so virtual calls
// made while building reach this class's overrides.
QtListWindow::QtListWindow(authoring::BrowseList& list, QWidget* parent)
    : QtDialog(list, parent, DeferBuild{}), list_(list) {
    build();
    resize(std::max(width(), 560), std::max(height(), 420));
}

// An empty key means the list offers no such action. Items are fetched anew so the enabled and
// visible state checked is the current one.
void QtListWindow::pressIfEnabled(const std::string& key) {
    if (key.empty()) return;
    const std::vector<DialogItem> items = list_.items();
    const DialogItem* button = findButton(items, key);
    if (button && button->enabled && button->visible) pressed(key);
}

QWidget* QtListWindow::makeCustom(const DialogItem& item) {
    return item.key == "list" && item.kind == DialogItem::Kind::List ? makeTable() : nullptr;
}

QWidget* QtListWindow::makeTable() {
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    table_ = new QTableWidget(panel);
    table_->setObjectName("records");
    QStringList titles;
    for (const auto& listColumn : list_.columns()) titles << fromProgram(listColumn.title);
    table_->setColumnCount(static_cast<int>(titles.size()));
    table_->setHorizontalHeaderLabels(titles);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->installEventFilter(this);
    // Cleared so the first showRows fills this new table even when the rows equal those shown
    // before.
    shownRows_.clear();
    // currentCellChanged passes its first argument, the new row, to rowChosen, and a double-click
    // runs the open action.
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) { rowChosen(row); });
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { pressIfEnabled(list_.actions().open); });
    connect(table_, &QTableWidget::customContextMenuRequested, this, &QtListWindow::showContextMenu);
    column->addWidget(table_);

    auto* paging = new QHBoxLayout;
    for (const NavigationButton& navigation : navigationButtons()) {
        if (navigation.move == &QtListWindow::insertRecord) continue;  // the list's own button
        auto* button = new QToolButton(panel);
        button->setObjectName(navigation.name);
        button->setToolTip(navigation.tip);
        button->setText(navigation.tip);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIcon(style()->standardIcon(navigation.icon));
        auto move = navigation.move;
        connect(button, &QToolButton::clicked, this, [this, move] { (this->*move)(); });
        paging->addWidget(button);
    }
    paging->addStretch();
    column->addLayout(paging);
    return panel;
}

void QtListWindow::showCustom(QWidget*, const DialogItem&) { showRows(); }

// Cells are rebuilt only when some row's text differs from the rows last shown, so a refresh with
// unchanged rows leaves the table alone. The current cell then follows the highlight, and -1
// clears it when nothing is highlighted.
void QtListWindow::showRows() {
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < list_.rowCount(); ++i) rows.push_back(list_.rowText(i));
    if (rows != shownRows_) {
        table_->setRowCount(static_cast<int>(list_.rowCount()));
        for (std::size_t r = 0; r < list_.rowCount(); ++r) {
            const auto& cells = list_.row(r);
            for (std::size_t c = 0; c < cells.size(); ++c)
                table_->setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(fromProgram(cells[c])));
        }
        shownRows_ = std::move(rows);
    }
    int current = list_.highlighted() ? static_cast<int>(*list_.highlighted()) : -1;
    if (table_->currentRow() != current) table_->setCurrentCell(current, 0);
    if (current >= 0) table_->scrollToItem(table_->item(current, 0));
}

void QtListWindow::rowChosen(int row) {
    // Drops signals while updating() is set, and also row -1, which the table reports when it has
    // no current cell.
    if (updating() || row < 0) return;
    moveTo(row);
}

void QtListWindow::moveTo(int row) {
    if (list_.rowCount() == 0) return;
    // Clamps to the list: with 10 rows and 5 per page, nextPage from row 8 asks for 13 and lands
    // on 9, while priorPage from row 2 lands on 0.
    std::size_t target = static_cast<std::size_t>(std::clamp(row, 0, static_cast<int>(list_.rowCount()) - 1));
    // Through the model's reaction, so a list that shows the highlighted record follows.
    list_.set("list", list_.rowText(target));
    // Highlights directly only when setting the list item by its text left the highlight on
    // another row.
    if (list_.highlighted() != target) list_.highlight(target);
    refresh();
}

// Counts the whole rows that fit the viewport at the first row's height, never fewer than 1: a
// 300-pixel viewport with 30-pixel rows gives 10. An empty table gives 1.
int QtListWindow::rowsPerPage() const {
    int rowHeight = table_->rowCount() > 0 ? table_->rowHeight(0) : 0;
    return rowHeight > 0 ? std::max(1, table_->viewport()->height() / rowHeight) : 1;
}

void QtListWindow::firstPage() { moveTo(0); }
void QtListWindow::priorPage() { moveTo(currentOr(list_.highlighted()) - rowsPerPage()); }
void QtListWindow::nextPage() { moveTo(currentOr(list_.highlighted()) + rowsPerPage()); }
void QtListWindow::lastPage() { moveTo(static_cast<int>(list_.rowCount()) - 1); }
void QtListWindow::priorRecord() { moveTo(currentOr(list_.highlighted()) - 1); }
void QtListWindow::nextRecord() { moveTo(currentOr(list_.highlighted()) + 1); }

bool QtListWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the table are handled here; returning false lets the table treat the key
    // as usual.
    if (watched != table_ || event->type() != QEvent::KeyPress) return QtDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool control = key->modifiers() & Qt::ControlModifier;
    switch (key->key()) {
        case Qt::Key_Insert: pressIfEnabled(list_.actions().insert); return true;
        case Qt::Key_Delete: pressIfEnabled(list_.actions().remove); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Plain Return and Enter pass on unconsumed, while Control with either one runs the
            // open action.
            if (!control) return false;
            pressIfEnabled(list_.actions().open);
            return true;
        case Qt::Key_Backspace:
            list_.backspace();
            refresh();
            return true;
        default: break;
    }
    // Printable text goes to typeLetter one character at a time. Control or Alt chords, keys
    // without text and control characters such as Tab or Escape go on to the table.
    std::string typed = toProgram(key->text());
    if (control || key->modifiers() & Qt::AltModifier || typed.empty() ||
        static_cast<unsigned char>(typed.front()) < 0x20)
        return false;
    for (char letter : typed) list_.typeLetter(letter);
    refresh();
    return true;
}

// Builds entries in the order of the list's menu keys, skipping keys without a visible button;
// disabled buttons give disabled entries. A triggered entry checks the button again through
// pressIfEnabled. The position arrives in viewport coordinates, hence the mapping, and an empty
// menu is never shown.
void QtListWindow::showContextMenu(const QPoint& where) {
    QMenu menu(this);
    const auto items = list_.items();
    for (const std::string& key : list_.actions().menu) {
        const DialogItem* button = findButton(items, key);
        if (!button || !button->visible) continue;
        QAction* entry = menu.addAction(fromProgram(authoring::withoutMnemonic(button->label)));
        entry->setObjectName(QString::fromStdString(key));
        entry->setEnabled(button->enabled);
        connect(entry, &QAction::triggered, this, [this, key] { pressIfEnabled(key); });
    }
    if (!menu.isEmpty()) menu.exec(table_->viewport()->mapToGlobal(where));
}

// Returns false for any dialog that is not a BrowseList and presents nothing in that case.
DialogPresenter listPresenter(std::function<void(QtListWindow&)> dock) {
    return [dock = std::move(dock)](ui::Dialog& dialog) {
        auto* list = dynamic_cast<authoring::BrowseList*>(&dialog);
        if (!list) return false;
        QtListWindow window(*list, QApplication::activeWindow());
        // Without a dock callback, or while a modal widget is open, the window runs modally.
        if (!dock || QApplication::activeModalWidget()) {
            window.exec();
            return true;
        }
        dock(window);
        // The local loop waits for finished, so the presenter returns only once the docked window
        // has closed, just as with exec, and the stack-held window outlives its use.
        QEventLoop untilClosed;
        QObject::connect(&window, &QDialog::finished, &untilClosed, &QEventLoop::quit);
        window.show();
        untilClosed.exec();
        return true;
    };
}

}  // namespace vorn::gui
