/*
 * Joins a self-extractor stub and a ZIP archive from a command line. It parses ZIP, -o and
 * --platform, and uses the archive's default SFX name when -o is missing. It then calls createSfx
 * with the stub family the caller chose, and createSfx prints each progress text on stdout.
 */
#include "sfx_command.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <vector>

#include "platform/process.h"
#include "unzip/join_sfx.h"

namespace vorn::cli {

using namespace unzip;

int runSfxCommand(std::span<const std::string> args, StubFamily family) {
    CLI::App app{"Joins a self-extractor stub and a ZIP archive into one program.", "sfx"};
    std::string archive, output, platformName = "win32";
    app.add_option("ZIP", archive, "the ZIP archive")->required();
    app.add_option("-o,--output", output, "the program to create (default: the archive's name with .EXE)");
    app.add_option("--platform", platformName, "the target platform of the stub")
        ->check(CLI::IsMember({"dos", "win16", "win32", "os2"}));
    // CLI11's vector overload of parse takes its arguments from the back, so the arguments are
    // reversed to keep their given order.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 1;  // --help is no failure
    }
    if (output.empty()) output = defaultSfxName(archive);
    // The dereference relies on the --platform check, which admits only the four names
    // parseSfxPlatform is given.
    const auto joined =
        createSfx(archive, output, *parseSfxPlatform(platformName), family, platform::programDirectory(),
                  [](std::string_view text) { std::cout << text << '\n'; });
    std::cout.flush();
    return joined == JoinResult::Done ? 0 : 1;
}

}  // namespace vorn::cli
