// The programs' texts are Windows-1252 bytes; transcripts, JSON and desktop entries carry UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorn::platform {

// Every byte maps to a character (the five bytes Windows-1252 leaves undefined map to the
// control characters of the same number), so the conversion back restores any bytes.
std::string windows1252ToUtf8(std::string_view bytes);
// Nothing when the text holds a character Windows-1252 cannot hold, or is not UTF-8.
std::optional<std::string> utf8ToWindows1252(std::string_view text);

}  // namespace vorn::platform
