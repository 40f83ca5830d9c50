// PLATTER32, the disk builder. Without arguments it puts the files listed in DISKBLDR.ISC
// beside it onto the master diskettes; "compress SRC DST" and "expand SRC DST" are batch
// commands for authors.
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "diskbuilder/platter.h"
#include "gui/qt_host.h"
#include "platform/process.h"
#include "ui/program.h"

int main(int argc, char** argv) {
    using vorn::ui::finishProgram;
    const bool batch = argc > 1;
    vorn::gui::installUi(argc, argv, batch);
    if (!batch) return finishProgram(vorn::diskbuilder::runDiskBuilder(vorn::platform::programDirectory()));

    CLI::App app{"PLATTER32 batch commands"};
    std::string source, destination;
    auto* compress = app.add_subcommand("compress", "Write SRC to DST in the SZDD format");
    auto* expand = app.add_subcommand("expand", "Expand the SZDD file SRC into DST (other files are copied)");
    for (auto* command : {compress, expand}) {
        command->add_option("SRC", source)->required();
        command->add_option("DST", destination)->required();
    }
    app.require_subcommand(1);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return finishProgram(app.exit(e) == 0 ? 0 : 1);
    }
    if (compress->parsed()) return finishProgram(vorn::diskbuilder::compressCommand(source, destination, std::cerr));
    return finishProgram(vorn::diskbuilder::expandCommand(source, destination, std::cerr));
}
