/*
 * Builds the diskette commands (disk …) and the target-path commands (path …) from one set of
 * handlers, parameterised by a NumberedCommand that names the record kind, the option words and
 * the form and list to open. Handlers work through the same forms and lists as the window. A
 * record is first read into its keyed file's buffer by number, while a FileUse on that file is
 * held, and the form then opens on it in Change mode. Adding reserves the next free number before
 * the form opens, and a form that does not save abandons it. The layout, check, convert16 and
 * lfn-to-sfn commands are registered here as well.
 */
#include "cli/command_line.h"
#include "authoring/checks/conversions.h"
#include "authoring/disks/disk_layout.h"
#include "authoring/disks/diskettes.h"
#include "authoring/checks/project_check.h"
#include "authoring/disks/target_paths.h"

#include <iostream>
#include <memory>
#include <optional>

namespace vorn::vorn32 {

using namespace authoring;

namespace {

// What the diskette and the target-path commands differ in.
struct NumberedCommand {
    // Supplies the keyed file (as a Workspace member function pointer), its key and its number
    // field.
    const NumberedKind& kind;
    std::string_view noun;        // "disk", "path"
    std::string_view record;      // "diskette", "target path"
    std::string_view textOption;  // "--label", "--name"
    bool textByName;              // "path add NAME" rather than "disk add --label T"
    // Factories for the form and the list, filled in from the `open` templates below.
    std::unique_ptr<NumberedForm> (*openForm)(Workspace&, NumberedForm::Mode);
    std::unique_ptr<NumberedList> (*openList)(Workspace&);
};

// The two `open` overloads differ in their parameters, so taking `open<DisketteForm>` or
// `open<DisketteList>` picks the right one by the pointer type it is stored in.
template <class Form>
std::unique_ptr<NumberedForm> open(Workspace& workspace, NumberedForm::Mode mode) {
    return std::make_unique<Form>(workspace, mode);
}

template <class List>
std::unique_ptr<NumberedList> open(Workspace& workspace) {
    return std::make_unique<List>(workspace);
}

// A diskette takes its label through --label; a target path takes its name as a positional NAME.
const NumberedCommand kDisk{disketteKind(),    "disk", "diskette", "--label", false, open<DisketteForm>,
                            open<DisketteList>};
const NumberedCommand kPath{targetPathKind(),    "path", "target path", "--name", true, open<TargetPathForm>,
                            open<TargetPathList>};

bool fail(const std::string& command, const std::string& reason) {
    std::cerr << "vorn32: " << command << ": " << reason << "\n";
    return false;
}

// OK on the form; a form that did not save leaves an added record out again.
bool confirm(NumberedForm& form) {
    // Pressing OK may still leave the form unsaved; abandoning then drops the record that
    // addNextNumbered reserved.
    form.press("ok");
    if (form.saved()) return true;
    form.abandon();
    return false;
}

// Reads the record numbered `number` into the file's buffer.
bool findNumbered(Workspace& workspace, const NumberedKind& kind, std::int64_t number) {
    // The file is reached through the kind's member function pointer; clearing the buffer first
    // leaves only the number set for the keyed get.
    store::KeyedFile& file = (workspace.*kind.file)();
    file.clear();
    file.record().setNumber(kind.numberField, number);
    return file.get(kind.key) == store::Error::None;
}

// Gives the form the options typed, number first; false (with a line on stderr) when the
// form refuses one.
bool applyOptions(NumberedForm& form, const std::string& command, const std::optional<std::string>& number,
                  const std::optional<std::string>& text, std::string_view textOption) {
    // The number is applied before the text, so the form checks the text against the record's new
    // number.
    if (number && !form.set("number", *number)) return fail(command, "--number takes a number of 1 to 3 digits");
    if (text && !form.set("text", *text)) {
        return fail(command, std::string(textOption) + " is not taken by destination 1, which is always " +
                                 std::string(kDefaultDestination));
    }
    return true;
}

bool addCommand(const NumberedCommand& command, Workspace& workspace, const std::vector<std::string>& args) {
    const std::string name = std::string(command.noun) + " add";
    CLI::App app("Adds a record with the next free number", name);
    std::optional<std::string> text;
    // Both forms end in the same optional `text`: a positional NAME for target paths, a named
    // option for diskettes.
    if (command.textByName)
        app.add_option("NAME", text, "The destination (destination 1 is always DEFAULT)");
    else
        app.add_option(std::string(command.textOption), text, "The label (default: the one the form proposes)");
    if (auto done = parseArguments(app, args)) return *done;
    // The project is checked after parsing, so --help works without a project.
    if (!workspace.requireProject()) return false;
    store::KeyedFile& file = (workspace.*command.kind.file)();
    store::FileUse use(file);
    // The record with the next free number is added before the form opens; if that fails, nothing
    // is added.
    if (!addNextNumbered(file, command.kind.key, command.kind.numberField)) return false;
    std::unique_ptr<NumberedForm> form = command.openForm(workspace, NumberedForm::Mode::Add);
    // Without a typed text the form enters its own proposal; a refused text abandons the reserved
    // record before returning.
    if (!text) {
        form->enterText();
    } else if (!applyOptions(*form, name, std::nullopt, text, command.textOption)) {
        form->abandon();
        return false;
    }
    if (!confirm(*form)) return false;
    // Prints the saved record as "NUMBER | TEXT".
    std::cout << form->number() << " | " << form->text() << "\n";
    return true;
}

bool listCommand(const NumberedCommand& command, Workspace& workspace, const std::vector<std::string>& args) {
    CLI::App app("Lists the records in number order", std::string(command.noun) + " list");
    if (auto done = parseArguments(app, args)) return *done;
    if (!workspace.requireProject()) return false;
    std::unique_ptr<NumberedList> list = command.openList(workspace);
    // Each row is printed as the list shows it, in the list's number order.
    for (std::size_t row = 0; row < list->rowCount(); ++row) std::cout << list->rowText(row) << "\n";
    return true;
}

bool setCommand(const NumberedCommand& command, Workspace& workspace, const std::vector<std::string>& args) {
    const std::string name = std::string(command.noun) + " set";
    CLI::App app("Changes a record; a new number is carried to the source files", name);
    std::int64_t number = 0;
    std::optional<std::string> newNumber;
    std::optional<std::string> text;
    // N finds the record; --number, when given, renumbers it.
    app.add_option("N", number, "The record's number")->required();
    app.add_option("--number", newNumber, "Its new number");
    app.add_option(std::string(command.textOption), text, "Its new text");
    if (auto done = parseArguments(app, args)) return *done;
    if (!workspace.requireProject()) return false;
    store::FileUse use((workspace.*command.kind.file)());
    if (!findNumbered(workspace, command.kind, number))
        return fail(name, "there is no number " + std::to_string(number));
    std::unique_ptr<NumberedForm> form = command.openForm(workspace, NumberedForm::Mode::Change);
    // A refused option ends the command before OK, so the record is left unchanged.
    if (!applyOptions(*form, name, newNumber, text, command.textOption)) return false;
    return confirm(*form);
}

bool deleteCommand(const NumberedCommand& command, Workspace& workspace, const std::vector<std::string>& args) {
    const std::string name = std::string(command.noun) + " delete";
    CLI::App app("Deletes a record that no source file uses", name);
    std::int64_t number = 0;
    app.add_option("N", number, "The record's number")->required();
    if (auto done = parseArguments(app, args)) return *done;
    if (!workspace.requireProject()) return false;
    store::FileUse use((workspace.*command.kind.file)());
    if (!findNumbered(workspace, command.kind, number))
        return fail(name, "there is no number " + std::to_string(number));
    // The record found above is in the buffer, and deleteNumbered works on that buffered record.
    return deleteNumbered(workspace, command.kind);
}

void addNumberedCommands(CommandTable& table, const NumberedCommand& command) {
    const std::string noun(command.noun);
    const std::string text(command.textOption);
    // The handlers capture `command` by reference, so it must outlive the table; it is only ever
    // kDisk or kPath, which live for the whole program.
    auto bind = [&command](auto handler) {
        return [&command, handler](Workspace& workspace, const std::vector<std::string>& args) {
            return handler(command, workspace, args);
        };
    };
    const std::string record(command.record);
    // Gives usages such as "disk add [--label T]" and "path add [NAME]".
    table.add(noun + " add", command.textByName ? "[NAME]" : "[" + text + " T]",
              "Adds a " + record + " with the next free number", bind(addCommand));
    table.add(noun + " list", "", "Lists the " + record + "s", bind(listCommand));
    table.add(noun + " set", "N [--number M] [" + text + " T]",
              "Changes a " + record + "; a new number moves its source files", bind(setCommand));
    table.add(noun + " delete", "N", "Deletes a " + record + " that no source file uses", bind(deleteCommand));
}

bool layoutCommand(Workspace& workspace, const std::vector<std::string>& args) {
    CLI::App app("Shows the files on a diskette, their total and the installer's room", "layout");
    std::int64_t disk = 0;
    app.add_option("N", disk, "The diskette's number")->required();
    if (auto done = parseArguments(app, args)) return *done;
    if (!workspace.requireProject()) return false;
    // The window holds the diskette's file rows, their total and the installer's room; the room
    // line is printed only when the window has text for it.
    DiskLayoutWindow window(workspace, disk);
    for (const LayoutFile& file : window.files()) std::cout << file.rowText() << "\n";
    std::cout << "Total: " << window.total() << "\n";
    if (!window.installerRoom().empty()) std::cout << "For Distribution Disk " << window.installerRoom() << "\n";
    return true;
}

// A command without arguments that runs one batch command.
CommandHandler batch(std::string name, std::string summary, bool (*run)(Workspace&)) {
    // Name and summary are moved into the handler, so the same text serves as the command's --help
    // and its listing.
    return [name = std::move(name), summary = std::move(summary), run](Workspace& workspace,
                                                                       const std::vector<std::string>& args) {
        CLI::App app(summary, name);
        if (auto done = parseArguments(app, args)) return *done;
        return run(workspace);
    };
}

}  // namespace

void addDisketteCommands(CommandTable& table) {
    addNumberedCommands(table, kDisk);
    addNumberedCommands(table, kPath);
    table.add("layout", "N", "Shows the files on diskette N and their total size", layoutCommand);
    const char* check = "Checks the project's files against its target and options";
    const char* convert16 = "Fills in the long file name of every source file";
    const char* lfnToSfn = "Removes long names from the disk names";
    // The summary string is shared between the usage listing and the command's own help.
    table.add("check", "", check, batch("check", check, checkProject));
    table.add("convert16", "", convert16, batch("convert16", convert16, convertFrom16));
    table.add("lfn-to-sfn", "", lfnToSfn, batch("lfn-to-sfn", lfnToSfn, convertLongToShort));
}

}  // namespace vorn::vorn32
