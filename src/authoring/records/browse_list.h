// A browse list: the records of one keyed file in the order of one key, shown in columns,
// with a highlighted row, the type-ahead locator and the window's buttons. It is a dialog,
// so a form that opens a list to pick a record runs it through the dialog host, and an
// answer script picks a row by its text ("list") or by typing its sort field ("locator").
#pragma once

#include "ui/form_model.h"
#include "store/keyed_file.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::authoring {

using ui::DialogItem;

class BrowseList : public ui::FormModel {
public:
    struct Column {
        std::string title;
        int field;
    };
    // The buttons (by key) a list window's keys and right-click menu press; empty where the
    // list has none. By default: "add", "change", "delete", "select" (only when picking),
    // and a double-click or Ctrl+Enter presses "select" when picking, else "change".
    struct Actions {
        std::string insert;             // the Insert key, and the frame's "Insert a new Record"
        std::string remove;             // the Delete key
        std::string open;               // double-click and Ctrl+Enter on a row
        std::vector<std::string> menu;  // the right-click menu, in order
    };

    // Rereads the records in key order; the highlight stays on the same record if it is
    // still there, else on the row that took its place.
    void refresh();
    const std::vector<Column>& columns() const { return columns_; }
    std::size_t rowCount() const { return rows_.size(); }
    const std::vector<std::string>& row(std::size_t index) const { return rows_[index].cells; }
    // The row's text as the "list" item shows it: the cells joined by " | ".
    std::string rowText(std::size_t index) const;
    std::optional<std::size_t> highlighted() const { return highlight_; }
    void highlight(std::size_t row);
    // Reads the highlighted record into the file's buffer; false when the list is empty or
    // the record has gone (the list is then refreshed).
    bool readHighlighted();

    // The locator: typing moves the highlight to the first row whose sort field begins with
    // the typed text (letter case ignored); Backspace removes the last typed letter.
    void typeLetter(char);
    void backspace();
    const std::string& typed() const { return typed_; }

    // Opened to pick a record: double-click and Ctrl+Enter select instead of change.
    bool selectMode() const { return selectMode_; }
    // After a pick, whether a record was chosen; it is in the file's buffer.
    bool picked() const { return picked_; }

    store::KeyedFile& file() { return file_; }
    const Actions& actions() const { return actions_; }

protected:
    // `sortField` is the field the locator searches.
    BrowseList(std::string id, std::string title, store::KeyedFile&, int key, std::vector<Column>, int sortField,
               bool selectMode);

    // Adds a button that needs a highlighted record: disabled while the list is empty.
    DialogItem& addRecordButton(DialogItem);
    // Add, Change and Delete, then Select: the default button of a list opened to pick, shown
    // disabled in any other.
    void addEditingButtons();
    // Closes a list opened to pick with the highlighted record in the buffer.
    Reaction pick();
    void setActions(Actions actions) { actions_ = std::move(actions); }

    bool onSet(DialogItem&) override;

private:
    struct Row {
        std::vector<std::string> cells;
        std::string sortText;
        store::Position position;
    };
    void locate();
    void showRows();

    store::KeyedFile& file_;
    int key_;
    std::vector<Column> columns_;
    int sortField_;
    bool selectMode_;
    bool picked_ = false;
    std::vector<Row> rows_;
    std::optional<std::size_t> highlight_;
    std::string typed_;
    std::vector<std::string> recordButtons_;
    Actions actions_;
};

}  // namespace vorn::authoring
