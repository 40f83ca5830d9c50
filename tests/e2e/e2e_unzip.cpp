// The self-extractor stubs from the kit: the stub files carry no archive signature, and
// programs built by the batch commands extract under the scripted dialog host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>

#include "support/scene.h"

namespace vorn::e2e {

using namespace test_support;

namespace {

const char* const kStubs[] = {"UNPKW32.BIN", "UNPKW32I.BIN", "UNPK2.BIN", "UNPK2I.BIN"};

// Scans each stub in four-byte steps and flags any word that reads P, K, then one of the pairs 1
// 2, 3 4 or 5 6, which are the ZIP central directory, local header and end record signatures; only
// word-aligned offsets are tested, alongside the expectation that each size is a multiple of four.
TEST(UnzipKit, StubFilesCarryNoArchiveSignatureAtAnyWord) {
    for (const char* name : kStubs) {
        const std::string stub = readFile(buildKit() / name);
        ASSERT_FALSE(stub.empty()) << name;
        EXPECT_EQ(stub.size() % 4, 0u) << name;
        for (std::size_t i = 0; i + 4 <= stub.size(); i += 4) {
            if (stub[i] != 'P' || stub[i + 1] != 'K') continue;
            // The bytes are read as char, and the values 1 to 6 compare the same whether char is
            // signed or not.
            const int a = stub[i + 2], b = stub[i + 3];
            EXPECT_FALSE((a == 1 && b == 2) || (a == 3 && b == 4) || (a == 5 && b == 6))
                << name << " has a signature at offset " << i;
        }
    }
}

// A ZIP archive of `files` (name → contents) made by the zip program.
fs::path makeArchive(Scene& scene, const std::map<std::string, std::string>& files, const std::string& level = "-6") {
    const fs::path source = scene.root() / "source";
    for (const auto& [name, contents] : files) {
        fs::create_directories((source / name).parent_path());
        writeFile(source / name, contents);
        // Names ending in .EXE get the owner execute bit before zipping, so the SETUP.EXE shell
        // script in the installer test is stored as a runnable file.
        if (name.ends_with(".EXE")) fs::permissions(source / name, fs::perms::owner_exec, fs::perm_options::add);
    }
    const fs::path archive = scene.root() / "PACK.ZIP";
    // Zips from inside the source folder so entry names are relative, such as DATA/VALUES.DAT; -X
    // leaves out extra file attributes, and the archive is written beside source rather than
    // inside it.
    const std::string command =
        "cd '" + source.string() + "' && zip -q -r -X " + level + " '" + archive.string() + "' .";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return archive;
}

bool hasMessage(const Scene& scene, const std::string& text) {
    for (const auto& e : scene.events("message"))
        if (e.value("text", "") == text) return true;
    return false;
}

TEST(UnzipKit, PlainSfxFromKvtoolsExtractsIntoTheCurrentDirectory) {
    Scene scene;
    const fs::path archive =
        makeArchive(scene, {{"README.TXT", "read me\n"}, {"DATA/VALUES.DAT", std::string(5000, 'v')}});
    const fs::path sfx = scene.root() / "PACK.EXE";
    RunResult built = scene.run("KVTOOLS.EXE", {"sfx", archive.string(), "-o", sfx.string()});
    ASSERT_EQ(built.status, 0) << built.output << built.errors;
    // The built program must be the stub followed by the archive with nothing added, so its size
    // is exactly the two sizes summed.
    EXPECT_EQ(fs::file_size(sfx), fs::file_size(buildKit() / "UNPKW32.BIN") + fs::file_size(archive));

    // The scripted host takes these answers in order: a press of OK, then an Ok reply.
    scene.answers("press OK\nOk\n");
    RunResult run = scene.run(sfx.string());
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(readFile(scene.work() / "README.TXT"), "read me\n");
    EXPECT_EQ(readFile(scene.work() / "DATA" / "VALUES.DAT"), std::string(5000, 'v'));
    EXPECT_TRUE(hasMessage(scene, "Extraction Complete 2 files processed"));
}

TEST(UnzipKit, InstallerSfxFromKvmakeStartsSetup) {
    Scene scene;
    const fs::path archive = makeArchive(scene, {{"SETUP.EXE", "#!/bin/sh\necho ran > ran.txt\n"}, {"APP.DAT", "app"}});
    const fs::path sfx = scene.root() / "INST.EXE";
    RunResult built = scene.run("KVMAKE.EXE", {"sfx", archive.string(), "-o", sfx.string()});
    ASSERT_EQ(built.status, 0) << built.output << built.errors;

    scene.answers("press OK\n");
    RunResult run = scene.run(sfx.string());
    EXPECT_EQ(run.status, 0) << run.errors;
    auto starts = scene.events("start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NE(starts[0].value("command", "").find("SETUP.EXE"), std::string::npos);
    // The installer stub starts SETUP.EXE exactly once and, unlike the plain stub, shows no
    // completion message.
    EXPECT_FALSE(hasMessage(scene, "Extraction Complete 2 files processed"));
}

TEST(UnzipKit, StubWithoutArchiveListsNothingAndCancelStops) {
    Scene scene;
    const fs::path bare = scene.root() / "BARE.EXE";
    fs::copy_file(buildKit() / "UNPKW32.BIN", bare);
    fs::permissions(bare, fs::perms::owner_exec, fs::perm_options::add);
    // Five answers, taken in order. The run must end with status 1, having shown Not A Bound Zip
    // File as a status line and the Stopped at your request message.
    scene.answers("press List\npress Cancel\nNo\npress Cancel\nYes\n");
    RunResult run = scene.run(bare.string());
    EXPECT_EQ(run.status, 1);
    bool listed = false;
    for (const auto& e : scene.events("status")) listed |= e.value("text", "") == "Not A Bound Zip File";
    EXPECT_TRUE(listed);
    EXPECT_TRUE(hasMessage(scene, "Stopped at your request"));
    // Here the last message box is captioned with the file name including .EXE, while the OS/2
    // stub below uses BROKEN without it.
    EXPECT_EQ(scene.events("message").back().value("caption", ""), "BARE.EXE");
}

TEST(UnzipKit, Os2StubStopsOnACorruptEntry) {
    Scene scene;
    // Level -0 stores the entry uncompressed, so a flipped archive byte lands directly among the
    // 100 a characters.
    const fs::path archive = makeArchive(scene, {{"A.TXT", std::string(100, 'a')}}, "-0");
    // Built by hand as stub bytes then archive bytes. The flip below, at stub size + 30 + 5 (the
    // length of A.TXT) + 10, hits the eleventh stored byte.
    std::string joined = readFile(buildKit() / "UNPK2.BIN") + readFile(archive);
    // Damage the stored data (after the 30-byte header and the name): the CRC no longer matches.
    joined[readFile(buildKit() / "UNPK2.BIN").size() + 30 + 5 + 10] ^= 1;
    const fs::path sfx = scene.root() / "BROKEN.EXE";
    writeFile(sfx, joined);
    fs::permissions(sfx, fs::perms::owner_exec, fs::perm_options::add);
    scene.answers("press ok\n");
    RunResult run = scene.run(sfx.string());
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(hasMessage(scene, "CRC error -- Aborting"));
    EXPECT_EQ(scene.events("message").back().value("caption", ""), "BROKEN");
}

}  // namespace
}  // namespace vorn::e2e
