// KVMAKE: the patch maker and the builder of installer-starting self-extractors. Batch
// commands for authors; without arguments, its windows.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "patch/create_patch.h"
#include "ui/program.h"
#include "ui/ui.h"
#include "sfx_command.h"
#include "window_program.h"

int main(int argc, char** argv) {
    // Without arguments the window program takes over; the batch commands carry no Qt.
    if (argc < 2) return vorn::cli::openWindowProgram(argv);
    CLI::App app{"KV Tools For Win32: KV Patch files and self-extracting installers", "kvmake"};
    app.require_subcommand(0, 1);

    std::string older, latest, patchName;
    CLI::App* patch = app.add_subcommand("patch", "Create a KV Patch that turns OLDER into LATEST");
    patch->add_option("older", older, "The older version of the file")->required();
    patch->add_option("latest", latest, "The latest version of the file")->required();
    patch->add_option("patch", patchName, "The patch file (default: OLDER's name with the extension .KVP)");

    // Everything after "sfx" belongs to the self-extractor builder, its --help included.
    CLI::App* sfx =
        app.add_subcommand("sfx", "Join an installer-starting stub and a ZIP archive: ZIP [-o OUT] [--platform P]");
    sfx->prefix_command();
    sfx->set_help_flag();

    CLI11_PARSE(app, argc, argv);

    if (*patch) {
        vorn::ui::preferConsoleUi();
        const auto name = patch->count("patch") ? std::optional<std::string_view>(patchName) : std::nullopt;
        return vorn::ui::finishProgram(vorn::patch::runPatchCommand(older, latest, name, stdout));
    }
    if (*sfx) {
        vorn::ui::preferConsoleUi();
        const std::vector<std::string> args = sfx->remaining();
        return vorn::ui::finishProgram(vorn::cli::runSfxCommand(args, vorn::unzip::StubFamily::InstallerStarting));
    }
    std::fputs(app.help().c_str(), stdout);
    return vorn::ui::finishProgram(0);
}
