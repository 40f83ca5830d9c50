// A form model whose controls edit the fields of one record: entry fields, check boxes and
// radio groups bound to record fields, loaded from and stored into a record buffer, with
// the test for changes that the "Update Cancelled" question needs.
#pragma once

#include "ui/form_model.h"
#include "store/record.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::authoring {

using ui::DialogItem;

class RecordForm : public ui::FormModel {
public:
    // Copies every bound field of the record into its control and remembers the values.
    void load(const store::Record&);
    // Copies every bound control into the record's field.
    void store(store::Record&) const;
    // Whether a bound control differs from what load() put there.
    bool changed() const;

    // The control text of a bound field: the entry's text, "1"/"0" for a check box, the
    // chosen button's label (without '&') for a radio group.
    std::string fieldValue(int field) const;
    // Sets the control of a bound field without running the form's reactions.
    void setFieldValue(int field, std::string_view value);

protected:
    RecordForm(std::string id, std::string title, const store::FileLayout&);

    // Adds an entry or check box bound to a record field.
    DialogItem& addField(DialogItem item, int field);
    // Binds a radio group to a record field: the button whose label (without '&') equals
    // the field's text is on. The buttons are added with add(radioItem(...)).
    void bindRadioGroup(std::string group, int field);
    // The key of the control (or the radio group) bound to a field; empty if none.
    std::string keyOf(int field) const;
    // The radio button of a group whose label (without '&') is `choice`.
    DialogItem* radioButton(std::string_view group, std::string_view choice);
    // Which button of a group is on, as its label without '&'.
    std::string radioChoice(std::string_view group) const;
    // Cancel pressed: a changed form first asks "Update Cancelled"; Yes runs `save` (whose
    // reaction is returned), No closes without saving, Cancel keeps the form open.
    template <class Save>
    Reaction closeAsking(Save save) {
        if (!changed()) return Reaction::Close;
        switch (askUpdateCancelled()) {
            case ui::Answer::Yes: return save();
            case ui::Answer::No: return Reaction::Close;
            default: return Reaction::Stay;
        }
    }
    void showItem(std::string_view key, bool visible);
    void enableItem(std::string_view key, bool enabled);

private:
    struct Binding {
        int field;
        std::string key;  // control key, or radio group name
        bool radio;
    };
    std::vector<std::string> snapshot() const;
    static ui::Answer askUpdateCancelled();

    const store::FileLayout* layout_;
    std::vector<Binding> bindings_;
    std::vector<std::string> loaded_;
};

// A label without its '&' mnemonic marks.
std::string withoutMnemonic(std::string_view label);

}  // namespace vorn::authoring
