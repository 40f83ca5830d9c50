/*
 * Holds one record's values and keeps each within what its field's type can hold: numbers are
 * wrapped as they enter, and values copied between a Real and an integer field are converted on
 * the way.
 */
#include "store/record.h"

#include <cmath>

namespace vorn::store {

Record::Record(const FileLayout& layout) : layout_(&layout), values_(layout.fields.size()) {}

void Record::clear() {
    for (auto& value : values_) {
        value.text.clear();
        value.integer = 0;
        value.real = 0;
    }
}

// Example: 300 into a Byte field is stored as 44, and 40000 into a Short field as -25536. A Real
// field takes the number as a double, and a String field ignores it.
void Record::setNumber(int field, std::int64_t number) {
    switch (layout_->fields[field].type) {
        case FieldType::Byte: number = static_cast<std::uint8_t>(number); break;
        case FieldType::Short: number = static_cast<std::int16_t>(number); break;
        case FieldType::Long: number = static_cast<std::int32_t>(number); break;
        case FieldType::Real: setReal(field, static_cast<double>(number)); return;
        case FieldType::String: return;
    }
    values_[field].integer = number;
}

void Record::setReal(int field, double real) { values_[field].real = real; }

void Record::assign(int field, const Value& value) {
    switch (layout_->fields[field].type) {
        case FieldType::String: setText(field, value.text); break;
        case FieldType::Real: setReal(field, value.real); break;
        default: setNumber(field, value.integer); break;
    }
}

// Example: 3.7 from a Real field into a Short field stores 3, and 12 from a Long field into a Real
// field stores 12.0; between two fields of the same kind the value passes through unchanged.
void Record::assign(int field, const Record& from, int fromField) {
    const FieldType fromType = from.layout().fields[fromField].type;
    Value value = from.value(fromField);
    // A Real source feeds an integer field by truncation, an integer source a Real field.
    if (fromType == FieldType::Real)
        value.integer = static_cast<std::int64_t>(value.real);
    else if (isNumber(fromType))
        value.real = static_cast<double>(value.integer);
    assign(field, value);
}

std::string fieldText(const Record& record, int field) {
    switch (record.layout().fields[field].type) {
        case FieldType::String: return std::string(record.text(field));
        case FieldType::Real: {
            const double real = record.real(field);
            // A whole value under 9e15 prints as an integer, so 12.0 gives "12"; the bound keeps
            // it exact in a double and within long long. Any other value prints through to_string
            // with six decimals, so 12.5 gives "12.500000".
            if (std::trunc(real) == real && std::fabs(real) < 9e15) return std::to_string(static_cast<long long>(real));
            return std::to_string(real);
        }
        default: return std::to_string(record.number(field));
    }
}

}  // namespace vorn::store
