// PLATTER32 end to end: the real program beside its DISKBLDR.ISC, under the scripted host,
// writing into the drive A folders of a temporary prefix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scene.h"

using namespace std::string_literals;

namespace vorn::e2e {

using namespace test_support;

namespace {

// A DOS form of a host path through drive Z: (the prefix maps it to /).
std::string dosPath(const fs::path& host) {
    // Prefixes Z: and turns every slash into a backslash, so /tmp/s/src/README.TXT becomes
    // Z:\tmp\s\src\README.TXT.
    std::string s = "Z:" + host.string();
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

// Holds one message box from the transcript: its caption, its text and the answer it got.
struct Message {
    std::string caption, text, answer;
};

// Gives each test its own scene, with the program copied into home/kit under the scene root so
// that DISKBLDR.ISC can be written beside it, and three source files under work/src.
class Platter32 : public ::testing::Test {
protected:
    Platter32() {
        home_ = scene_.root() / "home" / "kit";
        fs::create_directories(home_);
        fs::copy_file(buildKit() / "PLATTER32.EXE", home_ / "PLATTER32.EXE");
        writeFile(source("README.TXT"), "Read me first.\r\n");
        std::string big;
        // Its 5000 lines cycle through 97 texts and compress well, which the size check after a
        // Compress relies on.
        for (int i = 0; i < 5000; ++i) big += "line " + std::to_string(i % 97) + " of the program\r\n";
        writeFile(source("PROGRAM.DAT"), big);
        writeFile(source("THIRD.TXT"), "third file\r\n");
    }

    fs::path source(const std::string& name) const { return scene_.work() / "src" / name; }
    fs::path diskette(const std::string& folder) const { return scene_.prefix() / "diskettes" / folder; }

    // Writes DISKBLDR.ISC with CRLF lines: the project section with the title the dialog shows and
    // transfer drive A:, then the diskette labels, then the component lines, then an empty VORN32
    // section. Each call replaces the previous script.
    void script(const std::vector<std::string>& components,
                const std::vector<std::string>& diskettes = {"1=Disk 1", "2=Disk 2"}) {
        std::string text =
            "; TIME: 10:00 DATE: 1/1/97\r\n[Project]\r\nPrjName=Disk Builder For Win32\r\n"
            "Transfer=A:\r\n[Diskettes]\r\n";
        for (const auto& d : diskettes) text += d + "\r\n";
        text += "[Components]\r\n";
        for (const auto& c : components) text += c + "\r\n";
        text += "[VORN32]\r\n";
        writeFile(home_ / "DISKBLDR.ISC", text);
    }
    // Builds one component line from the DOS source path, the name on the diskette (the source
    // name when none is given), the instruction and the disk number, ending in a comma. For
    // example, line("THIRD.TXT", "Copy", 2) gives the source path followed by
    // ",THIRD.TXT,Copy,2,".
    std::string line(const std::string& name, const std::string& instruction, int disk,
                     const std::string& diskName = "") const {
        return dosPath(source(name)) + "," + (diskName.empty() ? name : diskName) + "," + instruction + "," +
               std::to_string(disk) + ",";
    }

    // Runs the copied program with no arguments, so it opens its window and answers boxes from the
    // given script.
    RunResult run(const std::string& answers) {
        scene_.answers(answers);
        return scene_.run((home_ / "PLATTER32.EXE").string());
    }
    // Missing fields read as empty strings, so an unanswered box shows an empty answer.
    std::vector<Message> messages() const {
        std::vector<Message> out;
        for (const auto& e : scene_.events("message"))
            out.push_back({e.value("caption", ""), e.value("text", ""), e.value("answer", "")});
        return out;
    }
    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        for (const auto& m : messages()) out.push_back(m.caption);
        return out;
    }

    Scene scene_;
    fs::path home_;
};

// This is the text of each diskette prompt; the prompt's caption is the diskette's label.
const char* kInsert = "If There Is No Target Disk Activity\nInsert The Above Master Distribution Disk";

TEST_F(Platter32, TwoDiskettesPromptOnLabelChangesAndLandInTheirFolders) {
    script({line("README.TXT", "Copy", 1), line("PROGRAM.DAT", "Compress", 1, "PROGRAM.DA_"),
            line("THIRD.TXT", "Copy", 2)});
    // OK starts the transfer at the confirmation window. The three Ok answers acknowledge the
    // prompts for Disk 1 and Disk 2 and the final success box.
    auto result = run("press OK\nOk\nOk\nOk\n");
    EXPECT_EQ(result.status, 0) << result.errors;
    auto dialogs = scene_.events("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].value("id", ""), "1");
    EXPECT_EQ(dialogs[0].value("title", ""), "Disk Builder For Win32");
    EXPECT_EQ(captions(), (std::vector<std::string>{"Disk 1", "Disk 2", "No Errors Encountered"}));
    EXPECT_EQ(messages()[0].text, kInsert);
    EXPECT_EQ(messages()[2].text, "Disk Builder has transferred the files successfully.");

    // Each label gets a folder with spaces turned into underscores, and each file lands only in
    // its own disk's folder.
    EXPECT_EQ(readFile(diskette("Disk_1") / "README.TXT"), readFile(source("README.TXT")));
    EXPECT_EQ(readFile(diskette("Disk_2") / "THIRD.TXT"), readFile(source("THIRD.TXT")));
    EXPECT_FALSE(fs::exists(diskette("Disk_1") / "THIRD.TXT"));
    std::string packed = readFile(diskette("Disk_1") / "PROGRAM.DA_");
    // A compressed file starts with the 14-byte SZDD header and must come out smaller than the
    // source; its modification time is copied from the source.
    ASSERT_GE(packed.size(), 14u);
    EXPECT_EQ(packed.substr(0, 4), "SZDD");
    EXPECT_LT(packed.size(), readFile(source("PROGRAM.DAT")).size());
    EXPECT_EQ(fs::last_write_time(diskette("Disk_1") / "PROGRAM.DA_"), fs::last_write_time(source("PROGRAM.DAT")));

    // The batch command expands it back.
    auto expanded = scene_.run((home_ / "PLATTER32.EXE").string(),
                               {"expand", (diskette("Disk_1") / "PROGRAM.DA_").string(), "back.dat"});
    EXPECT_EQ(expanded.status, 0) << expanded.errors;
    EXPECT_EQ(readFile(scene_.work() / "back.dat"), readFile(source("PROGRAM.DAT")));

    bool counted = false;
    for (const auto& e : scene_.events("status"))
        if (e.value("item", "") == "5" && e.value("text", "") == "3") counted = true;
    EXPECT_TRUE(counted) << "the total counter shows the number of component lines";
}

TEST_F(Platter32, ReturningToAnEarlierLabelPromptsAgain) {
    script({line("README.TXT", "Copy", 1), line("THIRD.TXT", "Copy", 2), line("PROGRAM.DAT", "Copy", 1)});
    run("");  // every box takes its default
    // A prompt appears each time the label changes, including the return from Disk 2 to Disk 1.
    EXPECT_EQ(captions(), (std::vector<std::string>{"Disk 1", "Disk 2", "Disk 1", "No Errors Encountered"}));
    EXPECT_TRUE(fs::exists(diskette("Disk_1") / "PROGRAM.DAT"));
}

TEST_F(Platter32, FailuresStopTheTransferWithTheirMessages) {
    // errorsText ends every failed transfer; diskFull is what a failed Copy reports.
    const std::string errorsText =
        "Disk Builder has not completed \ntransferring the source files. \nCancelling Operation!";
    const std::string diskFull =
        "Disk Full,Not Enough Free Disk Space, Or Error in DISKBLDR.ISC.\nRun Check Diskettes Option\n"
        "Build Scripts\nThen Make Diskettes.";
    // Describes one failing script: its component lines, its answer script, and the boxes expected
    // after the Disk 1 prompt.
    struct Case {
        std::string name;
        std::vector<std::string> components;
        std::string answers;
        std::vector<Message> expected;  // after the diskette prompt
    };
    const std::string missing = dosPath(source("MISSING.TXT"));
    // TAKEN is made a directory on Disk 1 below, so a destination of that name cannot be created
    // as a file.
    const std::string dest = "A:\\TAKEN";
    for (const auto& c : std::vector<Case>{
             {"missing source",
              {line("MISSING.TXT", "Copy", 1), line("README.TXT", "Copy", 1)},
              "",
              {{missing, "Cannot Open File - Possible Conflict in DISKBLDR.ISC!", "Ok"},
               {"Errors Encountered", errorsText, "Ok"}}},
             {"copy in small letters",
              {line("README.TXT", "copy", 1)},
              "",
              {{dosPath(source("README.TXT")), "Cannot Open File - Possible Conflict in DISKBLDR.ISC!", "Ok"},
               {"Errors Encountered", errorsText, "Ok"}}},
             {"compress onto a directory",
              {line("README.TXT", "Compress", 1, "TAKEN")},
              "press OK\nOk\nRetry\nCancel\n",
              {{dest, "Cannot create destination file.\nTry again or cancel Disk Builder.", "Retry"},
               {dest, "Cannot create destination file.\nTry again or cancel Disk Builder.", "Cancel"},
               {"Errors Encountered", errorsText, "Ok"}}},
             {"copy onto a directory",
              {line("README.TXT", "Copy", 1, "TAKEN")},
              "",
              {{dest, diskFull, "Ok"}, {"Errors Encountered", errorsText, "Ok"}}}}) {
        Scene& s = scene_;
        // All cases share one scene, so the transcript is removed first and messages() sees only
        // this run.
        fs::remove(s.transcriptFile());
        fs::create_directories(diskette("Disk_1") / "TAKEN");
        script(c.components);
        run(c.answers);
        auto got = messages();
        // There is one more box than expected, because the Disk 1 prompt comes first in every
        // case.
        ASSERT_EQ(got.size(), c.expected.size() + 1) << c.name;
        EXPECT_EQ(got[0].caption, "Disk 1") << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(got[i + 1].caption, c.expected[i].caption) << c.name;
            EXPECT_EQ(got[i + 1].text, c.expected[i].text) << c.name;
            EXPECT_EQ(got[i + 1].answer, c.expected[i].answer) << c.name;
        }
        // In the first case the transfer stops at the missing file before README.TXT's line is
        // reached; in the others README.TXT's own line fails.
        EXPECT_FALSE(fs::exists(diskette("Disk_1") / "README.TXT")) << c.name;
    }
}

TEST_F(Platter32, ACancelConfirmedDuringTheTransferStopsAfterTheCurrentFile) {
    script({line("README.TXT", "Copy", 1), line("PROGRAM.DAT", "Copy", 1), line("THIRD.TXT", "Copy", 1)});
    // Cancel is pressed after the transfer has started and is confirmed with Yes. README.TXT stays
    // on the diskette, PROGRAM.DAT never appears, and no final box follows the User Abort
    // question.
    run("press OK\nOk\nwait 1\npress Cancel\nYes\n");
    EXPECT_TRUE(fs::exists(diskette("Disk_1") / "README.TXT"));
    EXPECT_FALSE(fs::exists(diskette("Disk_1") / "PROGRAM.DAT"));
    EXPECT_EQ(captions(), (std::vector<std::string>{"Disk 1", "User Abort"}));
    EXPECT_EQ(messages()[1].text,
              "Disk Builder has not completed \ntransferring the source files. \nCancell the Operation?");
}

TEST_F(Platter32, ACancelAnsweredNoGoesOn) {
    script({line("README.TXT", "Copy", 1), line("THIRD.TXT", "Copy", 1)});
    // Answering No to the abort question lets the transfer finish with its success box.
    run("press OK\nOk\npress Cancel\nNo\n");
    EXPECT_EQ(captions(), (std::vector<std::string>{"Disk 1", "User Abort", "No Errors Encountered"}));
    EXPECT_TRUE(fs::exists(diskette("Disk_1") / "THIRD.TXT"));
}

TEST_F(Platter32, AnSzddSourceIsCopiedUnchanged) {
    // The batch compress writes an SZDD file. A Compress line with that file as its source must
    // copy it unchanged rather than compress it a second time.
    auto packed = scene_.run((home_ / "PLATTER32.EXE").string(),
                             {"compress", source("PROGRAM.DAT").string(), source("PROGRAM.DA_").string()});
    ASSERT_EQ(packed.status, 0) << packed.errors;
    script({line("PROGRAM.DA_", "Compress", 1)});
    run("");
    EXPECT_EQ(readFile(diskette("Disk_1") / "PROGRAM.DA_"), readFile(source("PROGRAM.DA_")));
}

TEST_F(Platter32, StartUpEndings) {
    // No script beside the program.
    run("");
    // Without DISKBLDR.ISC, the only box tells the user where the script comes from.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].caption, "Disk Builder for Win32");
    EXPECT_EQ(messages()[0].text, "The DISKBLDR.ISC file cannot be found.\nPlease run VORN32 to generate it.");

    // Cancel at the confirmation writes nothing.
    fs::remove(scene_.transcriptFile());
    script({line("README.TXT", "Copy", 1)});
    // Cancel at the confirmation window ends the run before any diskette prompt or folder.
    run("press Cancel\n");
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(fs::exists(diskette("Disk_1")));

    // No component lines: the success message at once.
    fs::remove(scene_.transcriptFile());
    // With no component lines, the success box comes at once without any prompt.
    script({});
    run("");
    EXPECT_EQ(captions(), (std::vector<std::string>{"No Errors Encountered"}));
}

TEST_F(Platter32, BatchCommandsReportFailuresOnStandardError) {
    auto result = scene_.run((home_ / "PLATTER32.EXE").string(), {"compress", "missing.txt", "out.tx_"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("cannot open missing.txt"), std::string::npos) << result.errors;
    // The s literal keeps the embedded zero bytes, which a plain char pointer would cut off. The
    // file starts with an SZDD header followed by plain text, and expanding it must fail with
    // status 1 and a message on stderr.
    writeFile(scene_.work() / "cut.sz",
              readFile(source("README.TXT")).insert(0, "SZDD\x88\xF0\x27\x33\x41 \xFF\0\0\0"s));
    result = scene_.run((home_ / "PLATTER32.EXE").string(), {"expand", "cut.sz", "cut.out"});
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(result.errors.empty());
}

// A program of the system's FAT tools (dosfstools, mtools).
fs::path tool(const std::string& name) {
    // Looks in the usual system folders; when none of them has the program, the bare name is
    // returned for the run to resolve.
    for (const char* folder : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"})
        if (fs::exists(fs::path(folder) / name)) return fs::path(folder) / name;
    return name;
}

// Bytes that do not compress: a diskette fills by their size.
std::string noise(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (auto& b : bytes) {
        // This is a linear congruential step. The byte is taken from bit 16 upward, since the low
        // bits of such a generator repeat with short periods. Different seeds give different
        // contents.
        seed = seed * 1103515245u + 12345u;
        b = static_cast<char>(seed >> 16);
    }
    return bytes;
}

TEST_F(Platter32, WithImagesAskedForEveryDisketteIsAlsoACleanImage) {
    script({line("README.TXT", "Copy", 1), line("PROGRAM.DAT", "Compress", 1, "PROGRAM.DA_"),
            line("THIRD.TXT", "Copy", 2, "Third File.txt")});
    scene_.answers("");
    // The ini file in the prefix asks for 720 KB images; the diskette folders are still written as
    // well.
    writeFile(scene_.prefix() / "vorn.ini", "DisketteImages=720\r\n");
    const auto result = scene_.run((home_ / "PLATTER32.EXE").string());
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(captions(), (std::vector<std::string>{"Disk 1", "Disk 2", "No Errors Encountered"}));
    for (const char* name : {"Disk_1.img", "Disk_2.img"}) {
        const fs::path image = diskette(name);
        // Each image is exactly 720*1024 = 737280 bytes and passes fsck.fat -n, which checks
        // without changing anything.
        EXPECT_EQ(fs::file_size(image), 720u * 1024);
        const RunResult check = scene_.run(tool("fsck.fat").string(), {"-n", image.string()});
        EXPECT_EQ(check.status, 0) << check.output << check.errors;
    }
    const RunResult listing = scene_.run(tool("mdir").string(), {"-i", diskette("Disk_2.img").string(), "::"});
    // mdir shows the label in capitals and the long name exactly as the script gave it.
    EXPECT_NE(listing.output.find("Volume in drive : is DISK 2"), std::string::npos) << listing.output;
    EXPECT_NE(listing.output.find("Third File.txt"), std::string::npos) << listing.output;
    const RunResult copy = scene_.run(tool("mcopy").string(), {"-n", "-i", diskette("Disk_1.img").string(),
                                                               "::PROGRAM.DA_", (scene_.work() / "back.da_").string()});
    EXPECT_EQ(copy.status, 0) << copy.errors;
    // The file read back from the image equals the one in the diskette folder.
    EXPECT_EQ(readFile(scene_.work() / "back.da_"), readFile(diskette("Disk_1") / "PROGRAM.DA_"));
}

TEST_F(Platter32, AFileTheImageHasNoRoomForStopsTheTransferThere) {
    // 600 KiB plus 200 KiB of incompressible noise cannot both fit in a 720 KiB image, so
    // FIRST.BIN goes on and SECOND.BIN fails. Here the environment variable, rather than the ini
    // file, asks for images.
    writeFile(source("FIRST.BIN"), noise(600 * 1024, 1));
    writeFile(source("SECOND.BIN"), noise(200 * 1024, 2));
    script({line("FIRST.BIN", "Copy", 1), line("SECOND.BIN", "Copy", 1), line("THIRD.TXT", "Copy", 1)});
    scene_.answers("");
    const auto result = scene_.run((home_ / "PLATTER32.EXE").string(), {}, {{"VORN_DISKETTE_IMAGES", "720"}});
    EXPECT_EQ(result.status, 1);
    // The Disk Full box is captioned with the destination on drive A, and THIRD.TXT is never
    // attempted.
    ASSERT_EQ(captions(), (std::vector<std::string>{"Disk 1", "A:\\SECOND.BIN", "Errors Encountered"}));
    EXPECT_EQ(messages()[1].text.substr(0, 10), "Disk Full,");
    EXPECT_TRUE(fs::exists(diskette("Disk_1") / "FIRST.BIN"));
    EXPECT_FALSE(fs::exists(diskette("Disk_1") / "SECOND.BIN"));
    EXPECT_FALSE(fs::exists(diskette("Disk_1") / "THIRD.TXT"));
    const RunResult listing = scene_.run(tool("mdir").string(), {"-b", "-i", diskette("Disk_1.img").string(), "::"});
    // The image holds only the file copied before the failure.
    EXPECT_EQ(listing.output, "::/FIRST.BIN\n");
}

TEST_F(Platter32, AnImageSizeNoDisketteHasIsRefusedAtStart) {
    script({line("README.TXT", "Copy", 1)});
    scene_.answers("");
    // 1000 is not one of the offered diskette sizes, so the run stops before any prompt or folder.
    const auto result = scene_.run((home_ / "PLATTER32.EXE").string(), {}, {{"VORN_DISKETTE_IMAGES", "1000"}});
    EXPECT_EQ(result.status, 1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].caption, "Disk Builder for Win32");
    EXPECT_NE(messages()[0].text.find("720, 1200, 1440 or 2880"), std::string::npos);
    EXPECT_FALSE(fs::exists(diskette("Disk_1")));
}

// The image commands: a folder onto an image and back, what the peer reads of it, and the
// failures with their messages and statuses.
TEST_F(Platter32, ImageAndUnimageCommands) {
    const fs::path exe = home_ / "PLATTER32.EXE";
    const fs::path folder = scene_.work() / "master";
    writeFile(folder / "SETUP.EXE", "program");
    writeFile(folder / "Read Me First.txt", "read me");
    writeFile(folder / "DATA" / "TABLE.DAT", noise(5000, 3));
    // --label names the volume; the resulting image must be exactly 720 KiB and pass fsck.fat.
    auto result =
        scene_.run(exe.string(), {"image", folder.string(), "master.img", "--size", "720", "--label", "Master"});
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(fs::file_size(scene_.work() / "master.img"), 720u * 1024);
    EXPECT_EQ(scene_.run(tool("fsck.fat").string(), {"-n", (scene_.work() / "master.img").string()}).status, 0);
    const RunResult listing =
        scene_.run(tool("mdir").string(), {"-/", "-b", "-i", (scene_.work() / "master.img").string(), "::"});
    // -/ lists recursively and -b lists bare names; the expected listing has the root's entries
    // first, then DATA's.
    EXPECT_EQ(listing.output, "::/DATA/\n::/Read Me First.txt\n::/SETUP.EXE\n::/DATA/TABLE.DAT\n");

    result = scene_.run(exe.string(), {"unimage", "master.img", "back"});
    ASSERT_EQ(result.status, 0) << result.errors;
    for (const char* name : {"SETUP.EXE", "Read Me First.txt", "DATA/TABLE.DAT"})
        EXPECT_EQ(readFile(scene_.work() / "back" / name), readFile(folder / name)) << name;

    // The peer's image reads too.
    const fs::path peer = scene_.work() / "peer.img";
    // An image formatted and filled by mtools at 1440 KB must unimage as well.
    ASSERT_EQ(
        scene_.run(tool("mformat").string(), {"-C", "-f", "1440", "-v", "PEER", "-i", peer.string(), "::"}).status, 0);
    ASSERT_EQ(
        scene_.run(tool("mcopy").string(), {"-i", peer.string(), (folder / "Read Me First.txt").string(), "::"}).status,
        0);
    result = scene_.run(exe.string(), {"unimage", peer.string(), "frompeer"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(readFile(scene_.work() / "frompeer" / "Read Me First.txt"), "read me");

    struct Failure {
        std::string name;
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // 800 KiB of noise exceeds a 720 KB diskette, and text.img has no FAT12 layout at all.
    writeFile(scene_.work() / "big" / "HUGE.BIN", noise(800 * 1024, 4));
    writeFile(scene_.work() / "text.img", "no diskette at all");
    std::string cut = readFile(scene_.work() / "master.img");
    cut[512 + 3] = '\x77';  // the FAT entry of cluster 2 now leads off the diskette
    cut[512 + 4] = '\x07';
    writeFile(scene_.work() / "cut.img", cut);
    // Usage errors exit with 2, failures of a valid command with 1, and help with 0, with its text
    // on stdout.
    for (const auto& f : std::vector<Failure>{
             {"help", {"--help"}, 0, ""},
             {"command help", {"image", "--help"}, 0, ""},
             {"no command", {"nonsense"}, 2, "usage: platter32"},
             {"missing argument", {"image", folder.string()}, 2, "usage: platter32"},
             {"odd size", {"image", folder.string(), "x.img", "--size", "1000"}, 2, "usage: platter32"},
             {"does not fit", {"image", "big", "big.img", "--size", "720"}, 1, "does not fit on a 720 KB diskette"},
             {"not an image", {"unimage", "text.img", "out1"}, 1, "not a FAT12 diskette image"},
             {"damaged", {"unimage", "cut.img", "out2"}, 1, "damaged"},
             {"no such file", {"unimage", "missing.img", "out3"}, 1, "cannot be opened"},
         }) {
        result = scene_.run(exe.string(), f.args);
        EXPECT_EQ(result.status, f.status) << f.name << "\n" << result.errors;
        // For the help cases the message is empty, which find matches at position 0 in any stderr.
        EXPECT_NE(result.errors.find(f.message), std::string::npos) << f.name << "\n" << result.errors;
        if (f.status == 0) {
            EXPECT_NE(result.output.find("Usage"), std::string::npos) << f.name;
        }
    }
    // A failed command leaves neither an image nor an output folder.
    EXPECT_FALSE(fs::exists(scene_.work() / "big.img"));
    EXPECT_FALSE(fs::exists(scene_.work() / "out1"));
    EXPECT_FALSE(fs::exists(scene_.work() / "out2"));
}

TEST_F(Platter32, AnInsertedImageIsReadOnlyAtDriveA) {
    const fs::path exe = home_ / "PLATTER32.EXE";
    writeFile(scene_.work() / "disk" / "INSTALL.TXT", "on the diskette");
    // The image command is accepted without --size or --label.
    ASSERT_EQ(scene_.run(exe.string(), {"image", "disk", "disk.img"}).status, 0);
    // insert makes the image's files visible under the prefix's a: device folder.
    auto result = scene_.run(exe.string(), {"insert", "disk.img"});
    ASSERT_EQ(result.status, 0) << result.errors;
    const fs::path driveA = scene_.prefix() / "dosdevices" / "a:";
    EXPECT_EQ(readFile(driveA / "INSTALL.TXT"), "on the diskette");
    // The files shown at drive A have no owner write permission.
    EXPECT_EQ(fs::status(driveA / "INSTALL.TXT").permissions() & fs::perms::owner_write, fs::perms::none);
    result = scene_.run(exe.string(), {"insert", "No Such Diskette"});
    EXPECT_EQ(result.status, 1);
    // A name that is not an image fails with status 1, and stderr names it.
    EXPECT_NE(result.errors.find("No Such Diskette"), std::string::npos);
}

}  // namespace
}  // namespace vorn::e2e
