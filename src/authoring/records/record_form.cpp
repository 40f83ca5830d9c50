/*
 * Binds dialog controls to fields of one record layout and moves values between them and a record.
 * Each binding pairs a field with a control key, or with a radio group whose chosen label becomes
 * the field's text. load writes a record's fields into the controls and keeps a snapshot. store
 * writes the controls back, converting each value by its field's type. changed compares the
 * current values with that snapshot.
 */
#include "authoring/records/record_form.h"

#include "store/messages.h"

#include <cstdlib>

namespace vorn::authoring {

namespace {

void storeNumber(store::Record& record, int field, const std::string& text) {
    // Text that is not a number stores 0, and conversion stops at the first character that does
    // not fit, so "12ab" stores 12.
    if (record.layout().fields[field].type == store::FieldType::Real)
        record.setReal(field, std::strtod(text.c_str(), nullptr));
    else
        record.setNumber(field, std::strtoll(text.c_str(), nullptr, 10));
}

}  // namespace

// Drops each '&' that comes before another character and keeps that character. "&Save" gives
// "Save" and "R&&D" gives "R&D"; a trailing '&' is kept.
std::string withoutMnemonic(std::string_view label) {
    std::string plain;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&' && i + 1 < label.size()) ++i;
        plain += label[i];
    }
    return plain;
}

RecordForm::RecordForm(std::string id, std::string title, const store::FileLayout& layout)
    : FormModel(std::move(id), std::move(title)), layout_(&layout) {}

DialogItem& RecordForm::addField(DialogItem item, int field) {
    // The item carries the layout's field name, while the binding keeps the field number for load
    // and store.
    item.field = std::string(layout_->fields[field].name);
    bindings_.push_back({field, item.key, false});
    return add(std::move(item));
}

void RecordForm::bindRadioGroup(std::string group, int field) { bindings_.push_back({field, std::move(group), true}); }

std::string RecordForm::keyOf(int field) const {
    // A field bound more than once answers with its first key.
    for (const Binding& binding : bindings_)
        if (binding.field == field) return binding.key;
    return {};
}

// Compares each label with its mnemonic removed, so choice is the plain label text.
DialogItem* RecordForm::radioButton(std::string_view group, std::string_view choice) {
    for (const DialogItem& each : items())
        if (each.kind == DialogItem::Kind::Radio && each.group == group && withoutMnemonic(each.label) == choice)
            return item(each.key);
    return nullptr;
}

// The first radio in the group whose value is "on" wins; an empty string means none is on.
std::string RecordForm::radioChoice(std::string_view group) const {
    for (const DialogItem& each : items())
        if (each.kind == DialogItem::Kind::Radio && each.group == group && each.value == "on")
            return withoutMnemonic(each.label);
    return {};
}

void RecordForm::showItem(std::string_view key, bool visible) {
    if (DialogItem* target = item(key)) target->visible = visible;
}

void RecordForm::enableItem(std::string_view key, bool enabled) {
    if (DialogItem* target = item(key)) target->enabled = enabled;
}

// Reads only the first binding of the field; a check box gives "1" or "0".
std::string RecordForm::fieldValue(int field) const {
    for (const Binding& binding : bindings_) {
        if (binding.field != field) continue;
        if (binding.radio) return radioChoice(binding.key);
        const DialogItem* control = item(binding.key);
        if (!control) return {};
        if (control->kind == DialogItem::Kind::Check) return control->value == "on" ? "1" : "0";
        return control->value;
    }
    return {};
}

void RecordForm::setFieldValue(int field, std::string_view value) {
    // Unlike fieldValue, this sets every binding of the field.
    for (const Binding& binding : bindings_) {
        if (binding.field != field) continue;
        // The radio whose plain label equals value is turned on and the rest off; a value that
        // matches no label turns them all off.
        if (binding.radio) {
            for (const DialogItem& each : items())
                if (each.kind == DialogItem::Kind::Radio && each.group == binding.key)
                    item(each.key)->value = withoutMnemonic(each.label) == value ? "on" : "off";
            continue;
        }
        DialogItem* control = item(binding.key);
        if (!control) continue;
        // Treats "1" or "on" as checked; anything else, including "0" or empty text, unchecks the
        // box.
        if (control->kind == DialogItem::Kind::Check)
            control->value = (value == "1" || value == "on") ? "on" : "off";
        else
            control->value = std::string(value);
    }
}

void RecordForm::load(const store::Record& record) {
    for (const Binding& binding : bindings_) setFieldValue(binding.field, store::fieldText(record, binding.field));
    // The snapshot taken right after loading is the baseline for changed().
    loaded_ = snapshot();
}

void RecordForm::store(store::Record& record) const {
    for (const Binding& binding : bindings_) {
        std::string value = fieldValue(binding.field);
        // String fields take the text as it is; every other type goes through storeNumber.
        if (layout_->fields[binding.field].type == store::FieldType::String)
            record.setText(binding.field, value);
        else
            storeNumber(record, binding.field, value);
    }
}

std::vector<std::string> RecordForm::snapshot() const {
    std::vector<std::string> values;
    // Values are kept in binding order, so two snapshots compare field by field.
    for (const Binding& binding : bindings_) values.push_back(fieldValue(binding.field));
    return values;
}

ui::Answer RecordForm::askUpdateCancelled() { return ui::host().message(store::messages::updateCancelled()); }

bool RecordForm::changed() const { return snapshot() != loaded_; }

}  // namespace vorn::authoring
