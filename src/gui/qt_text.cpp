/*
 * Converts between the programs' Windows-1252 byte strings and Qt's Unicode strings. It also
 * rewrites file-dialog filters from the pipe-separated form into Qt's double-semicolon form.
 */
#include "gui/qt_text.h"

#include <QHash>
#include <QStringList>

#include "platform/text_encoding.h"

namespace vorn::gui {

QString fromProgram(std::string_view bytes) { return QString::fromStdString(platform::windows1252ToUtf8(bytes)); }

std::string toProgram(const QString& text) {
    // The characters Windows-1252 keeps at 0x80..0x9F.
    static const QHash<char16_t, char> high = [] {
        // The reverse table is built once: each byte from 0x80 to 0x9F is decoded through
        // fromProgram, and the byte is stored under the first resulting UTF-16 unit.
        QHash<char16_t, char> table;
        for (int byte = 0x80; byte < 0xA0; ++byte) {
            char bytes[] = {static_cast<char>(byte)};
            table.insert(fromProgram(std::string_view(bytes, 1)).at(0).unicode(), bytes[0]);
        }
        return table;
    }();
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (QChar ch : text) {
        char16_t code = ch.unicode();
        // Below 0x80 and from 0xA0 to 0xFF, Windows-1252 equals the code point, so the byte is the
        // code itself; any other unit is looked up and falls back to '?'.
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
            out += static_cast<char>(code);
        else
            out += high.value(code, '?');
    }
    return out;
}

QString qtFilter(std::string_view filter) {
    QStringList parts = fromProgram(filter).split('|');
    QStringList filters;
    // Parts are taken as description and pattern pairs; a trailing unpaired part is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // The description often shows its patterns already; Qt reads the last parentheses.
        if (description.endsWith(')')) {
            qsizetype open = description.lastIndexOf('(');
            if (open >= 0) description = description.left(open).trimmed();
        }
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts))
            patterns << (pattern.trimmed() == "*.*" ? QStringLiteral("*") : pattern.trimmed());
        filters << description + " (" + patterns.join(' ') + ")";
    }
    return filters.join(";;");
}

}  // namespace vorn::gui
