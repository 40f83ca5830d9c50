// The project manager's command line: commands run one after another in one run of the
// program (chained with a lone "+"), each through the same models and messages as its
// window, after an optional "-p NAME" that selects a project as the Project Manager does.
#pragma once

#include "authoring/workspace.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::vorn32 {

// Runs one command on its arguments (the words after the command's own); false when the
// command ended on an error message.
using CommandHandler = std::function<bool(authoring::Workspace&, const std::vector<std::string>& args)>;

class CommandTable {
public:
    // `words` is the command as typed ("disk add", "stats"); `usage` its arguments
    // ("N [--label T]"). A command that needs a project refuses without one, as the menu
    // command does.
    void add(std::string words, std::string usage, std::string summary, CommandHandler);
    // Selects a project by name, as the Project Manager's Select does; false if none.
    void setProjectSelector(std::function<bool(authoring::Workspace&, std::string_view)>);

    // Runs `arguments` (without the program name); the exit status.
    int run(authoring::Workspace&, const std::vector<std::string>& arguments) const;
    std::string usage() const;

private:
    struct Command {
        std::vector<std::string> words;
        std::string usage;
        std::string summary;
        CommandHandler handler;
    };
    const Command* find(const std::vector<std::string>& segment, std::size_t& used) const;
    bool runSegment(authoring::Workspace&, const std::vector<std::string>& segment) const;

    std::vector<Command> commands_;
    std::function<bool(authoring::Workspace&, std::string_view)> selectProject_;
};

// Parses a command's arguments with CLI11. Nothing when the command should run; otherwise
// what the command returns: true after printing --help, false after printing an error.
//     if (auto done = parseArguments(app, args)) return *done;
std::optional<bool> parseArguments(CLI::App&, const std::vector<std::string>& args);

// Every command of the program.
CommandTable projectManagerCommands();

// The commands of each area, added to the table.
void addProjectCommands(CommandTable&);   // project …, language …, tool …; the -p selector
void addFileCommands(CommandTable&);      // file …
void addDisketteCommands(CommandTable&);  // disk …, path …, layout, check, convert16, lfn-to-sfn
void addBuildCommands(CommandTable&);     // stats, build-scripts, make
void addStoreCommands(CommandTable&);     // store copy

}  // namespace vorn::vorn32
