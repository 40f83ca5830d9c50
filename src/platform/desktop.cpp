/*
 * Carries out bracketed command text such as "[CreateGroup(x)][AddItem(cmd,title)]" on the user's
 * desktop, or only logs it. openDesktop picks the variant from VORN_DESKTOP: "record" appends each
 * call to a log file and always succeeds, "none" fails to connect, anything else gives XdgDesktop.
 * XdgDesktop keeps groups as folders under the data home's applications/vorn and items as .desktop
 * files inside them. connect must succeed before execute acts; CreateGroup or ShowGroup then picks
 * the group that later AddItem and DeleteItem use, until DeleteGroup removes it or disconnect
 * clears it.
 */
#include "platform/desktop.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/dospath.h"
#include "platform/file_descriptor.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text_encoding.h"

namespace vorn::platform {
namespace {

namespace fs = std::filesystem;

// One line per event, appended in a single write so that the programs of a scene interleave
// whole lines.
void appendLine(const std::string& log, std::string_view event) {
    // An empty log path means nothing is logged.
    if (log.empty()) return;
    // O_APPEND places every write at the current end, so lines from several programs do not
    // overwrite each other; a missing file is created.
    const FileDescriptor file(::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    if (!file) return;
    std::string line = windows1252ToUtf8(event);
    line += '\n';
    // The result is ignored: a failed or short write loses the line without notice.
    [[maybe_unused]] const ssize_t written = ::write(file.get(), line.data(), line.size());
}

class RecordDesktop final : public Desktop {
public:
    explicit RecordDesktop(std::string log) : log_(std::move(log)) {}
    bool connect() override {
        appendLine(log_, "connect");
        return true;
    }
    bool execute(std::string_view command) override {
        appendLine(log_, "execute " + std::string(command));
        return true;
    }
    void disconnect() override { appendLine(log_, "disconnect"); }

private:
    std::string log_;
};

// Connecting fails and is logged as such; execute then fails without logging.
class NoDesktop final : public Desktop {
public:
    explicit NoDesktop(std::string log) : log_(std::move(log)) {}
    bool connect() override {
        appendLine(log_, "connect-failed");
        return false;
    }
    bool execute(std::string_view) override { return false; }
    void disconnect() override {}

private:
    std::string log_;
};

// ---- the command language ----------------------------------------------------------------

struct DdeCommand {
    // The text before the opening parenthesis, trimmed; matched later without regard to case.
    std::string name;
    // Empty when the command has no parentheses.
    std::vector<std::string> arguments;
};

// Only spaces and tabs are trimmed; all-blank text gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "a, "b,c" ,d" → a | b,c | d: commas separate outside double quotes, which are dropped.
std::vector<std::string> splitArguments(std::string_view text) {
    // Quotes are dropped before trimming, so " x " gives x; empty text gives one empty argument,
    // and "a,,b" an empty middle one.
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            arguments.emplace_back(trimmed(current));
            current.clear();
        } else {
            current += c;
        }
    }
    arguments.emplace_back(trimmed(current));
    return arguments;
}

// "[CreateGroup(x,1)][ShowGroup(x,1,1)]" → its commands; none when the text is not a list
// of bracketed commands.
std::optional<std::vector<DdeCommand>> parseCommands(std::string_view text) {
    // Everything from the first NUL on is ignored.
    text = text.substr(0, text.find('\0'));
    std::vector<DdeCommand> commands;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
        if (i == text.size()) break;
        if (text[i] != '[') return std::nullopt;
        std::size_t end = i + 1;
        // A ']' inside double quotes does not close the command; no closing bracket fails the
        // whole text.
        for (bool quoted = false; end < text.size() && (quoted || text[end] != ']'); ++end)
            if (text[end] == '"') quoted = !quoted;
        if (end == text.size()) return std::nullopt;
        const std::string_view body = text.substr(i + 1, end - i - 1);
        const auto open = body.find('(');
        DdeCommand command{std::string(trimmed(body.substr(0, open))), {}};
        if (open != std::string_view::npos) {
            // The last ')' closes the arguments, so parentheses inside them survive.
            const auto close = body.rfind(')');
            if (close == std::string_view::npos || close < open) return std::nullopt;
            command.arguments = splitArguments(body.substr(open + 1, close - open - 1));
        }
        commands.push_back(std::move(command));
        i = end + 1;
    }
    return commands;
}

// A group name or item title as one file name: it names a single entry of its folder.
std::string fileNameFor(std::string_view title) {
    std::string name(title);
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    // "../x" becomes ".._x" and then "_.._x", so no title can name ".", ".." or a hidden file.
    if (name.empty() || name.front() == '.') name.insert(0, "_");
    return name;
}

// ---- freedesktop entries ---------------------------------------------------------------

// The general escapes of a desktop entry's string values.
std::string escapedValue(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out;
}

// One argument of an Exec key, quoted when it holds a reserved character.
std::string execArgument(std::string_view argument) {
    // A '%' is doubled whether quoted or not; inside quotes a backslash goes before ", `, $ and \.
    // Example: "a b" becomes "\"a b\"", "50%" becomes "50%%", and an empty argument "\"\"".
    constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string out;
    const bool quote = argument.empty() || argument.find_first_of(reserved) != std::string_view::npos;
    if (quote) out += '"';
    for (char c : argument) {
        if (c == '%') {
            out += "%%";
            continue;
        }
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        out += c;
    }
    if (quote) out += '"';
    return out;
}

// What an item starts: a program with its arguments, or else a document (an existing file
// that is no program), opened by the desktop's handler for its type as the old shell opened
// documents by association.
struct ItemCommand {
    std::vector<std::string> arguments;
    fs::path file;  // the program or the document
};

std::optional<ItemCommand> itemCommand(std::string_view commandLine, const fs::path& cwd) {
    // A command that yields arguments runs as a program, the first argument naming it.
    if (auto arguments = commandArguments(commandLine, cwd); !arguments.empty()) {
        fs::path program = arguments.front();
        return ItemCommand{std::move(arguments), std::move(program)};
    }
    const auto words = splitCommandLine(commandLine);
    // Only a single word can name a document; it must resolve to an existing regular file.
    if (words.size() != 1) return std::nullopt;
    fs::path document = dos::resolve(words.front(), cwd);
    std::error_code ec;
    if (!fs::is_regular_file(document, ec)) return std::nullopt;
    return ItemCommand{{"xdg-open", document.string()}, std::move(document)};
}

class XdgDesktop final : public Desktop {
public:
    explicit XdgDesktop(fs::path base) : base_(std::move(base)) {}

    bool connect() override {
        std::error_code ec;
        // Errors are ignored; success rests only on a directory standing at base_ afterwards.
        fs::create_directories(base_, ec);
        connected_ = fs::is_directory(base_, ec);
        return connected_;
    }

    bool execute(std::string_view text) override {
        const auto commands = parseCommands(text);
        // Commands run in order and stop at the first failure; those before it stay done.
        if (!connected_ || !commands) return false;
        for (const auto& command : *commands)
            if (!run(command)) return false;
        return true;
    }

    void disconnect() override {
        connected_ = false;
        group_.reset();
    }

private:
    bool run(const DdeCommand& command) {
        const auto& args = command.arguments;
        const std::string_view first = args.empty() ? std::string_view{} : std::string_view(args.front());
        // A known command without a first argument falls through and fails, as does any unknown
        // name; ExitProgMan succeeds doing nothing.
        if (equalsNoCase(command.name, "CreateGroup") && !first.empty()) return createGroup(first);
        if (equalsNoCase(command.name, "ShowGroup") && !first.empty()) return showGroup(first);
        if (equalsNoCase(command.name, "DeleteGroup") && !first.empty()) return deleteGroup(first);
        if (equalsNoCase(command.name, "AddItem") && !first.empty())
            return addItem(first, args.size() > 1 ? std::string_view(args[1]) : std::string_view{});
        if (equalsNoCase(command.name, "DeleteItem") && !first.empty()) return deleteItem(first);
        return equalsNoCase(command.name, "ExitProgMan");
    }

    // The folder of an existing group, its name compared without regard to case.
    std::optional<fs::path> existingGroup(std::string_view name) const {
        // Compared as file names, so a group is found whatever the case it was created with; the
        // first match in the listing wins.
        const std::string wanted = fileNameFor(name);
        for (const auto& entry : dos::listDirectory(base_))
            if (entry.isDirectory && equalsNoCase(entry.name, wanted)) return base_ / entry.name;
        return std::nullopt;
    }

    bool createGroup(std::string_view name) {
        // An existing folder differing only in case is reused; create_directory errors are
        // ignored, as the folder may already stand.
        fs::path folder = existingGroup(name).value_or(base_ / fileNameFor(name));
        std::error_code ec;
        fs::create_directory(folder, ec);
        if (!fs::is_directory(folder, ec)) return false;
        group_ = std::move(folder);
        return true;
    }

    bool showGroup(std::string_view name) {
        // Showing a missing group also clears the current one, so later item commands fail.
        group_ = existingGroup(name);
        return group_.has_value();
    }

    bool deleteGroup(std::string_view name) {
        const auto folder = existingGroup(name);
        if (!folder) return false;
        // Deleting the current group clears it, so AddItem cannot write into the removed folder.
        if (group_ == folder) group_.reset();
        std::error_code ec;
        return removeTree(*folder, ec);
    }

    bool deleteItem(std::string_view title) {
        if (!group_) return false;
        const std::string wanted = fileNameFor(title) + ".desktop";
        bool removed = false;
        for (const auto& entry : dos::listDirectory(*group_)) {
            std::error_code ec;
            if (!entry.isDirectory && equalsNoCase(entry.name, wanted))
                removed = removeEntry(*group_ / entry.name, ec) || removed;
        }
        return removed;
    }

    bool addItem(std::string_view commandLine, std::string_view title) {
        if (!group_) return false;
        std::error_code ec;
        // If current_path fails, ec is set and an empty path is passed as the folder commands
        // resolve against.
        const auto command = itemCommand(commandLine, fs::current_path(ec));
        if (!command) return false;
        // Without a title the file's stem names the item: "/opt/x/tool.bin" gives "tool".
        const std::string name = title.empty() ? command->file.stem().string() : std::string(title);

        std::string exec;
        // Arguments are quoted one by one, then the whole line gets the general escapes, which
        // double the backslashes quoting added: a"b becomes "a\"b" and then "a\\"b".
        for (const auto& argument : command->arguments) exec += (exec.empty() ? "" : " ") + execArgument(argument);
        // Only Name is converted from Windows-1252; Exec and Path keep their bytes.
        const std::string entry = "[Desktop Entry]\nType=Application\nName=" + escapedValue(windows1252ToUtf8(name)) +
                                  "\nExec=" + escapedValue(exec) +
                                  "\nPath=" + escapedValue(command->file.parent_path().string()) + "\nTerminal=false\n";
        return writeReplacing(*group_ / (fileNameFor(name) + ".desktop"), entry);
    }

    // Written beside the target and renamed over it: a link standing there is replaced, not followed.
    static bool writeReplacing(const fs::path& file, const std::string& text) {
        std::error_code ec;
        // The temporary file shares the target's folder, so the rename stays within one file
        // system; its name begins with a dot.
        auto temp = TempFile::create(file.parent_path(), "." + file.filename().string(), ec);
        if (!temp) return false;
        const bool written =
            std::fwrite(text.data(), 1, text.size(), temp->stream()) == text.size() && std::fflush(temp->stream()) == 0;
        // The stream is closed before the rename; on any failure the temporary file is removed.
        temp->close();
        if (!written || !renameEntry(temp->path(), file, ec)) {
            temp->remove();
            return false;
        }
        return true;
    }

    fs::path base_;
    bool connected_ = false;
    std::optional<fs::path> group_;  // the group that AddItem and DeleteItem act on
};

fs::path dataHome() {
    // XDG_DATA_HOME counts only when it is an absolute path.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return data;
    const char* home = std::getenv("HOME");
    // Without HOME, or with it empty, the data home falls back under /tmp.
    return fs::path(home && *home ? home : "/tmp") / ".local" / "share";
}

}  // namespace

std::unique_ptr<Desktop> openDesktop() {
    const char* choice = std::getenv("VORN_DESKTOP");
    const char* log = std::getenv("VORN_DESKTOP_LOG");
    // An unset or unknown VORN_DESKTOP gives the XdgDesktop; an unset VORN_DESKTOP_LOG turns
    // logging off.
    const std::string_view kind = choice ? choice : "xdg";
    if (kind == "record") return std::make_unique<RecordDesktop>(log ? log : "");
    if (kind == "none") return std::make_unique<NoDesktop>(log ? log : "");
    return std::make_unique<XdgDesktop>(dataHome() / "applications" / "vorn");
}

}  // namespace vorn::platform
