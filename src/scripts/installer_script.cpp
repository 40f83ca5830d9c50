/*
 * Parses and writes the installer script, and writes the DOS installer script. Parsing walks the
 * lines like the disk-builder reader: a header sets the section, Project lines fill named fields,
 * Diskettes and Destinations lines fill numbered tables through one shared reader, Components and
 * Shell Items lines fill their tables, and text outside known sections is skipped. After the last
 * line each component must name a listed destination and a listed disk. writeInstallerScript emits
 * the sections in reader order between the stamp line and the end marker; writeDosInstallerScript
 * emits a keyword-and-line format with no stamp and no end marker.
 */
#include "scripts/installer_script.h"

#include "platform/ascii_case.h"

namespace vorn::scripts {

namespace {

enum class Section { None, Unknown, Project, Diskettes, Destinations, Components, ShellItems };

Section sectionOf(std::string_view header) {
    if (platform::equalsNoCase(header, "[Project]")) return Section::Project;
    if (platform::equalsNoCase(header, "[Diskettes]")) return Section::Diskettes;
    if (platform::equalsNoCase(header, "[Destinations]")) return Section::Destinations;
    if (platform::equalsNoCase(header, "[Components]")) return Section::Components;
    if (platform::equalsNoCase(header, "[Shell Items]")) return Section::ShellItems;
    return Section::Unknown;
}

ScriptError tableFull(int lineNumber, std::string_view section, std::size_t capacity) {
    return invalidLine(lineNumber, "more than " + std::to_string(capacity) + " lines in " + std::string(section));
}

ScriptError readProjectLine(InstallerScript& script, int lineNumber, std::string_view line) {
    auto kv = splitKeyValue(line);
    if (!kv) return invalidLine(lineNumber, "[Project] line has no '='");
    // Keys are compared without case; each text field is held to its own width, DiskSpace is read
    // as a number, and unknown keys are ignored.
    if (platform::equalsNoCase(kv->key, "PrjName"))
        script.prjName = fieldOfWidth(kv->value, kPrjNameWidth);
    else if (platform::equalsNoCase(kv->key, "DefPath"))
        script.defPath = fieldOfWidth(kv->value, kDefPathWidth);
    else if (platform::equalsNoCase(kv->key, "DiskSpace"))
        script.diskSpace = readNumber(kv->value);
    else if (platform::equalsNoCase(kv->key, "DefShellTitle"))
        script.defShellTitle = fieldOfWidth(kv->value, kDefShellTitleWidth);
    else if (platform::equalsNoCase(kv->key, "DoShell"))
        script.doShell = fieldOfWidth(kv->value, kDoShellWidth);
    return {};
}

ScriptError readNumberedLine(std::vector<NumberedEntry>& table, std::string_view section, std::size_t capacity,
                             std::size_t width, int lineNumber, std::string_view line) {
    auto kv = splitKeyValue(line);
    if (!kv) return invalidLine(lineNumber, std::string(section) + " line has no '='");
    // A line without '=' is refused before the capacity check; the line after the capacity-th is
    // refused.
    if (table.size() == capacity) return tableFull(lineNumber, section, capacity);
    table.push_back({readNumber(kv->key), fieldOfWidth(kv->value, width)});
    return {};
}

ScriptError readComponentLine(InstallerScript& script, int lineNumber, std::string_view line) {
    // Six fields in write order: target name, disk name, instruction, location, destination
    // number, disk number; the names use kFileNameWidth, instruction and location kCodeWidth.
    auto fields = cutFields(line, 6);
    if (!fields) return invalidLine(lineNumber, "[Components] line has fewer than six comma-terminated fields");
    if (script.components.size() == kInstallerComponents)
        return tableFull(lineNumber, "[Components]", kInstallerComponents);
    const auto& f = *fields;
    script.components.push_back({fieldOfWidth(f[0], kFileNameWidth), fieldOfWidth(f[1], kFileNameWidth),
                                 fieldOfWidth(f[2], kCodeWidth), fieldOfWidth(f[3], kCodeWidth), readNumber(f[4]),
                                 readNumber(f[5])});
    return {};
}

ScriptError readShellItemLine(InstallerScript& script, int lineNumber, std::string_view line) {
    // Capacity is checked first, and no '=' or comma is required.
    if (script.shellItems.size() == kInstallerShellItems)
        return tableFull(lineNumber, "[Shell Items]", kInstallerShellItems);
    // The command is the text before the first comma, or the whole line; the title lies between
    // the first and second commas, empty without a comma. "A.EXE,Notes,x" gives "A.EXE" and
    // "Notes", each then passed through stripBlanks and held to its width.
    auto comma = line.find(',');
    std::string_view command = line.substr(0, comma);
    std::string_view title;
    if (comma != std::string_view::npos) {
        title = line.substr(comma + 1);
        title = title.substr(0, title.find(','));
    }
    script.shellItems.push_back(
        {fieldOfWidth(stripBlanks(command), kFileNameWidth), fieldOfWidth(stripBlanks(title), kShellTitleWidth)});
    return {};
}

}  // namespace

std::optional<InstallerScript> parseInstallerScript(std::string_view text, ScriptError& error) {
    InstallerScript script;
    Section section = Section::None;
    // Line number of each component line in reading order, for the messages below.
    std::vector<int> componentLines;
    error = walkLines(text, kInstallerEndMarker, [&](int lineNumber, std::string_view line) -> ScriptError {
        if (isHeader(line)) {
            section = sectionOf(line);
            return {};
        }
        switch (section) {
            case Section::Project: return readProjectLine(script, lineNumber, line);
            case Section::Diskettes:
                return readNumberedLine(script.diskettes, "[Diskettes]", kInstallerDiskettes, kDiskLabelWidth,
                                        lineNumber, line);
            case Section::Destinations:
                return readNumberedLine(script.destinations, "[Destinations]", kInstallerDestinations,
                                        kDestinationPathWidth, lineNumber, line);
            case Section::Components:
                componentLines.push_back(lineNumber);
                return readComponentLine(script, lineNumber, line);
            case Section::ShellItems: return readShellItemLine(script, lineNumber, line);
            case Section::None:
            case Section::Unknown: return {};
        }
        return {};
    });
    if (error) return std::nullopt;
    for (std::size_t i = 0; i < script.components.size(); ++i) {
        const auto& c = script.components[i];
        // The destination is checked before the disk, so a component wrong in both reports its
        // destination.
        if (!script.destination(c.destination)) {
            error = invalidLine(componentLines[i],
                                "destination " + std::to_string(c.destination) + " is not listed under [Destinations]");
            return std::nullopt;
        }
        if (!script.diskette(c.disk)) {
            error =
                invalidLine(componentLines[i], "disk " + std::to_string(c.disk) + " is not listed under [Diskettes]");
            return std::nullopt;
        }
    }
    return script;
}

std::optional<InstallerScript> readInstallerScript(const std::filesystem::path& path, ScriptError& error) {
    auto text = loadScript(path, error);
    if (!text) return std::nullopt;
    return parseInstallerScript(*text, error);
}

namespace {

void appendNumbered(std::string& out, const std::vector<NumberedEntry>& entries) {
    for (const auto& e : entries) appendLine(out, std::to_string(e.number) + "=" + e.text);
}

}  // namespace

std::string writeInstallerScript(const InstallerScript& script, const GenerationStamp& stamp) {
    std::string out;
    appendStampLine(out, stamp);
    appendLine(out, "[Project]");
    appendLine(out, "PrjName=" + script.prjName);
    appendLine(out, "DefPath=" + script.defPath);
    appendLine(out, "DiskSpace=" + std::to_string(script.diskSpace));
    appendLine(out, "DefShellTitle=" + script.defShellTitle);
    appendLine(out, "DoShell=" + script.doShell);
    appendLine(out, "[Diskettes]");
    appendNumbered(out, script.diskettes);
    appendLine(out, "[Destinations]");
    appendNumbered(out, script.destinations);
    appendLine(out, "[Components]");
    // Every field ends with a comma, as the reader's six comma-terminated fields need; shell item
    // lines below end with a comma too, which the reader drops after the second field.
    for (const auto& c : script.components)
        appendLine(out, c.targetName + "," + c.diskName + "," + c.instruction + "," + c.location + "," +
                            std::to_string(c.destination) + "," + std::to_string(c.disk) + ",");
    appendLine(out, "[Shell Items]");
    for (const auto& s : script.shellItems) appendLine(out, s.command + "," + s.title + ",");
    appendLine(out, kInstallerEndMarker);
    return out;
}

std::string writeDosInstallerScript(const DosInstallerScript& script) {
    std::string out;
    appendLine(out, "PROD_INFO");
    appendLine(out, script.description);
    // Examples: defaultDirectory "APP" gives "\APP", installDrive "C:" gives "C", and a diskSpace
    // of 1500 gives "1500000".
    appendLine(out, "\\" + script.defaultDirectory);
    appendLine(out, script.installDrive.substr(0, 1));
    appendLine(out, std::to_string(script.diskSpace) + "000");
    appendLine(out, script.modifyAutoexec ? "Yes" : "No");
    // Without a value the line reads N\A.
    appendLine(out, script.configFiles ? std::to_string(*script.configFiles) : "N\\A");
    appendLine(out, "MAKE_TARGET_DIR");
    for (const auto& dir : script.directories) appendLine(out, dir);
    appendLine(out, "END_DIRS");
    // previousDisk starts at 0, so the first file on a nonzero disk opens a CURRENT_DISK block
    // with its label; after that a block starts whenever a file's disk differs from the file
    // before, so files of one disk share a block only when adjacent.
    std::uint16_t previousDisk = 0;
    for (const auto& file : script.files) {
        if (file.disk != previousDisk) {
            appendLine(out, "CURRENT_DISK");
            appendLine(out, file.diskLabel);
            previousDisk = file.disk;
        }
        appendLine(out, "INSTALL_FILE");
        appendLine(out, file.targetName);
        appendLine(out, file.diskName);
        // A destination path "APP\BIN" is written as "\APP\BIN\".
        appendLine(out, "\\" + file.destinationPath + "\\");
        appendLine(out, file.instruction);
    }
    return out;
}

}  // namespace vorn::scripts
