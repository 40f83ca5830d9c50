// The rules for the names of forms, controls, tables, menus and the dictionary.
#pragma once

#include "designer/model.h"

#include <string>
#include <string_view>

namespace vorn::designer {

inline constexpr const char* kTagIdConflict = "The TagID conflicts with an existing ID";
inline constexpr const char* kNameConflict = "Name conflicts with an existing name!";
inline constexpr const char* kTabIdEmpty = "The TabID can not be empty";
inline constexpr const char* kTabIdNotAlphanumeric =
    "The TabID must be alphanumeric and contain no punctuation or spaces";
inline constexpr const char* kTabIdConflict = "The TabID conflicts with an existing TabID";

// Non-empty, letters, digits and "_" only.
bool isIdentifier(std::string_view);

enum class TagIdCheck { Ok, NotIdentifier, Conflict };
// A form name or control TagID changed to `id`: it must be an identifier and differ from
// every other form name and control TagID of every form, and from the names of all tables,
// menus and the dictionary. `self` is the form's or control's common block (excluded).
TagIdCheck checkTagId(const CProject&, std::string_view id, const CCtrlData* self);

// Whether `name` is already the name of a form, table, menu or dictionary other than the
// object whose name lives at `self`.
bool nameInUse(const CProject&, std::string_view name, const std::string* self);

// The second control identifier: empty text for a valid one, else the message.
std::string checkTabId(const CFormData&, const Control& self, std::string_view tabId);

}  // namespace vorn::designer
