// The window of a browse list: its records in a table with the list's columns, the
// type-ahead locator, the keys every list window shares (Insert, Delete, double-click and
// Ctrl+Enter press the buttons the list names in its actions), the right-click menu and the
// paging buttons; the list's other items (check boxes, the read-only panel, buttons) as any
// dialog shows them.
#pragma once

#include <QStyle>
#include <functional>
#include <string>
#include <vector>

#include "authoring/records/browse_list.h"
#include "gui/qt_dialog.h"
#include "gui/qt_ui.h"

class QTableWidget;

namespace vorn::gui {

class QtListWindow : public QtDialog {
    Q_OBJECT

public:
    explicit QtListWindow(authoring::BrowseList& list, QWidget* parent = nullptr);

    authoring::BrowseList& list() { return list_; }

    // The moves of the paging buttons and of the frame's navigation tool bar.
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void priorRecord();
    void nextRecord();
    // Insert: the list's New or Add button.
    void insertRecord() { pressIfEnabled(list_.actions().insert); }

    // Presses a button of the list unless it is missing, hidden or disabled.
    void pressIfEnabled(const std::string& key);

protected:
    QWidget* makeCustom(const ui::DialogItem&) override;
    void showCustom(QWidget*, const ui::DialogItem&) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeTable();
    void showRows();
    void rowChosen(int row);
    void moveTo(int row);
    int rowsPerPage() const;
    void showContextMenu(const QPoint& where);

    authoring::BrowseList& list_;
    QTableWidget* table_ = nullptr;
    std::vector<std::string> shownRows_;
};

// One button of the navigation tool bar: the object name, its tip and what it does.
struct NavigationButton {
    const char* name;
    const char* tip;
    QStyle::StandardPixmap icon;
    void (QtListWindow::*move)();
};
// The seven navigation buttons, in tool-bar order.
const std::vector<NavigationButton>& navigationButtons();

// Presents every browse list in a list window. `dock` (a multiple-document frame's document
// area) takes one opened while no modal window is up: the list then runs until it closes
// while the frame's tool bar stays usable. Without `dock`, or with a modal window up, a list
// is a modal dialog.
DialogPresenter listPresenter(std::function<void(QtListWindow&)> dock = {});

}  // namespace vorn::gui
