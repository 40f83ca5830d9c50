// A base for form models: the dialog's items in a table, set() storing values (one radio
// button of a group on at a time), press() dispatched to the subclass. A subclass adds its
// items in its constructor and reacts in onSet and onPress.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ui.h"

namespace vorn::ui {

class FormModel : public Dialog {
public:
    FormModel(std::string id, std::string title);

    std::string id() const override { return id_; }
    std::string title() const override { return title_; }
    std::vector<DialogItem> items() const override;
    bool set(std::string_view key, std::string_view value) override;
    Reaction press(std::string_view key) override;
    std::string pressed() const override { return pressed_; }

    // An item's value ("" for no such item); whether a check box or radio button is on.
    const std::string& value(std::string_view key) const;
    bool isOn(std::string_view key) const;

protected:
    // Adds an item; the reference stays valid for the model's life.
    DialogItem& add(DialogItem);
    // Adds a Help button: its press opens `topic` of the program's help file through the
    // dialog host, and never reaches onPress.
    DialogItem& addHelpButton(std::string key, std::string label, std::string topic);
    // The tab the controls added from now on go on (buttons stay below the tabs).
    void setPage(std::string page) { page_ = std::move(page); }
    // The item with this key, or null.
    DialogItem* item(std::string_view key);
    const DialogItem* item(std::string_view key) const;
    void setTitle(std::string title) { title_ = std::move(title); }

    // A field took a new value; returning false refuses it and restores the old values.
    virtual bool onSet(DialogItem&) { return true; }
    // A button pressed (or a list entry double-clicked). By default the default and cancel
    // buttons close the dialog and every other press leaves it open.
    virtual Reaction onPress(const DialogItem& item);

private:
    std::string id_;
    std::string title_;
    std::string pressed_;
    std::deque<DialogItem> items_;
    std::map<std::string, std::string, std::less<>> helpTopics_;
    std::string page_;
};

// Items as form models declare them.
DialogItem labelItem(std::string key, std::string text);
DialogItem editItem(std::string key, std::string label, std::string value = {}, int width = 0);
DialogItem checkItem(std::string key, std::string label, bool on = false);
DialogItem radioItem(std::string key, std::string label, std::string group, bool on = false);
DialogItem listItem(std::string key, std::string label, std::vector<std::string> entries, std::string value = {});
// A list in which several entries are chosen at once.
DialogItem multipleListItem(std::string key, std::string label, std::vector<std::string> entries);
// The entries a multiple list's value holds.
std::vector<std::string> chosenEntries(std::string_view value);
DialogItem comboItem(std::string key, std::string label, std::vector<std::string> entries, std::string value = {});
// A number of at most `digits` digits, with up and down arrows where the host has them.
DialogItem spinItem(std::string key, std::string label, std::string value, int digits);
// A progress gauge in percent, moved by Progress::setGauge while an operation runs.
DialogItem gaugeItem(std::string key);
DialogItem buttonItem(std::string key, std::string label);
DialogItem defaultButtonItem(std::string key, std::string label);
DialogItem cancelButtonItem(std::string key, std::string label);

}  // namespace vorn::ui
