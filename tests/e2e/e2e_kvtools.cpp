// KVTOOLS's batch commands from the kit: status lines on stdout, boxes through the scripted
// dialog host, exit status 0 on success and 1 otherwise.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>

#include "support/scene.h"

namespace vorn::e2e {

using namespace test_support;

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Builds deterministic filler for round trips: byte i is (i*131 + i/7) & 0xFF, so i=0 gives 0, i=1
// gives 131 and i=7 gives (917+1) & 0xFF = 150. Zero bytes are included, so a text-mode or
// truncation slip in a tool shows up as a mismatch.
std::string bytes(std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    return data;
}

// Returns the first message box in the transcript whose text matches exactly, or nullptr. The
// pointer aims into a function-static copy of the events, so it stays valid only until the next
// call to message; each test reads the fields it needs before asking again.
const nlohmann::json* message(const Scene& scene, const std::string& text) {
    static std::vector<nlohmann::json> events;
    events = scene.events("message");
    for (const auto& e : events)
        if (e.value("text", "") == text) return &e;
    return nullptr;
}

// The libraries a run of the program loaded, as the dynamic loader reports them.
std::string loadedLibraries(Scene& scene, const std::string& program, const std::vector<std::string>& args) {
    // With LD_DEBUG=libs the glibc dynamic loader writes each library it searches and loads to
    // standard error, which is why the stderr text is returned. A nonzero status is recorded as a
    // non-fatal failure, and the text is still returned.
    RunResult r = scene.run(program, args, {{"LD_DEBUG", "libs"}});
    EXPECT_EQ(r.status, 0) << r.output << r.errors;
    return r.errors;
}

TEST(KvtoolsKit, BatchCommandsLoadNoWindowToolkit) {
    Scene scene;
    writeFile(scene.work() / "BIG.DAT", bytes(3000));
    const std::string split = loadedLibraries(scene, "KVTOOLS.EXE", {"split", "BIG.DAT", "--size", "1000"});
    EXPECT_THAT(split, HasSubstr("libc.so"));  // the report is there at all
    // The batch commands must run without the window toolkit being loaded at all.
    EXPECT_THAT(split, Not(HasSubstr("libQt")));
    // BIG.001 is the first 1000-byte component of the split above. new.bin is longer and
    // different, so KVMAKE has a real difference to encode.
    writeFile(scene.work() / "new.bin", bytes(4000) + "more");
    const std::string patch = loadedLibraries(scene, "KVMAKE.EXE", {"patch", "BIG.001", "new.bin", "P.KVP"});
    EXPECT_THAT(patch, Not(HasSubstr("libQt")));
    // An unknown option is a usage error, which exits with 2 rather than the 1 that a failed
    // command gives.
    EXPECT_EQ(scene.run("KVTOOLS.EXE", {"split", "--bogus"}).status, 2);
}

// The events of one dialog of the transcript.
std::vector<nlohmann::json> dialogEvents(const Scene& scene, const std::string& id) {
    // Keeps every dialog event whose id equals the given one, in transcript order; an empty vector
    // means that window never opened.
    std::vector<nlohmann::json> found;
    for (const auto& e : scene.events("dialog"))
        if (e.value("id", "") == id) found.push_back(e);
    return found;
}

// Collects, in order, the texts of the status events tagged with the given dialog id, so a test
// can compare a window's status line history.
std::vector<std::string> statusTexts(const Scene& scene, const std::string& dialog) {
    std::vector<std::string> texts;
    for (const auto& e : scene.events("status"))
        if (e.value("dialog", "") == dialog) texts.push_back(e.value("text", ""));
    return texts;
}

TEST(KvtoolsKit, WithoutArgumentsTheWindowsAnswerTheScript) {
    Scene scene;
    const std::string data = bytes(2500);
    writeFile(scene.work() / "BIG.DAT", data);
    // The script drives the main window into the split window, then into the rebuild window, then
    // out through Exit. Splitting 2500 bytes at 1000 gives BIG.001 to BIG.003, which the rebuild
    // joins into BIG.NEW.
    scene.answers(
        "press &Split\n"
        "press 1. Select\nfile BIG.DAT\n"
        "set 3. Component Size=1000\n"
        "press 5. Split\npress 6. Finished\n"
        "press &Build\n"
        "press 1. Select\nfile BIG.001\n"
        "set 2. Extension For Rebuilt File=NEW\n"
        "press 4. Rebuild\npress 5. Finished\n"
        "press Exit\n");
    RunResult r = scene.run("KVTOOLS.EXE");
    ASSERT_EQ(r.status, 0) << r.output << r.errors;
    EXPECT_EQ(readFile(scene.work() / "BIG.NEW"), data);
    // The main window opens exactly once, and its single event records the Exit press.
    ASSERT_EQ(dialogEvents(scene, "PLNMAIN").size(), 1u);
    EXPECT_EQ(dialogEvents(scene, "PLNMAIN")[0]["pressed"], "exit");
    ASSERT_EQ(dialogEvents(scene, "SPLITFILE").size(), 1u);
    EXPECT_EQ(dialogEvents(scene, "SPLITFILE")[0]["fields"]["componentSize"], "1000");
    EXPECT_THAT(statusTexts(scene, "SPLITFILE"), Contains(HasSubstr("Last Component is ")));
    EXPECT_THAT(statusTexts(scene, "REBUILD"), Contains(HasSubstr("BIG.NEW Completed!")));
    // Every event comes from KVTOOLS itself; no other program of the kit wrote to the transcript.
    for (const auto& e : scene.transcript()) EXPECT_EQ(e["program"], "kvtools");
}

TEST(KvtoolsKit, MakeAPatchInKvmakesWindowAndApplyItInKvtoolsWindowAndCommandLine) {
    Scene scene;
    // newer is older with eight bytes inserted at offset 7000, 20008 bytes in all, so the patch
    // has to carry an insertion rather than an overwrite.
    const std::string older = bytes(20000), newer = older.substr(0, 7000) + "new text" + older.substr(7000);
    writeFile(scene.work() / "old/REPORT.EXE", older);
    writeFile(scene.work() / "REPORT.EXE", newer);
    // An unrelated REPORT.001 already sits beside the old file. The expected first status of the
    // apply window is old/REPORT.002, so that file is passed over.
    writeFile(scene.work() / "old/REPORT.001", "another purpose");
    // In KVMAKE's patch window, button 1 selects the new file and button 2 picks the old one; the
    // patch is named after the old file and lands beside it.
    scene.answers(
        "press &Patch\n"
        "press 1. Select\nfile REPORT.EXE\n"
        "press 2. Pick\nfile old/REPORT.EXE\n"
        "press 3. Create\npress 4. Finished\npress Exit\n");
    ASSERT_EQ(scene.run("KVMAKE.EXE").status, 0);
    EXPECT_THAT(statusTexts(scene, "MAKPAT"),
                ElementsAre(" Creating old/REPORT.KVP - It May Take Awhile", "Created old/REPORT.KVP"));

    scene.answers(
        "press &Patch\n"
        "press 1. Select\nfile old/REPORT.EXE\n"
        "press 2. Pick\nfile old/REPORT.KVP\n"
        "press 3. Apply\npress 4. Finished\npress Exit\n");
    ASSERT_EQ(scene.run("KVTOOLS.EXE").status, 0);
    EXPECT_THAT(statusTexts(scene, "APAT"),
                ElementsAre("old/REPORT.002", "Creating old/REPORT.EXE", "old/REPORT.EXE Was Successfully Updated"));
    EXPECT_EQ(readFile(scene.work() / "old/REPORT.EXE"), newer);

    // Applying a second time meets the already updated file, which the patch refuses with status
    // 1.
    RunResult again = scene.run("KVTOOLS.EXE", {"patch", "old/REPORT.EXE", "old/REPORT.KVP"});
    EXPECT_EQ(again.status, 1);
    EXPECT_THAT(again.output, HasSubstr("old/REPORT.EXE Is Not The File old/REPORT.KVP Was Created For \n"));
    // A fresh copy of the old content in another folder is accepted, so the patch matches by
    // content rather than by path.
    writeFile(scene.work() / "second/REPORT.EXE", older);
    RunResult patched = scene.run("KVTOOLS.EXE", {"patch", "second/REPORT.EXE", "old/REPORT.KVP"});
    EXPECT_EQ(patched.status, 0) << patched.output;
    EXPECT_EQ(readFile(scene.work() / "second/REPORT.EXE"), newer);
    // A single argument is a usage error with status 2.
    EXPECT_EQ(scene.run("KVTOOLS.EXE", {"patch", "only-one"}).status, 2);
}

TEST(KvtoolsKit, AnArchiveAndItsSelfExtractorMadeInTheWindowsExtract) {
    Scene scene;
    writeFile(scene.work() / "pack/README.TXT", "read me\n");
    writeFile(scene.work() / "pack/DATA/VALUES.DAT", std::string(5000, 'v'));
    // The archive is built from the pack folder and named PACK.ZIP inside it, which is why the Sfx
    // window then selects pack/PACK.ZIP.
    scene.answers(
        "press &Zip create\n"
        "press dirs\n"  // nothing chosen: stays
        "set dirs=[pack]\npress dirs\n"
        "set 2. New Zip Name=PACK.ZIP\n"
        "press 5. Create\npress 6. Finished\n"
        "press Sf&x\n"
        "press 1. Select\nfile pack/PACK.ZIP\n"
        "press &Create\npress &Finished\n"
        "press Exit\n");
    ASSERT_EQ(scene.run("KVTOOLS.EXE").status, 0);
    // The two files are README.TXT and DATA/VALUES.DAT.
    EXPECT_THAT(statusTexts(scene, "NEWZIP"), Contains("Done, 2 files added"));
    EXPECT_THAT(statusTexts(scene, "CRSFX"), Contains("Self Extracting Executable Created"));
    const fs::path sfx = scene.work() / "pack/PACK.EXE";
    ASSERT_TRUE(fs::exists(sfx));
    fs::create_directory(scene.work() / "target");
    // The script presses the extractor's own confirmation, then acknowledges its closing box.
    scene.answers("press OK\nOk\n");
    // Run with target as its working directory, the extractor writes there and recreates the DATA
    // subfolder.
    RunResult run = scene.run(sfx.string(), {}, {}, scene.work() / "target");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(readFile(scene.work() / "target/README.TXT"), "read me\n");
    EXPECT_EQ(readFile(scene.work() / "target/DATA/VALUES.DAT"), std::string(5000, 'v'));
}

TEST(KvtoolsKit, UuencodeAndUudecodeRoundTrip) {
    Scene scene;
    const std::string data = bytes(5000);
    writeFile(scene.work() / "data.bin", data);
    // --xx selects the xx encoding, whose output takes the .xxe extension.
    RunResult encode = scene.run("KVTOOLS.EXE", {"uuencode", "data.bin", "--xx"});
    ASSERT_EQ(encode.status, 0) << encode.errors;
    EXPECT_THAT(encode.output, HasSubstr(" Writing data.xxe\n"));
    EXPECT_THAT(encode.output, HasSubstr("Done\n"));
    // Removing the source forces the decoder to recreate data.bin from the name stored in the
    // encoded file.
    fs::remove(scene.work() / "data.bin");
    RunResult decode = scene.run("KVTOOLS.EXE", {"uudecode", "data.xxe"});
    ASSERT_EQ(decode.status, 0) << decode.errors;
    EXPECT_EQ(readFile(scene.work() / "data.bin"), data);
}

TEST(KvtoolsKit, CellsOutsideTheRangeShowTheirBox) {
    Scene scene;
    writeFile(scene.work() / "data.bin", "x");
    // 21 lies just above the accepted range of 15 to 20.
    RunResult r = scene.run("KVTOOLS.EXE", {"uuencode", "data.bin", "--cells", "21"});
    EXPECT_EQ(r.status, 1);
    const auto* box = message(scene, "Acceptable Value Range Between  15 and 20");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ((*box)["caption"], "Invalid Cells Per Line");
    // A refused value leaves no output file behind.
    EXPECT_FALSE(fs::exists(scene.work() / "data.uue"));
}

TEST(KvtoolsKit, MimeEncodeAndDecodeToInternalNames) {
    Scene scene;
    const std::string data = bytes(3000);
    writeFile(scene.work() / "pic.gif", data);
    ASSERT_EQ(scene.run("KVTOOLS.EXE", {"mime", "encode", "pic.gif"}).status, 0);
    // The encoded file records the original name, which the decode below uses to restore pic.gif
    // after it has been removed.
    EXPECT_THAT(readFile(scene.work() / "pic.MME"), HasSubstr("name=pic.gif\n"));
    fs::remove(scene.work() / "pic.gif");
    RunResult r = scene.run("KVTOOLS.EXE", {"mime", "decode", "pic.MME"});
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.output, HasSubstr("Creating pic.gif\nDONE\n"));
    EXPECT_EQ(readFile(scene.work() / "pic.gif"), data);
}

TEST(KvtoolsKit, SplitAndRebuild) {
    Scene scene;
    const std::string data = bytes(2500);
    writeFile(scene.work() / "BIG.DAT", data);
    ASSERT_EQ(scene.run("KVTOOLS.EXE", {"split", "BIG.DAT", "--size", "1000", "--delete"}).status, 0);
    EXPECT_FALSE(fs::exists(scene.work() / "BIG.DAT"));
    // 2500 bytes at 1000 per component give 1000, 1000 and 500, so the third component is the
    // short one; --delete has removed the original.
    EXPECT_EQ(fs::file_size(scene.work() / "BIG.003"), 500u);
    RunResult r = scene.run("KVTOOLS.EXE", {"rebuild", "BIG.001", "--ext", "DAT"});
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.output, HasSubstr("BIG.DAT Completed!"));
    EXPECT_EQ(readFile(scene.work() / "BIG.DAT"), data);

    // A file whose extension is already numeric, like a component, may not be split again. The
    // refusal is a Stop box and status 1.
    RunResult refused = scene.run("KVTOOLS.EXE", {"split", "BIG.001", "--size", "10"});
    EXPECT_EQ(refused.status, 1);
    const auto* box = message(scene, "Numeric File Extension 001 Not Allowed.");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ((*box)["caption"], "File Extension Error");
    EXPECT_EQ((*box)["icon"], "Stop");
}

TEST(KvtoolsKit, ZipCreateAsksBeforeReplacingAndListsTheArchive) {
    Scene scene;
    fs::create_directories(scene.work() / "tree/sub");
    writeFile(scene.work() / "tree/a.txt", "alpha");
    writeFile(scene.work() / "tree/sub/b.txt", "beta");
    ASSERT_EQ(scene.run("KVTOOLS.EXE", {"zip", "create", "Untitled.zip", "--dir", "tree"}).status, 0);
    // The second create finds Untitled.zip and is answered No, so it stops with status 1 and the
    // first archive stays as it was.
    scene.answers("No\n");
    EXPECT_EQ(scene.run("KVTOOLS.EXE", {"zip", "create", "Untitled.zip", "--dir", "tree", "--masks", "*.dat"}).status,
              1);
    const auto* box = message(scene, "Exists - Overwrite It?");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ((*box)["caption"], "Untitled.zip");
    EXPECT_EQ((*box)["answer"], "No");

    RunResult list = scene.run("KVTOOLS.EXE", {"zip", "list", "Untitled.zip"});
    EXPECT_EQ(list.status, 0);
    // The listing is of the first archive: a.txt is 5 bytes and sub/b.txt is 4, giving the total
    // of 9. Entries keep their path below the chosen folder.
    EXPECT_THAT(list.output, HasSubstr(" SIZE:5 COMPRESSED:"));
    EXPECT_THAT(list.output, HasSubstr("NAME:sub/b.txt * COMMENT: \n"));
    EXPECT_THAT(list.output, HasSubstr("Total Files: 2  Size: 9 Compressed: "));

    fs::create_directory(scene.work() / "out");
    // Only the named entry is extracted, into its own subfolder under out.
    ASSERT_EQ(scene.run("KVTOOLS.EXE", {"zip", "extract", "Untitled.zip", "out", "sub/b.txt"}).status, 0);
    EXPECT_EQ(readFile(scene.work() / "out/sub/b.txt"), "beta");
    EXPECT_FALSE(fs::exists(scene.work() / "out/a.txt"));
}

TEST(KvtoolsKit, ZipAddDeleteAndCopyRefusals) {
    Scene scene;
    writeFile(scene.work() / "a.txt", "alpha");
    RunResult missing = scene.run("KVTOOLS.EXE", {"zip", "add", "none.zip", "a.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(message(scene, "Does Not Exist - Cannot Add To It!"), nullptr);

    ASSERT_EQ(scene.run("KVTOOLS.EXE", {"zip", "create", "one.zip", "--masks", "*.txt"}).status, 0);
    // ONE.ZIP differs from one.zip only in case and is expected to count as the same file.
    RunResult same = scene.run("KVTOOLS.EXE", {"zip", "copy", "one.zip", "ONE.ZIP", "--all"});
    EXPECT_EQ(same.status, 1);
    const auto* box =
        message(scene, "The Same File Was Selected To Send And Receive Components.\nPlease Reselect One Of The Files");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ((*box)["caption"], "File Selection Error!");

    // Deleting from an archive leaves the previous archive as one.BAK, which still lists a.txt.
    ASSERT_EQ(scene.run("KVTOOLS.EXE", {"zip", "delete", "one.zip", "a.txt"}).status, 0);
    RunResult bak = scene.run("KVTOOLS.EXE", {"zip", "list", "one.BAK"});
    EXPECT_THAT(bak.output, HasSubstr("NAME:a.txt"));
}

}  // namespace
}  // namespace vorn::e2e
