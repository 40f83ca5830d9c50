/*
 * Writes and reads the dictionary and table text files and supplies the defaults for each data
 * type. Export builds the whole text in memory with dictionaryText or tableText and writes it in
 * binary, so the CR LF line ends go out unchanged. Import reads the file and splits it with
 * linesOf. It skips the heading line and consumes fixed groups of lines per field: five for a
 * dictionary, four for a table. It asks the caller through AskYesNo when a name clashes or is
 * missing.
 */
#include "designer/dictionary_text.h"

#include "designer/project_file.h"

#include <fstream>

namespace vorn::designer {

namespace {

struct DataType {
    const char* name;
    const char* bytes;
    const char* editMask;
};
// Looked up by the whole offered text, letter prefix included: "I - Short Integer" gives bytes "2"
// and mask "zzzz9".
constexpr DataType kDataTypes[] = {
    {"A - Any Character", "8", "xxxxxxxx"}, {"B - Numeric literal", "8", "99999999"},
    {"C - Alphabetic", "8", "aaaaaaaa"},    {"D - Double Precision Floating Point", "8", "z,zzz,zz9.99"},
    {"I - Short Integer", "2", "zzzz9"},    {"L - Long Integer", "4", "zzzzzzzzz9"},
    {"M - Money", "8", "$zzz,zzz,zz9.99-"}, {"N - Generic Numeric", "8", "z,zzz,zz9.99"},
    {"P - Alpha Numeric", "8", "xxxxxxxx"}, {"R - Floating Point", "4", "z,zz9.99"},
    {"T - Date", "8", "MM-DD-YYYY"},
};

void line(std::string& out, std::string_view text) {
    out.append(text);
    out.append("\r\n");
}

// The lines of a text file read in text mode: split at line feeds, a CR before one dropped.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    // "a" CR LF LF "b" yields "a", "" and "b". A final line feed adds no empty last line, because
    // the loop stops once the text is used up.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view piece = text.substr(0, end);
        // Only a CR directly before a line feed is dropped; a last line without a line feed keeps
        // its CR.
        if (end != std::string_view::npos && !piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        lines.push_back(piece);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string withName(const char* question, std::string_view name) {
    std::string text(question);
    // Replaces the first %s only; each of the two question texts holds exactly one.
    text.replace(text.find("%s"), 2, name);
    return text;
}

CField* findField(CDict& dict, std::string_view name) {
    for (auto& field : dict.fields)
        if (field->name == name) return field.get();
    return nullptr;
}

bool writeText(const std::filesystem::path& path, const std::string& text) {
    // Binary and truncating: the text already carries CR LF, and a shorter export must not leave
    // the old file's tail behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    return out && out.write(text.data(), static_cast<std::streamsize>(text.size())) && out.flush();
}

}  // namespace

bool dataTypeDefaults(std::string_view dataType, std::string& bytes, std::string& editMask) {
    for (const auto& type : kDataTypes) {
        if (dataType != type.name) continue;
        bytes = type.bytes;
        editMask = type.editMask;
        return true;
    }
    return false;
}

std::string dictionaryText(const CDict& dict) {
    std::string out;
    // The field count and the reserved value in the heading are only written; import never reads
    // the heading line.
    line(out, "Corvin Dictionary: " + dict.name + "," + dict.description + "," + std::to_string(dict.fields.size()) +
                  "," + std::to_string(dict.reserved));
    for (const auto& f : dict.fields)
        for (const std::string* text : {&f->name, &f->description, &f->dataType, &f->bytes, &f->editMask})
            line(out, *text);
    return out;
}

std::string tableText(const CTable& table) {
    std::string out;
    line(out, "Corvin Table: " + table.name + "," + table.description + "," + table.dataSource + "," + table.tableType +
                  "," + std::to_string(table.fields.size()));
    for (const auto& f : table.fields)
        for (const std::string* text : {&f->field.name, &f->field.description, &f->field.dataType, &f->key})
            line(out, *text);
    return out;
}

void importDictionaryText(CDict& dict, std::string_view text, const AskYesNo& ask) {
    const auto lines = linesOf(text);
    for (std::size_t at = 1; at + 5 <= lines.size(); at += 5) {
        if (findField(dict, lines[at])) {
            // No ends the whole import and keeps the fields added so far; Yes skips only this
            // duplicate.
            if (!ask(withName(kImportDuplicateQuestion, lines[at]))) return;
            continue;
        }
        auto field = std::make_unique<CField>();
        field->name = lines[at];
        field->description = lines[at + 1];
        field->dataType = lines[at + 2];
        field->bytes = lines[at + 3];
        field->editMask = lines[at + 4];
        dict.fields.push_back(std::move(field));
    }
}

void importTableText(CTable& table, CDict& dict, std::string_view text, const AskYesNo& ask) {
    const auto lines = linesOf(text);
    // Four lines per field: name, description, data type and key.
    for (std::size_t at = 1; at + 4 <= lines.size(); at += 4) {
        CField* known = findField(dict, lines[at]);
        if (!known) {
            // Here No skips only this field and goes on. Yes adds it to the dictionary with name,
            // description and data type, leaving bytes and edit mask as a new CField has them.
            if (!ask(withName(kImportUnknownQuestion, lines[at]))) continue;
            auto field = std::make_unique<CField>();
            field->name = lines[at];
            field->description = lines[at + 1];
            field->dataType = lines[at + 2];
            known = field.get();
            dict.fields.push_back(std::move(field));
        }
        auto tableField = std::make_unique<CTableField>();
        // The table field is assigned from the dictionary's entry, whether it was found or just
        // added, and takes its key from the group's fourth line.
        tableField->field = *known;
        tableField->key = lines[at + 3];
        table.fields.push_back(std::move(tableField));
    }
}

bool exportDictionary(const std::filesystem::path& path, const CDict& dict) {
    return writeText(path, dictionaryText(dict));
}

bool exportTable(const std::filesystem::path& path, const CTable& table) { return writeText(path, tableText(table)); }

bool importDictionary(const std::filesystem::path& path, CDict& dict, const AskYesNo& ask) {
    auto text = readDesignerFile(path);
    // A file that cannot be read returns false before the dictionary is touched.
    if (!text) return false;
    importDictionaryText(dict, text.value, ask);
    return true;
}

bool importTable(const std::filesystem::path& path, CTable& table, CDict& dict, const AskYesNo& ask) {
    auto text = readDesignerFile(path);
    if (!text) return false;
    importTableText(table, dict, text.value, ask);
    return true;
}

}  // namespace vorn::designer
