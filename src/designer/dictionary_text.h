// The text interchange files of dictionaries (*.dic) and tables (*.tab): CR LF lines, a
// heading line, then a group of lines per field.
#pragma once

#include "designer/model.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vorn::designer {

inline constexpr const char* kImportDuplicateQuestion =
    "This item: %s had in, so it not addin.\nDo you want to continue?";
inline constexpr const char* kImportUnknownQuestion =
    "This item: %s not found in dictionary, so it will not be added in.\nDo you want to continue?";

// A Yes/No question put to the user; true for Yes.
using AskYesNo = std::function<bool(const std::string& question)>;

std::string dictionaryText(const CDict&);
std::string tableText(const CTable&);

// Adds the fields of a dictionary text whose names the dictionary lacks; asks before
// going on past each one it already has.
void importDictionaryText(CDict&, std::string_view text, const AskYesNo&);
// Adds the fields of a table text; a field the dictionary lacks is added to both when the
// user says so.
void importTableText(CTable&, CDict&, std::string_view text, const AskYesNo&);

// The files: false when a file cannot be opened or read (the operation then ends without a
// message).
bool exportDictionary(const std::filesystem::path&, const CDict&);
bool exportTable(const std::filesystem::path&, const CTable&);
bool importDictionary(const std::filesystem::path&, CDict&, const AskYesNo&);
bool importTable(const std::filesystem::path&, CTable&, CDict&, const AskYesNo&);

// The bytes and edit mask that go with a data type offered for a field; false when the
// type is not one of them.
bool dataTypeDefaults(std::string_view dataType, std::string& bytes, std::string& editMask);

}  // namespace vorn::designer
