// The window of a browse list: its records in a table with the list's columns, the
// type-ahead locator, the keys every list window shares (Insert, Delete; double-click and
// Ctrl+Enter are the list's own reaction to a chosen row), the right-click menu and the
// paging buttons; the list's other items (check boxes, the read-only panel, buttons) as any
// dialog shows them.
#pragma once

#include <QStyle>
#include <optional>
#include <string>
#include <vector>

#include "authoring/browse_list.h"
#include "gui/qt_dialog.h"

class QTableWidget;

namespace vorn::gui {

// What a key or a menu entry of a list window asks for; each goes to the list's button of
// that name, and does nothing where the list has no such button.
enum class ListAction { Insert, Change, Delete, Select };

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
    void insertRecord() { act(ListAction::Insert); }

    // The key of the button that performs `action`, if the list has one.
    std::optional<std::string> buttonFor(ListAction action) const;
    void act(ListAction action);

protected:
    QWidget* makeCustom(const platform::DialogItem&) override;
    void showCustom(QWidget*, const platform::DialogItem&) override;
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

}  // namespace vorn::gui
