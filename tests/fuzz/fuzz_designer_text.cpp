// fuzz-links: vorn_designer vorn_platform
// Dictionary and table text files from any bytes.
#include "designer/dictionary_text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn::designer;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CDict dict;
    CTable table;
    int answers = 0;
    // Answers yes, yes, no in a repeating cycle, so every third question is refused and both
    // outcomes of a prompt are reached.
    auto ask = [&](const std::string&) { return (++answers % 3) != 0; };
    importDictionaryText(dict, text, ask);
    // Reads the same text as a table, against the dictionary just filled.
    importTableText(table, dict, text, ask);
    dictionaryText(dict);
    tableText(table);
    return 0;
}
