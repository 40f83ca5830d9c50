/*
 * Finds a field or key by exact name with a linear scan, giving the first match's index or -1, and
 * counts every field type except String as a number.
 */
#include "store/layout.h"

namespace vorn::store {

int FileLayout::fieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name) return static_cast<int>(i);
    return -1;
}

int FileLayout::keyIndex(std::string_view name) const {
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].name == name) return static_cast<int>(i);
    return -1;
}

bool isNumber(FieldType type) { return type != FieldType::String; }

}  // namespace vorn::store
