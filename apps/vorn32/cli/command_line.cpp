/*
 * Holds the project manager's command-line commands and runs a command line through them. Each
 * command is a list of words plus a handler. `run` first checks for --help and an optional "-p
 * NAME" project selection, then splits the rest at each lone "+" into segments. Each segment is
 * matched to the command whose words form its longest prefix, and the handler gets the words that
 * follow. Segments run in order even after one fails, and the status is 1 if any failed.
 * `parseArguments` lets each handler parse its own options with CLI11 in one line.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace vorn::vorn32 {

using namespace authoring;

// Splits `words` at spaces and drops empty runs, so "disk  add" and "disk add" both give
// {"disk","add"}; the space appended to the input flushes the last word.
void CommandTable::add(std::string words, std::string usage, std::string summary, CommandHandler handler) {
    Command command;
    std::string word;
    for (char c : words + ' ') {
        if (c == ' ') {
            if (!word.empty()) command.words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    command.usage = std::move(usage);
    command.summary = std::move(summary);
    command.handler = std::move(handler);
    commands_.push_back(std::move(command));
}

void CommandTable::setProjectSelector(std::function<bool(Workspace&, std::string_view)> select) {
    selectProject_ = std::move(select);
}

// Picks the command whose words are the longest prefix of the segment: with "disk" and "disk add"
// both added, {"disk","add","3"} matches both and "disk add" wins with `used` 2. Between equal
// lengths the command added first is kept; no match gives null and `used` 0.
const CommandTable::Command* CommandTable::find(const std::vector<std::string>& segment, std::size_t& used) const {
    const Command* best = nullptr;
    for (const Command& command : commands_) {
        if (command.words.size() > segment.size()) continue;
        if (!std::equal(command.words.begin(), command.words.end(), segment.begin())) continue;
        if (!best || command.words.size() > best->words.size()) best = &command;
    }
    used = best ? best->words.size() : 0;
    return best;
}

bool CommandTable::runSegment(Workspace& workspace, const std::vector<std::string>& segment) const {
    std::size_t used = 0;
    const Command* command = find(segment, used);
    if (!command) {
        std::string typed;
        // Rebuilds the typed words with single spaces for the error message.
        for (const std::string& word : segment) typed += (typed.empty() ? "" : " ") + word;
        std::cerr << "vorn32: unknown command \"" << typed << "\"\n" << usage();
        return false;
    }
    // The home directory is made current again before every command, so a directory change made by
    // one chained command does not carry over to the next.
    workspace.makeHomeCurrent();
    // The handler sees only the words after the command's own, e.g. {"3"} for "disk set 3".
    return command->handler(workspace, {segment.begin() + static_cast<std::ptrdiff_t>(used), segment.end()});
}

int CommandTable::run(Workspace& workspace, const std::vector<std::string>& arguments) const {
    std::size_t first = 0;
    // Help is recognised only as the first argument; later it goes to a command as an ordinary
    // word.
    if (!arguments.empty() && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::cout << usage();
        return 0;
    }
    // "-p" counts only when a name follows it; a project selection that is missing or fails ends
    // the run with 1 before any command runs.
    if (arguments.size() >= 2 && arguments[0] == "-p") {
        if (!selectProject_ || !selectProject_(workspace, arguments[1])) return 1;
        first = 2;
    }
    // Starts with one empty segment: "a + b" gives {a},{b}, and "a +" gives {a},{} where the
    // trailing empty one is a usage error below.
    std::vector<std::vector<std::string>> segments(1);
    for (std::size_t i = first; i < arguments.size(); ++i) {
        if (arguments[i] == "+")
            segments.emplace_back();
        else
            segments.back().push_back(arguments[i]);
    }
    bool ok = true;
    for (const auto& segment : segments) {
        if (segment.empty()) {
            // An empty segment is allowed only when "-p NAME" came first and nothing followed, so
            // selecting a project alone succeeds; every other empty segment prints the usage and
            // stops.
            if (first == 0 || segments.size() > 1) {
                std::cerr << usage();
                return 1;
            }
            continue;
        }
        // A failed command does not stop the ones chained after it; it only turns the final status
        // into 1.
        if (!runSegment(workspace, segment)) ok = false;
    }
    return ok ? 0 : 1;
}

std::string CommandTable::usage() const {
    std::string text =
        "Usage: vorn32 [-p PROJECT] COMMAND [ARGS] [+ COMMAND [ARGS]]...\n"
        "Without arguments vorn32 opens its window. Commands run in the current directory,\n"
        "the home directory of the project files; \"-p\" selects a project first.\n\nCommands:\n";
    for (const Command& command : commands_) {
        std::string words;
        for (const std::string& word : command.words) words += (words.empty() ? "" : " ") + word;
        std::string line = "  " + words + (command.usage.empty() ? "" : " " + command.usage);
        // Summaries start at column 44: shorter lines are padded to it, and a longer line breaks
        // and indents the summary on the next line.
        if (line.size() < 44)
            line.resize(44, ' ');
        else
            line += "\n" + std::string(44, ' ');
        text += line + command.summary + "\n";
    }
    return text;
}

std::optional<bool> parseArguments(CLI::App& app, const std::vector<std::string>& args) {
    // CLI11's vector overload of parse takes the arguments last-first, hence the reversed copy.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return true;
    } catch (const CLI::ParseError& error) {
        std::cerr << app.get_name() << ": " << error.what() << "\n";
        return false;
    }
    // No value tells the caller to go on and run the command with the options now filled in.
    return std::nullopt;
}

// The order of these calls is the order of the usage listing.
CommandTable projectManagerCommands() {
    CommandTable table;
    addProjectCommands(table);
    addDisketteCommands(table);
    addFileCommands(table);
    addBuildCommands(table);
    addStoreCommands(table);
    return table;
}

}  // namespace vorn::vorn32
