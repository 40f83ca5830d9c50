/*
 * Implements the file commands, which add, list, delete and change the project's source files
 * through the same form, list and adding steps as the window. A file to change or delete is found
 * by name, or by name and directory, with findSourceFile. That leaves the record in the
 * source-file buffer, where deleteRecord or a Change-mode SourceFileForm picks it up. Each command
 * parses its own options first, then requires a project, and holds a FileUse on the source files
 * while working with them. FastFileFor lets --no-fast untick the workspace's FastFile setting for
 * one command only.
 */
#include "cli/command_line.h"
#include "authoring/records/record_saving.h"
#include "authoring/files/source_file_adding.h"
#include "authoring/files/source_file_form.h"
#include "authoring/files/source_file_list.h"
#include "platform/dospath.h"
#include "store/opening.h"
#include "store/project_layouts.h"

#include <iostream>
#include <optional>
#include <system_error>

namespace vorn::vorn32 {

using namespace authoring;

namespace dos = platform::dos;
namespace msf = store::msf;

namespace {

// Writes "vorn32: COMMAND: REASON" to stderr and returns false, so a handler can end with `return
// fail(...)`.
bool fail(std::string_view command, const std::string& reason) {
    std::cerr << "vorn32: " << command << ": " << reason << "\n";
    return false;
}

// FastFile as an option of one command: unticked while it runs.
class FastFileFor {
public:
    // Saves the workspace's FastFile setting and, with `noFast`, unticks it; the destructor puts
    // the saved value back on every return path.
    FastFileFor(Workspace& workspace, bool noFast) : workspace_(workspace), saved_(workspace.fastFile) {
        if (noFast) workspace_.fastFile = false;
    }
    ~FastFileFor() { workspace_.fastFile = saved_; }
    // Copies are deleted so that a copy's destructor cannot restore the setting a second time.
    FastFileFor(const FastFileFor&) = delete;
    FastFileFor& operator=(const FastFileFor&) = delete;

private:
    Workspace& workspace_;
    bool saved_;
};

bool addCommand(Workspace& workspace, const std::vector<std::string>& args) {
    CLI::App app("Adds one file with the defaults of its extension", "file add");
    std::string path;
    bool noFast = false;
    app.add_option("PATH", path, "The file (DOS or host path)")->required();
    app.add_flag("--no-fast", noFast, "Plain defaults instead of the extension's (FastFile unticked)");
    if (auto done = parseArguments(app, args)) return *done;
    if (!workspace.requireProject()) return false;
    std::error_code error;
    // The existence check uses the resolved host path, but the path as typed is what gets added.
    if (!fs::is_regular_file(dos::resolve(path), error)) return fail("file add", "no such file: " + path);
    FastFileFor fastFile(workspace, noFast);
    const AddOutcome outcome = addFileShowingProgress(workspace, path);
    // A file that adds as empty still counts as success.
    return outcome == AddOutcome::Added || outcome == AddOutcome::Empty;
}

bool addDirectoryCommand(Workspace& workspace, const std::vector<std::string>& args) {
    CLI::App app("Adds every plain file of a directory (Sub Add)", "file add-dir");
    std::string directory;
    bool noFast = false;
    app.add_option("DIR", directory, "The directory (DOS or host path)")->required();
    app.add_flag("--no-fast", noFast, "Plain defaults instead of the extensions' (FastFile unticked)");
    if (auto done = parseArguments(app, args)) return *done;
    if (!workspace.requireProject()) return false;
    std::error_code error;
    // The directory is checked before FastFile is touched, so a bad path leaves the setting alone.
    if (!fs::is_directory(dos::resolve(directory), error))
        return fail("file add-dir", "no such directory: " + directory);
    FastFileFor fastFile(workspace, noFast);
    return importDirectory(workspace, directory);
}

bool listCommand(Workspace& workspace, const std::vector<std::string>& args) {
    CLI::App app("Lists the source files by name: name, diskette, destination", "file list");
    if (auto done = parseArguments(app, args)) return *done;
    if (!workspace.requireProject()) return false;
    SourceFileList list(workspace);
    for (std::size_t row = 0; row < list.rowCount(); ++row) std::cout << list.rowText(row) << "\n";
    return true;
}

// A directory as MSF:FPATH holds it: DOS form without the trailing backslash.
std::string storedForm(const std::string& directory) {
    // A host path starting with '/' is turned into DOS form first; trailing separators are then
    // stripped, so "C:\APP\" becomes "C:\APP".
    std::string stored = !directory.empty() && directory.front() == '/' ? dos::toDos(directory) : directory;
    while (!stored.empty() && (stored.back() == '\\' || stored.back() == '/')) stored.pop_back();
    return stored;
}

// Reads the source file named `name` (in `directory`, when given) into the buffer.
bool findSourceFile(Workspace& workspace, std::string_view command, const std::string& name,
                    const std::optional<std::string>& directory) {
    store::KeyedFile& file = workspace.sourceFiles();
    file.clear();
    file.record().setText(msf::FNAME, name);
    // With a directory, name plus directory is looked up directly with the NO_DUPSKEY key.
    if (directory) {
        file.record().setText(msf::FPATH, storedForm(*directory));
        if (file.get(msf::NO_DUPSKEY) == store::Error::None) return true;
        return fail(command, "no source file " + name + " in " + *directory);
    }
    // Without one, the by-name key is walked from the name set above, and the walk stops at the
    // first record with another name.
    file.set(msf::BY_FNAME, 1);
    std::optional<store::Position> found;
    while (file.next() == store::Error::None && file.record().text(msf::FNAME) == name) {
        // A second record with the same name makes the name ambiguous, and --dir must then choose.
        if (found) return fail(command, "several source files are named " + name + "; name the one with --dir");
        // The walk moves past the match, so its position is kept and the record is read back into
        // the buffer afterwards.
        found = file.position(msf::BY_FNAME);
    }
    if (!found) return fail(command, "no source file " + name);
    return file.reget(*found) == store::Error::None;
}

bool deleteCommand(Workspace& workspace, const std::vector<std::string>& args) {
    CLI::App app("Deletes a source file at once", "file delete");
    std::string name;
    std::optional<std::string> directory;
    app.add_option("FNAME", name, "The file's name as listed")->required();
    app.add_option("--dir", directory, "Its directory, when several files have that name");
    if (auto done = parseArguments(app, args)) return *done;
    if (!workspace.requireProject()) return false;
    store::FileUse use(workspace.sourceFiles());
    if (!findSourceFile(workspace, "file delete", name, directory)) return false;
    // Removes the record found above, with no form and no confirmation.
    return deleteRecord(workspace.sourceFiles());
}

// The options of "file set", in the order the form takes them.
struct SetOptions {
    // The fields are listed in the order applySetOptions applies them.
    std::optional<std::string> disk, destination, instruction, builder, type, override, diskName, shellText, params,
        unzippedSize, patchName, lfn, longName;
};

// A control the user could reach: shown and enabled.
bool reachable(const SourceFileForm& form, std::string_view key) {
    // A key not found among the form's items counts as unreachable.
    for (const ui::DialogItem& each : form.items())
        if (each.key == key) return each.visible && each.enabled;
    return false;
}

bool applySetOptions(SourceFileForm& form, const SetOptions& options) {
    constexpr std::string_view command = "file set";
    using Choose = bool (SourceFileForm::*)(std::string_view);
    // A choice is allowed only if the form shows and enables the matching control, e.g.
    // --instruction Ask needs "instruction.Ask".
    auto choose = [&](const std::optional<std::string>& value, std::string_view group, std::string_view option,
                      Choose reaction) {
        if (!value) return true;
        if (!reachable(form, std::string(group) + "." + *value))
            return fail(command, std::string(option) + " " + *value + " is not offered for this file");
        return (form.*reaction)(*value);
    };
    // A typed field must be reachable; the form refusing the value is reported as a digits-only
    // field.
    auto type = [&](const std::optional<std::string>& value, std::string_view key, std::string_view option) {
        if (!value) return true;
        if (!reachable(form, key)) return fail(command, std::string(option) + " does not apply to this file");
        if (!form.set(key, *value)) return fail(command, std::string(option) + " takes digits only");
        return true;
    };
    auto number = [&](const std::optional<std::string>& value, std::string_view option,
                      bool (SourceFileForm::*enter)(std::string_view)) {
        if (!value) return true;
        // Diskette and destination numbers are one to three digits: "7" and "007" pass, "" and
        // "1000" fail before the form sees them.
        if (value->empty() || value->size() > 3 || value->find_first_not_of("0123456789") != std::string::npos)
            return fail(command, std::string(option) + " takes a number of 1 to 3 digits");
        return (form.*enter)(*value);
    };
    // --lfn is checked before anything is applied, so a bad value leaves the form untouched.
    if (options.lfn && *options.lfn != "on" && *options.lfn != "off") return fail(command, "--lfn takes on or off");
    // The && chain applies options in this fixed order and stops at the first refusal, leaving
    // later options unapplied.
    return number(options.disk, "--disk", &SourceFileForm::enterDisk) &&
           number(options.destination, "--dest", &SourceFileForm::enterDestination) &&
           choose(options.instruction, "instruction", "--instruction", &SourceFileForm::chooseInstruction) &&
           choose(options.builder, "builder", "--builder", &SourceFileForm::chooseBuilderInstruction) &&
           choose(options.type, "type", "--type", &SourceFileForm::chooseFileType) &&
           choose(options.override, "override", "--override", &SourceFileForm::chooseOverride) &&
           type(options.diskName, "diskName", "--disk-name") && type(options.shellText, "shellText", "--shell-text") &&
           type(options.params, "params", "--params") &&
           type(options.unzippedSize, "unzippedSize", "--unzipped-size") &&
           type(options.patchName, "patchName", "--patch-name") &&
           (!options.lfn || (reachable(form, "lfn") ? form.tickLongFileNames(*options.lfn == "on")
                                                    : fail(command, "--lfn applies to W32 projects only"))) &&
           type(options.longName, "longName", "--long-name");
}

bool setCommand(Workspace& workspace, const std::vector<std::string>& args) {
    CLI::App app("Changes a source file through its form, options in the order listed, then OK", "file set");
    std::string name;
    std::optional<std::string> directory;
    SetOptions options;
    app.add_option("FNAME", name, "The file's name as listed")->required();
    app.add_option("--dir", directory, "Its directory, when several files have that name");
    app.add_option("--disk", options.disk, "Diskette number (one that does not exist opens the list)");
    app.add_option("--dest", options.destination, "Destination number (one that does not exist opens the list)");
    app.add_option("--instruction", options.instruction, "Yes, Ask, No, Rbz, Sho, Fin, Del, Zip or Pat");
    app.add_option("--builder", options.builder, "Copy, Compress or n\\a");
    app.add_option("--type", options.type, "Component or Shell");
    app.add_option("--override", options.override, "NUL, TOS or DLL");
    app.add_option("--disk-name", options.diskName, "Filename on disk");
    app.add_option("--shell-text", options.shellText, "Text under the icon of a Shell item");
    app.add_option("--params", options.params, "Parameters of a Shell item");
    app.add_option("--unzipped-size", options.unzippedSize, "Bytes needed when unzipped");
    app.add_option("--patch-name", options.patchName, "Destination file name of Rbz, Pat and Fin files");
    app.add_option("--lfn", options.lfn, "Long file name option: on or off");
    app.add_option("--long-name", options.longName, "The long file name");
    if (auto done = parseArguments(app, args)) return *done;
    if (!workspace.requireProject()) return false;
    store::FileUse use(workspace.sourceFiles());
    if (!findSourceFile(workspace, "file set", name, directory)) return false;
    // The form opens in Change mode on the record left in the buffer by findSourceFile.
    SourceFileForm form(workspace, SourceFileForm::Mode::Change);
    if (!applySetOptions(form, options)) return false;
    // Nothing was added, so an unsaved form simply ends as a failure, with no abandon.
    form.press("ok");
    return form.saved();
}

}  // namespace

void addFileCommands(CommandTable& table) {
    table.add("file add", "PATH [--no-fast]", "Adds one source file", addCommand);
    table.add("file add-dir", "DIR [--no-fast]", "Adds every file of a directory", addDirectoryCommand);
    table.add("file list", "", "Lists the source files", listCommand);
    table.add("file delete", "FNAME [--dir D]", "Deletes a source file", deleteCommand);
    table.add("file set", "FNAME [--dir D] [--disk N] [--dest N] [--instruction CODE] ...",
              "Changes a source file through its form", setCommand);
}

}  // namespace vorn::vorn32
