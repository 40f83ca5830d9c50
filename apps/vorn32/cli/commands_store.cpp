// Moving a home's record files to a store on a database server and back.
#include "cli/command_line.h"
#include "authoring/projects/store_copy.h"

#include <iostream>

namespace vorn::vorn32 {

using namespace authoring;

namespace {

// Copies in exactly one direction: --to sends the home's files to the server, and --from brings
// the server's contents into the home.
bool copyCommand(Workspace& workspace, const std::vector<std::string>& args) {
    CLI::App app("Copies the home's record files to a store on a database server, or from one into the home's files",
                 "store copy");
    std::string to;
    std::string from;
    bool replace = false;
    auto* toOption = app.add_option("--to", to, "The server: postgresql://…[?schema=NAME]");
    app.add_option("--from", from, "The server to copy from into the home's files")->excludes(toOption);
    app.add_flag("--replace", replace, "Overwrite the projects the target already holds");
    if (auto done = parseArguments(app, args)) return *done;
    // This catches both the case where neither option is given and the case where both are.
    if (to.empty() == from.empty()) {
        std::cerr << "vorn32: store copy: name the server with --to or --from\n";
        return false;
    }
    // Whichever URI was given is parsed; a non-empty problem ends the command.
    const store::StoreLocation server = store::serverLocation(to.empty() ? from : to);
    if (!server.problem.empty()) {
        std::cerr << "vorn32: store copy: " << server.problem << "\n";
        return false;
    }
    // A default StoreLocation is the home's record files, the other end of the copy.
    const store::StoreLocation files;
    // The arguments are source, then destination, so with --from the server is the source.
    const StoreCopyOutcome outcome = to.empty() ? copyHomeStore(workspace, server, files, replace)
                                                : copyHomeStore(workspace, files, server, replace);
    if (!outcome.problem.empty()) {
        std::cerr << "vorn32: store copy: " << outcome.problem << "\n";
        return false;
    }
    // For example: "Copied 1 project in 5 record files to " followed by the server's address.
    std::cout << "Copied " << outcome.projects << (outcome.projects == 1 ? " project" : " projects") << " in "
              << outcome.files << " record files " << (to.empty() ? "from " : "to ") << server.address() << "\n";
    return true;
}

}  // namespace

void addStoreCommands(CommandTable& table) {
    table.add("store copy", "--to URI | --from URI [--replace]",
              "Copies the record files to a database server, or back into the home", copyCommand);
}

}  // namespace vorn::vorn32
