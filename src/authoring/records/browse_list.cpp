/*
 * Shows one keyed file's records as dialog rows and keeps a highlight on one of them. refresh
 * reads every record in key order into rows that hold the column text, the locator's sort text and
 * the record's position, and showRows copies them into the "list" item. readHighlighted uses the
 * stored position to reread the chosen record into the file's buffer for the subclass actions. The
 * locator and a value set on "list" move the highlight by text, not by position.
 */
#include "authoring/records/browse_list.h"

#include "platform/ascii_case.h"

namespace vorn::authoring {

namespace {

bool beginsWithNoCase(std::string_view text, std::string_view prefix) {
    // Example: "Alpha" begins with "al" when case is ignored; a prefix longer than the text never
    // matches.
    return text.size() >= prefix.size() && platform::equalsNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

BrowseList::BrowseList(std::string id, std::string title, store::KeyedFile& file, int key, std::vector<Column> columns,
                       int sortField, bool selectMode)
    : FormModel(std::move(id), std::move(title)),
      file_(file),
      key_(key),
      columns_(std::move(columns)),
      sortField_(sortField),
      selectMode_(selectMode) {
    // These are defaults that a subclass may replace with setActions; "select" opens a row only
    // when picking.
    actions_.insert = "add";
    actions_.remove = "delete";
    actions_.open = selectMode ? "select" : "change";
    if (selectMode) actions_.menu.push_back("select");
    actions_.menu.insert(actions_.menu.end(), {"add", "change", "delete"});
    // Both controls must exist before refresh and locate, which look them up by key.
    add(ui::listItem("list", "", {}));
    add(ui::editItem("locator", "Locator"));
}

std::string BrowseList::rowText(std::size_t index) const {
    std::string text;
    for (const std::string& cell : rows_[index].cells) {
        if (!text.empty()) text += " | ";
        text += cell;
    }
    return text;
}

void BrowseList::refresh() {
    std::optional<std::int64_t> keptId;
    // Remembers the highlighted record's id, so that the highlight can follow that record to its
    // new row.
    if (highlight_) keptId = rows_[*highlight_].position.id;
    std::optional<std::size_t> oldIndex = highlight_;
    rows_.clear();
    file_.set(key_);
    while (file_.next() == store::Error::None) {
        Row row;
        for (const Column& column : columns_) row.cells.push_back(store::fieldText(file_.record(), column.field));
        row.sortText = store::fieldText(file_.record(), sortField_);
        row.position = file_.position(key_);
        rows_.push_back(std::move(row));
    }
    highlight_.reset();
    if (!rows_.empty()) {
        // Example: the last of 5 rows (index 4) was highlighted and its record deleted. That
        // leaves 4 rows, so min(4, 3) gives 3, the new last row. If the kept id is found, that
        // row's index wins; with no earlier highlight the first row is used.
        std::size_t index = oldIndex ? std::min(*oldIndex, rows_.size() - 1) : 0;
        for (std::size_t i = 0; keptId && i < rows_.size(); ++i)
            if (rows_[i].position.id == *keptId) index = i;
        highlight_ = index;
    }
    showRows();
}

void BrowseList::showRows() {
    DialogItem* list = item("list");
    list->entries.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) list->entries.push_back(rowText(i));
    // An empty value clears the shown selection when there are no rows.
    list->value = highlight_ ? list->entries[*highlight_] : std::string();
    // Record buttons follow the row count on every refresh, since their state was set only once,
    // when they were added.
    for (const std::string& key : recordButtons_)
        if (DialogItem* button = item(key)) button->enabled = !rows_.empty();
}

void BrowseList::highlight(std::size_t row) {
    // Out-of-range rows are ignored, so the highlight never points past the rows.
    if (row >= rows_.size()) return;
    highlight_ = row;
    item("list")->value = rowText(row);
}

bool BrowseList::readHighlighted() {
    if (!highlight_) return false;
    // Rereads by the stored position, so the buffer gets the record's current contents rather than
    // what was listed.
    if (file_.reget(rows_[*highlight_].position) == store::Error::None) return true;
    // The record is gone; refreshing drops its row and moves the highlight.
    refresh();
    return false;
}

void BrowseList::typeLetter(char letter) {
    typed_ += letter;
    locate();
}

void BrowseList::backspace() {
    if (!typed_.empty()) typed_.pop_back();
    locate();
}

void BrowseList::locate() {
    item("locator")->value = typed_;
    // With no typed text, the highlight is left where it is.
    if (typed_.empty()) return;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (beginsWithNoCase(rows_[i].sortText, typed_)) {
            highlight(i);
            return;
        }
}

bool BrowseList::onSet(DialogItem& changed) {
    if (changed.key == "locator") {
        typed_ = changed.value;
        locate();
        return true;
    }
    if (changed.key == "list") {
        // Rows are matched by their whole text, so the first of two rows with identical text is
        // chosen; no match returns false.
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (rowText(i) == changed.value) {
                highlight_ = i;
                return true;
            }
        return false;
    }
    // Other items are accepted unchanged.
    return true;
}

DialogItem& BrowseList::addRecordButton(DialogItem button) {
    recordButtons_.push_back(button.key);
    // The enabled state reflects the rows at this moment; the next refresh corrects it.
    button.enabled = !rows_.empty();
    return add(std::move(button));
}

void BrowseList::addEditingButtons() {
    add(ui::buttonItem("add", "&Add"));
    addRecordButton(ui::buttonItem("change", "&Change"));
    addRecordButton(ui::buttonItem("delete", "&Delete"));
    if (selectMode_)
        addRecordButton(ui::defaultButtonItem("select", "&Select"));
    else
        add(ui::buttonItem("select", "&Select")).enabled = false;
}

ui::Dialog::Reaction BrowseList::pick() {
    // A failed read leaves the window open and picked false.
    picked_ = readHighlighted();
    return picked_ ? Reaction::Close : Reaction::Stay;
}

}  // namespace vorn::authoring
