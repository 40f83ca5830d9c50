/*
 * Parses PLATTER32's batch command line with CLI11 and runs one of five commands, returning the
 * process status: 0 done, 1 failed, 2 a usage error. runCommandLine registers every subcommand on
 * the same variables `first`, `second`, `label` and `kilobytes`, which works because exactly one
 * subcommand is accepted per run. After parsing it checks compress, expand, image and unimage in
 * turn and falls through to insert. The image, unimage and insert handlers resolve each typed path
 * through the DOS path layer before touching the host file system. The image and unimage handlers
 * pass a `problem` string that a failing step fills and `failed` reports.
 */
#include "commands.h"

#include <filesystem>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "diskbuilder/platter.h"
#include "platform/diskette_drive.h"
#include "platform/diskette_image.h"
#include "platform/dospath.h"

namespace vorn::diskbuilder {

namespace {

namespace fs = std::filesystem;
namespace dos = platform::dos;
namespace fat12 = platform::fat12;

// Printed after a parse error, below CLI11's own message, so a mistyped command still shows every
// form the program takes.
constexpr const char* kUsage =
    "usage: platter32                 put the files of DISKBLDR.ISC onto the master diskettes\n"
    "       platter32 compress SRC DST\n"
    "       platter32 expand SRC DST\n"
    "       platter32 image FOLDER IMG [--size 720|1200|1440|2880] [--label TEXT]\n"
    "       platter32 unimage IMG FOLDER\n"
    "       platter32 insert IMG|LABEL\n"
    "       platter32 COMMAND --help\n";

// Writes "platter32: WHAT: PROBLEM" to stderr and returns 1, so a handler can end with `return
// failed(...)`.
int failed(const std::string& what, const std::string& problem) {
    std::cerr << "platter32: " << what << ": " << problem << '\n';
    return 1;
}

// With no label given, the folder's last path component becomes the volume label, which is passed
// on to imageOfFolder.
int imageCommand(const std::string& folder, const std::string& image, unsigned kilobytes, std::string label) {
    const fs::path source = dos::resolve(folder);
    if (label.empty()) {
        // A trailing separator leaves an empty filename: "build/disk1/" normalises to
        // ".../build/disk1/", so the parent ".../build/disk1" is taken and the label becomes
        // "disk1".
        fs::path named = fs::absolute(source).lexically_normal();
        if (!named.has_filename()) named = named.parent_path();
        label = named.filename().string();
    }
    std::string problem;
    // An empty result means the folder could not be put on a diskette of that size, and `problem`
    // says why; a write failure is blamed on the image path instead of the folder.
    const auto bytes = fat12::imageOfFolder(source, kilobytes, label, problem);
    if (!bytes) return failed(folder, problem);
    if (!fat12::writeImageFile(dos::resolve(image), *bytes, problem)) return failed(image, problem);
    return 0;
}

int unimageCommand(const std::string& image, const std::string& folder) {
    std::string problem;
    const auto bytes = fat12::readImageFile(dos::resolve(image), problem);
    // Parsing runs only when the file was read, so a failure in either step reaches the same exit,
    // with `problem` holding that step's message.
    const auto contents = bytes ? fat12::Image::read(*bytes, problem) : std::nullopt;
    if (!contents) return failed(image, problem);
    // Entries the image reader refused are reported one per line but do not stop the rest from
    // being unpacked.
    for (const auto& refused : contents->refused())
        std::cerr << "platter32: " << image << ": left out " << refused << '\n';
    if (!fat12::unpackImage(*contents, dos::resolve(folder), false, problem)) return failed(folder, problem);
    // A run that unpacked everything else still ends with status 1 when any entry was left out.
    return contents->refused().empty() ? 0 : 1;
}

int insertCommand(const std::string& diskette) {
    // Only a drive A that is a diskette slot can take a diskette; a drive A mapped to its own
    // folder is refused before the argument is looked at.
    if (!dos::disketteSlot('A')) return failed(diskette, "drive A is a folder of its own and takes no diskette");
    const fs::path file = dos::resolve(diskette);
    std::error_code ec;
    // An existing regular file is taken as an image; anything else is treated as a diskette label.
    if (fs::is_regular_file(file, ec)) {
        const std::string problem = dos::insertDisketteImage('A', file);
        return problem.empty() ? 0 : failed(diskette, problem);
    }
    // A label needs either its diskette folder or its image; the message names the directory the
    // label's folder would sit in.
    if (!fs::is_directory(dos::disketteFolder(diskette), ec) && !fs::exists(dos::disketteImage(diskette), ec))
        return failed(diskette, "no such image, and no diskette of that label in " +
                                    dos::disketteFolder(diskette).parent_path().string());
    // A labelled diskette goes in for reading only.
    const std::string problem = dos::insertDiskette('A', diskette, dos::DisketteUse::Read);
    return problem.empty() ? 0 : failed(diskette, problem);
}

}  // namespace

int runCommandLine(int argc, char** argv) {
    CLI::App app{
        "PLATTER32, the disk builder: without arguments it puts the files of DISKBLDR.ISC beside it onto "
        "the master diskettes.",
        "platter32"};
    // The positional values of every subcommand share these two strings; for image and unimage
    // their order is swapped (FOLDER IMG versus IMG FOLDER), and the handler calls pass them on in
    // that order.
    std::string first, second, label;
    // Used by image when --size is absent.
    unsigned kilobytes = 1440;
    auto* compress = app.add_subcommand("compress", "Write SRC to DST in the SZDD format");
    auto* expand = app.add_subcommand("expand", "Expand the SZDD file SRC into DST (other files are copied)");
    // compress and expand take the same SRC and DST positionals.
    for (auto* command : {compress, expand}) {
        command->add_option("SRC", first)->required();
        command->add_option("DST", second)->required();
    }
    auto* image = app.add_subcommand("image", "Put the files and folders of FOLDER onto a FAT12 diskette image IMG");
    image->add_option("FOLDER", first, "The folder whose files go onto the diskette")->required();
    image->add_option("IMG", second, "The image file to write")->required();
    // Sizes other than 720, 1200, 1440 and 2880 are rejected during parsing, so imageCommand only
    // ever sees one of these four.
    image->add_option("--size", kilobytes, "Diskette size in kilobytes (default 1440)")
        ->check(CLI::IsMember({720, 1200, 1440, 2880}));
    image->add_option("--label", label, "Volume label (default: the folder's name)");
    auto* unimage = app.add_subcommand("unimage", "Write the files and folders of the diskette image IMG into FOLDER");
    unimage->add_option("IMG", first, "The diskette image to read")->required();
    unimage->add_option("FOLDER", second, "The folder to write into (made when missing)")->required();
    auto* insert =
        app.add_subcommand("insert",
                           "Put a diskette into drive A of the prefix: an image file, or the label of a diskette under "
                           "diskettes/ (its folder, else its image); an image's files are shown read-only");
    insert->add_option("DISKETTE", first, "IMG or LABEL")->required();
    // Exactly one subcommand: none or two end in a ParseError, which prints the usage and returns
    // 2.
    app.require_subcommand(1);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // `app.exit` prints the help for the command asked about and returns CLI11's exit code for
        // a help request.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "platter32: " << e.what() << '\n' << kUsage;
        return 2;
    }
    if (compress->parsed()) return compressCommand(first, second, std::cerr);
    if (expand->parsed()) return expandCommand(first, second, std::cerr);
    if (image->parsed()) return imageCommand(first, second, kilobytes, label);
    if (unimage->parsed()) return unimageCommand(first, second);
    // Reached only when insert was the subcommand parsed, since one subcommand is required and the
    // other four were ruled out above.
    return insertCommand(first);
}

}  // namespace vorn::diskbuilder
