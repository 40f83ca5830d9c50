// The logical layout of a keyed file: its fields in order, its keys and its label. Layouts
// are fixed tables of the program; every identifier the store puts into SQL comes from one.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vorn::store {

enum class FieldType : std::uint8_t {
    String,  // STRING(width): fixed-width text, compared without trailing blanks
    Byte,    // unsigned 8-bit
    Short,   // signed 16-bit
    Long,    // signed 32-bit
    Real,    // 8-byte IEEE double
};

struct Field {
    std::string_view name;  // "MSF:FNAME"
    FieldType type = FieldType::String;
    int width = 0;  // characters of a String field
};

struct Key {
    std::string_view name;         // "MSF:NO_DUPSKEY"
    std::string_view messageName;  // as the duplicate-key message names it ("MSF:No_dupskey")
    std::vector<int> components;   // field indexes, all ascending
    bool unique = false;
    bool caseSensitive = false;  // text components compare with letter case
};

struct FileLayout {
    std::string_view label;  // the name messages show for the file ("MULTSETF")
    std::vector<Field> fields;
    std::vector<Key> keys;

    // The index of the field named `name` (exact spelling), or -1.
    int fieldIndex(std::string_view name) const;
    // The index of the key named `name` (exact spelling), or -1.
    int keyIndex(std::string_view name) const;
};

bool isNumber(FieldType);

}  // namespace vorn::store
