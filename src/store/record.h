// The record buffer of a keyed file: one value per field of its layout. Text is held clipped
// of trailing blanks and cut to the field's width; numbers wrap to the field's type, as the
// fixed-width record of the old runtime would hold them.
#pragma once

#include "store/layout.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::store {

// Text as the store keeps it: cut to `width` characters, then clipped of trailing blanks.
// Inline: every field of every record read passes through it.
inline std::string_view fitText(std::string_view text, int width) {
    if (width >= 0 && text.size() > static_cast<std::size_t>(width)) text = text.substr(0, width);
    const auto end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

struct Value {
    std::string text;          // String fields
    std::int64_t integer = 0;  // Byte, Short, Long fields
    double real = 0;           // Real fields
};

class Record {
public:
    explicit Record(const FileLayout&);

    const FileLayout& layout() const { return *layout_; }
    // Every field blank (text) or 0 (numbers).
    void clear();

    std::string_view text(int field) const { return values_[field].text; }
    void setText(int field, std::string_view text) {
        values_[field].text.assign(fitText(text, layout_->fields[field].width));
    }
    std::int64_t number(int field) const { return values_[field].integer; }
    void setNumber(int field, std::int64_t);
    double real(int field) const { return values_[field].real; }
    void setReal(int field, double);

    const Value& value(int field) const { return values_[field]; }
    // Copies a value into a field; between a Real and an integer field it converts.
    void assign(int field, const Record& from, int fromField);
    void assign(int field, const Value&);

private:
    const FileLayout* layout_;
    std::vector<Value> values_;
};

// A field as a window shows it: text clipped, numbers in decimal (a whole Real without a
// fraction).
std::string fieldText(const Record&, int field);

}  // namespace vorn::store
