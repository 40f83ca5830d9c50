/*
 * Parses and writes the disk-builder script. walkLines hands over each line with its number; a
 * header switches the current section, lines of Project, Diskettes and Components go to their
 * readers, and lines before any header or under an unknown header are skipped. Once every line is
 * read, each component's disk must match a diskette line. writeDiskBuilderScript emits the
 * sections in the order the reader takes them, with the stamp line first and the end marker last.
 */
#include "scripts/diskbuilder_script.h"

#include "platform/ascii_case.h"

namespace vorn::scripts {

namespace {

enum class Section { None, Unknown, Project, Diskettes, Components };

Section sectionOf(std::string_view header) {
    if (platform::equalsNoCase(header, "[Components]")) return Section::Components;
    if (platform::equalsNoCase(header, "[Diskettes]")) return Section::Diskettes;
    if (platform::equalsNoCase(header, "[Project]")) return Section::Project;
    return Section::Unknown;
}

ScriptError readProjectLine(DiskBuilderScript& script, int lineNumber, std::string_view line) {
    auto kv = splitKeyValue(line);
    if (!kv) return invalidLine(lineNumber, "[Project] line has no '='");
    // Keys are compared without case and any other key is ignored; unlike Transfer, PrjName is
    // kept at any length.
    if (platform::equalsNoCase(kv->key, "Transfer"))
        script.transfer = fieldOfWidth(kv->value, kTransferWidth);
    else if (platform::equalsNoCase(kv->key, "PrjName"))
        script.prjName = std::string(kv->value);
    return {};
}

ScriptError readDisketteLine(DiskBuilderScript& script, int lineNumber, std::string_view line) {
    auto kv = splitKeyValue(line);
    if (!kv) return invalidLine(lineNumber, "[Diskettes] line has no '='");
    // The '=' check comes first, so such a line is reported as that even when the table is full;
    // the 34th diskette line is refused, while duplicate numbers are not.
    if (script.diskettes.size() == kDiskBuilderDiskettes)
        return invalidLine(lineNumber, "more than 33 lines in [Diskettes]");
    script.diskettes.push_back({readNumber(kv->key), fieldOfWidth(kv->value, kDiskLabelWidth)});
    return {};
}

ScriptError readComponentLine(DiskBuilderScript& script, int lineNumber, std::string_view line) {
    auto fields = cutFields(line, 4);
    if (!fields) return invalidLine(lineNumber, "[Components] line has fewer than four comma-terminated fields");
    if (script.components.size() == kDiskBuilderComponents)
        return invalidLine(lineNumber,
                           "more than " + std::to_string(kDiskBuilderComponents) + " lines in [Components]");
    const auto& f = *fields;
    script.components.push_back({fieldOfWidth(f[0], kFileNameWidth), fieldOfWidth(f[1], kFileNameWidth),
                                 fieldOfWidth(f[2], kDiskInstructionWidth), readNumber(f[3])});
    return {};
}

}  // namespace

std::optional<DiskBuilderScript> parseDiskBuilderScript(std::string_view text, ScriptError& error) {
    DiskBuilderScript script;
    Section section = Section::None;
    // Line numbers in reading order, so the check below can name the line of component i.
    std::vector<int> componentLines;
    error = walkLines(text, kDiskBuilderEndMarker, [&](int lineNumber, std::string_view line) -> ScriptError {
        if (isHeader(line)) {
            section = sectionOf(line);
            return {};
        }
        switch (section) {
            case Section::Project: return readProjectLine(script, lineNumber, line);
            case Section::Diskettes: return readDisketteLine(script, lineNumber, line);
            case Section::Components:
                componentLines.push_back(lineNumber);
                return readComponentLine(script, lineNumber, line);
            case Section::None:
            case Section::Unknown: return {};
        }
        return {};
    });
    if (error) return std::nullopt;
    // The first component whose disk no diskette line lists ends the parse, naming that
    // component's line.
    for (std::size_t i = 0; i < script.components.size(); ++i) {
        std::uint16_t disk = script.components[i].disk;
        if (!script.diskette(disk)) {
            error = invalidLine(componentLines[i], "disk " + std::to_string(disk) + " is not listed under [Diskettes]");
            return std::nullopt;
        }
    }
    return script;
}

std::optional<DiskBuilderScript> readDiskBuilderScript(const std::filesystem::path& path, ScriptError& error) {
    auto text = loadScript(path, error);
    if (!text) return std::nullopt;
    return parseDiskBuilderScript(*text, error);
}

std::string writeDiskBuilderScript(const DiskBuilderScript& script, const GenerationStamp& stamp) {
    std::string out;
    appendStampLine(out, stamp);
    appendLine(out, "[Project]");
    appendLine(out, "PrjName=" + script.prjName);
    appendLine(out, "Transfer=" + script.transfer);
    appendLine(out, "[Diskettes]");
    for (const auto& d : script.diskettes) appendLine(out, std::to_string(d.number) + "=" + d.text);
    appendLine(out, "[Components]");
    for (const auto& c : script.components)
        appendLine(out, c.source + "," + c.diskName + "," + c.instruction + "," + std::to_string(c.disk) + ",");
    appendLine(out, kDiskBuilderEndMarker);
    return out;
}

}  // namespace vorn::scripts
