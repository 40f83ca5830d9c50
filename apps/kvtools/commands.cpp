/*
 * Builds the KV Tools batch command line with CLI11. Each subcommand's callback runs its tool and
 * stores the result in a shared status, which runCommandLine returns after parsing. All options
 * land in one Options object, and every tool reports through one ConsoleFeedback and one ZIP kit.
 * The zip delete, copy and extract commands first read the archive directory and refuse any name
 * it lacks. Usage errors end with 2 and failed operations with 1.
 */
#include "commands.h"

#include <CLI/CLI.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "kvtools/apply_patch.h"
#include "kvtools/components.h"
#include "kvtools/feedback.h"
#include "kvtools/mime64.h"
#include "kvtools/names.h"
#include "kvtools/uucode.h"
#include "kvtools/zip_kit.h"
#include "kvtools/zip_steps.h"
#include "sfx_command.h"

namespace vorn::kvtools {

namespace {

namespace fs = std::filesystem;

// Status lines as lines of stdout, each printed when its text changes; boxes to the host.
class ConsoleFeedback : public Feedback {
public:
    void status(int line, std::string_view text) override {
        std::string& last = last_[line == 2 ? 1 : 0];
        if (text == last) return;
        last = text;
        std::cout << text << '\n' << std::flush;
    }
    ui::Answer message(const ui::Message& m) override { return ui::host().message(m); }

private:
    std::array<std::string, 2> last_;
};

int exitStatus(bool ok) { return ok ? 0 : 1; }

// With no names the entries come back unchanged, which delete, copy --all and extract use to mean
// every entry; otherwise zip::markOnly is applied with the names.
std::vector<zip::Entry> entriesNamed(std::vector<zip::Entry> entries, const std::vector<std::string>& names) {
    if (!names.empty()) zip::markOnly(entries, names);
    return entries;
}

// The names that the archive lacks, reported on stderr; true when there are none.
bool allPresent(const std::vector<zip::Entry>& entries, const std::vector<std::string>& names) {
    // Checks every name instead of stopping at the first missing one, so all the missing names are
    // listed; an empty list is true.
    bool all = true;
    for (const std::string& name : names) {
        if (std::none_of(entries.begin(), entries.end(), [&](const zip::Entry& e) { return e.name == name; })) {
            std::cerr << name << ": not in the archive\n";
            all = false;
        }
    }
    return all;
}

// One object shared by all subcommands; only the chosen subcommand's fields are filled, and the
// others keep these defaults.
struct Options {
    std::string file, output, archive, other, directory = ".", masks, extension;
    std::vector<std::string> names;
    bool xx = false, remove = false, noRecurse = false, noRefresh = false, all = false;
    int cells = uu::kMinCells;
    std::uint64_t size = 0;
};

}  // namespace

int runCommandLine(int argc, char** argv) {
    CLI::App app{"KV Tools: uuencode, MIME base64, split and rebuild, ZIP archives"};
    app.require_subcommand(0, 1);
    Options o;
    ConsoleFeedback feedback;
    zip::Kit kit(feedback);
    // Written by the chosen subcommand's callback; it stays 0 when none runs.
    int status = 0;

    auto* uuencode = app.add_subcommand("uuencode", "Encode a binary file to uuencoded text");
    uuencode->add_option("FILE", o.file, "File to encode")->required();
    uuencode->add_option("-o", o.output, "Encoded file (default: the file's name with .uue or .xxe)");
    uuencode->add_flag("--xx", o.xx, "Use the XX character set");
    uuencode->add_option("--cells", o.cells, "Cells per line, 15 to 20");
    // CLI11 runs the callback after its subcommand parsed successfully, inside app.parse.
    uuencode->callback([&] { status = exitStatus(uu::uuencode({o.file, o.output, o.xx, o.cells}, feedback)); });

    auto* uudecode = app.add_subcommand("uudecode", "Decode a uuencoded text file");
    uudecode->add_option("FILE", o.file, "File to decode")->required();
    auto* alternate =
        uudecode->add_option("-o", o.output, "Alternate output name (default: the name on the begin line)");
    uudecode->add_flag("--xx", o.xx, "Use the XX character set");
    uudecode->callback([&] {
        status = exitStatus(uu::uudecode({o.file, o.output, alternate->count() > 0, o.xx, o.cells}, feedback));
    });

    auto* mime = app.add_subcommand("mime", "MIME base64");
    mime->require_subcommand(1);
    auto* encode = mime->add_subcommand("encode", "Encode a file to a MIME base64 body");
    encode->add_option("FILE", o.file, "File to encode")->required();
    encode->add_option("-o", o.output, "Output file (default: the file's name with .MME)");
    encode->callback([&] {
        // Without -o, the output is the file's name passed through withoutExtension, followed by
        // ".MME".
        std::string output = o.output.empty() ? withoutExtension(o.file) + ".MME" : o.output;
        status = exitStatus(mime::mimeEncode(o.file, output, feedback));
    });
    auto* decode = mime->add_subcommand("decode", "Decode the base64 sections of a file");
    decode->add_option("FILE", o.file, "File to decode")->required();
    decode->add_option("-o", o.output, "Output file of the first section (default: each section's own name)");
    // An empty output tells the decoder to write each section under its own name.
    decode->callback([&] { status = exitStatus(mime::mimeDecode(o.file, o.output, o.output.empty(), feedback)); });

    auto* split = app.add_subcommand("split", "Split a file into components NAME.001, NAME.002 ...");
    split->add_option("FILE", o.file, "File to split")->required();
    split->add_option("--size", o.size, "Component size in bytes")->required();
    split->add_flag("--delete", o.remove, "Delete the file upon completion");
    split->callback(
        [&] { status = exitStatus(splitIntoComponents(absolutePathText(o.file), o.size, o.remove, feedback)); });

    auto* rebuild = app.add_subcommand("rebuild", "Build a split file from its components");
    rebuild->add_option("FIRST", o.file, "The first component (NAME.001)")->required();
    rebuild->add_option("--ext", o.extension, "Extension for the rebuilt file")
        ->required()
        ->check([](const std::string& ext) { return ext.size() <= 3 ? std::string() : "at most 3 characters"; });
    rebuild->add_flag("--delete", o.remove, "Delete components as they are used");
    rebuild->callback([&] {
        // The target is the absolute path of the first component, run through withoutExtension,
        // followed by "." and the --ext value.
        const std::string target = withoutExtension(absolutePathText(o.file)) + "." + o.extension;
        const bool ok = rebuildInKvTools(target, o.remove, feedback);
        std::error_code ec;
        // Success needs both the rebuild's true result and the target actually existing
        // afterwards.
        status = exitStatus(ok && fs::exists(hostPath(target), ec));
    });

    auto* zipCommand = app.add_subcommand("zip", "ZIP archives");
    zipCommand->require_subcommand(1);
    auto* create = zipCommand->add_subcommand("create", "Create an archive from the files matching masks");
    create->add_option("ARCHIVE", o.archive)->required();
    create->add_option("--dir", o.directory, "Base directory (default: the current one)");
    create->add_option("--masks", o.masks, "File masks separated by commas")->default_val("*.*");
    create->add_flag("--no-recurse", o.noRecurse, "Leave out subdirectories");
    create->callback([&] {
        status = exitStatus(zip::createStep(kit, feedback, o.archive, hostPath(o.directory), o.masks, !o.noRecurse));
    });

    auto* add = zipCommand->add_subcommand("add", "Add files to an existing archive");
    add->add_option("ARCHIVE", o.archive)->required();
    add->add_option("--dir", o.directory, "Base directory (default: the current one)");
    auto* masks = add->add_option("--masks", o.masks, "File masks separated by commas");
    auto* files = add->add_option("FILE", o.names, "Files to add");
    // --masks and FILE names cannot be combined; with neither given, filesByName gets an empty
    // list.
    masks->excludes(files);
    add->add_flag("--no-recurse", o.noRecurse, "With --masks: leave out subdirectories");
    add->add_flag("--no-refresh", o.noRefresh, "Keep entries that have the names of the added files");
    add->callback([&] {
        const fs::path base = hostPath(o.directory);
        auto sources = masks->count() ? zip::filesByMasks(base, o.masks, !o.noRecurse, hostPath(o.archive))
                                      : zip::filesByName(base, o.names);
        // Existing entries with the added names are refreshed unless --no-refresh is given.
        status = exitStatus(zip::addStep(kit, feedback, o.archive, sources, !o.noRefresh));
    });

    auto* remove = zipCommand->add_subcommand("delete", "Delete entries; the previous archive is kept as .BAK");
    remove->add_option("ARCHIVE", o.archive)->required();
    remove->add_option("NAME", o.names)->required();
    remove->callback([&] {
        auto directory = kit.readDirectory(o.archive);
        // void(status = 1) sets the failure and leaves the void lambda in one statement; nothing
        // is deleted when any name is missing.
        if (!directory || !allPresent(directory->entries, o.names)) return void(status = 1);
        status = exitStatus(kit.deleteMarked(o.archive, entriesNamed(directory->entries, o.names)));
        // The backup name is printed only when the delete succeeded.
        if (status == 0) std::cout << "Backup Name: " << kit.backupName() << '\n';
    });

    auto* copy = zipCommand->add_subcommand("copy", "Copy entries from one archive into another");
    copy->add_option("FROM", o.archive)->required();
    copy->add_option("TO", o.other)->required();
    auto* copyNames = copy->add_option("NAME", o.names);
    auto* copyAll = copy->add_flag("--all", o.all, "Copy every entry");
    copyAll->excludes(copyNames);
    copy->add_flag("--no-refresh", o.noRefresh, "Keep receiving entries of the same names");
    copy->callback([&] {
        // Thrown inside the callback, this RequiredError leaves app.parse and is caught below as a
        // usage error, giving status 2.
        if (!o.all && o.names.empty()) throw CLI::RequiredError("NAME or --all");
        auto directory = kit.readDirectory(o.archive);
        // With --all the name list is empty, so allPresent is true and every entry is copied.
        if (!directory || !allPresent(directory->entries, o.names)) return void(status = 1);
        status = exitStatus(
            zip::copyStep(kit, feedback, o.archive, o.other, entriesNamed(directory->entries, o.names), !o.noRefresh));
    });

    auto* extract = zipCommand->add_subcommand("extract", "Extract entries into a directory");
    extract->add_option("ARCHIVE", o.archive)->required();
    extract->add_option("DIR", o.other)->required();
    extract->add_option("NAME", o.names, "Entries to extract (default: all)");
    extract->callback([&] {
        auto directory = kit.readDirectory(o.archive);
        if (!directory || !allPresent(directory->entries, o.names)) return void(status = 1);
        status = exitStatus(kit.extractMarked(o.archive, entriesNamed(directory->entries, o.names), o.other));
    });

    auto* list = zipCommand->add_subcommand("list", "List the entries of an archive");
    list->add_option("ARCHIVE", o.archive)->required();
    list->callback([&] {
        auto directory = kit.readDirectory(o.archive);
        // A successful listing leaves status at 0.
        if (!directory) return void(status = 1);
        for (const std::string& line : zip::listingLines(*directory)) std::cout << line << '\n';
    });

    auto* patchCommand =
        app.add_subcommand("patch", "Apply a KV Patch to a file; the file is back as it was on failure");
    patchCommand->add_option("FILE", o.file, "The file to be patched")->required();
    patchCommand->add_option("PATCH", o.other, "The KV Patch file")->required();
    // Only PatchResult::Updated counts as success; every other result gives 1.
    patchCommand->callback(
        [&] { status = exitStatus(applyKvPatch(o.file, o.other, feedback) == patch::PatchResult::Updated); });

    auto* sfx = app.add_subcommand("sfx", "Join a self-extractor stub and a ZIP archive into a program");
    // prefix_command hands every argument after "sfx" to remaining() unparsed, so runSfxCommand
    // parses them itself.
    sfx->prefix_command();
    sfx->set_help_flag();  // the builder's own --help answers
    // The sfx builder's own status (0 or 1) becomes the exit status unchanged.
    sfx->callback([&] { status = cli::runSfxCommand(sfx->remaining(), unzip::StubFamily::Plain); });

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help or the error; help returns 0, and any other parse error is
        // mapped to 2.
        return app.exit(e) == 0 ? 0 : 2;  // --help is no failure
    }
    return status;
}

}  // namespace vorn::kvtools
