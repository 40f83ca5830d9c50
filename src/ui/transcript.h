// The transcript of a scene (VORN_TRANSCRIPT): JSON Lines appended by every program of it.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace vorn::ui::transcript {

// Whether a transcript is being written.
bool enabled();
// Appends one event {"program": <programName()>, "kind": kind, ...members}. Texts in members
// are the program's own bytes; they are read as Windows-1252 and written as UTF-8.
void record(std::string_view kind, nlohmann::ordered_json members = nlohmann::ordered_json::object());

}  // namespace vorn::ui::transcript
