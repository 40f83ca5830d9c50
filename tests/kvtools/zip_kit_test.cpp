/*
 * Tests the zip tools: DOS-style masks, gathering files by mask, Kit's create, add, delete, copy
 * and extract, and the zip_steps functions that wrap them with questions to the user. Each
 * ZipTools test starts from the same tree of five files. Archives are read back through
 * Kit::readDirectory to check names and sizes, or walked byte by byte to check their local
 * headers. rawArchive writes through libzip directly, so tests can use entry names Kit would never
 * produce. Abort is driven from the feedback's onPump hook, which runs during work.
 */
#include "kvtools/zip_kit.h"

#include <gmock/gmock.h>
#include <zip.h>

#include "kvtools/zip_steps.h"
#include "support/programs.h"
#include "tool_test.h"
#include "unzip/unzip_to_directory.h"

namespace vorn::kvtools::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using zip::Entry;
using zip::Kit;

std::vector<std::string> names(const std::vector<Entry>& entries) {
    std::vector<std::string> result;
    for (const Entry& e : entries) result.push_back(e.name);
    return result;
}

// The general-purpose flags of every local header, walked from the start of the archive
// (possible only when no entry defers its sizes to a data descriptor).
std::vector<std::uint16_t> localHeaderFlags(const std::string& bytes) {
    // Zip stores its numbers little-endian, so the low byte comes first.
    auto u16 = [&](std::size_t at) {
        return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                          static_cast<std::uint8_t>(bytes[at + 1]) << 8);
    };
    auto u32 = [&](std::size_t at) { return std::uint32_t{u16(at)} | std::uint32_t{u16(at + 2)} << 16; };
    std::vector<std::uint16_t> flags;
    std::size_t at = 0;
    // 0x04034b50 is the local file header signature, and each header has 30 fixed bytes. The walk
    // stops at the first other signature, such as the central directory.
    while (at + 30 <= bytes.size() && u32(at) == 0x04034b50) {
        // Offset 6 holds the general-purpose flags.
        flags.push_back(u16(at + 6));
        // The next header follows the name (length at offset 26), the extra field (length at 28)
        // and the compressed data (size at 18). A 5-byte name, no extra field and 300 data bytes
        // put the next header 335 bytes on.
        at += 30 + u16(at + 26) + u16(at + 28) + u32(at + 18);
    }
    return flags;
}

// An archive written directly through the library, with names of our choice.
void rawArchive(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& files) {
    int error = 0;
    // ZIP_TRUNCATE replaces any archive already at the path.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, data] : files) {
        // With the last argument 0, libzip does not free the buffer, so the data must outlive
        // zip_close; the caller's vector holds it until then.
        zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
        // ZIP_FL_ENC_RAW stores the name bytes as given, so names like "../evil.txt" reach the
        // archive unchanged.
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_RAW), 0) << name;
    }
    // libzip writes the archive on close. An ASSERT in this void helper only leaves the helper,
    // not the test.
    ASSERT_EQ(zip_close(archive), 0);
}

class ZipTools : public ToolTest {
protected:
    // The base SetUp runs first so that the tree is made inside the fresh folder.
    void SetUp() override {
        ToolTest::SetUp();
        fs::create_directories("tree/sub/deeper");
        writeFile("tree/A.EXE", patternBytes(5000));
        // 20000 equal bytes compress well, which lets a test check that compression happened.
        writeFile("tree/b.dat", std::string(20000, 'b'));
        writeFile("tree/notes.txt", "notes");
        writeFile("tree/sub/c.k12", "c");
        writeFile("tree/sub/deeper/d.dat", "d");
    }
    // An archive that cannot be read gives an empty list.
    std::vector<Entry> read(const std::string& archive) {
        auto directory = kit.readDirectory(archive);
        return directory ? directory->entries : std::vector<Entry>{};
    }

    Kit kit{feedback};
};

TEST(ZipMasks, DosWildcards) {
    struct Case {
        std::string name, mask;
        bool matches;
    } cases[] = {
        {"A.EXE", "*.exe", true},       {"a.exe", "*.EXE", true},       {"setup", "*.*", true},
        {"x.k12", "*.K??", true},       {"x.k", "*.K??", true},         {"x.k123", "*.K??", false},
        {"readme", "readme.*", true},   {"readme", "*.", true},         {"readme.txt", "*.", false},
        {"data.dat", "d?ta.dat", true}, {"dta.dat", "d?ta.dat", false}, {"abc", "*b*", true},
        {"file.dat", "*.exe", false},
    };
    for (const auto& c : cases) EXPECT_EQ(zip::matchesMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
    // Spaces are trimmed and empty items dropped.
    EXPECT_THAT(zip::splitMasks("*.exe , *.dll,*.dat,, "), ElementsAre("*.exe", "*.dll", "*.dat"));
}

// Names are stored relative to the root with '/'. The fourth argument leaves out the archive being
// written, so it is never added to itself.
TEST_F(ZipTools, FilesByMasksWithAndWithoutSubdirectories) {
    auto stored = [](const std::vector<zip::SourceFile>& files) {
        std::vector<std::string> result;
        for (const auto& f : files) result.push_back(f.name);
        return result;
    };
    EXPECT_THAT(stored(zip::filesByMasks("tree", "*.EXE,*.DAT,*.K??", true)),
                ElementsAre("A.EXE", "b.dat", "sub/c.k12", "sub/deeper/d.dat"));
    EXPECT_THAT(stored(zip::filesByMasks("tree", "*.dat", false)), ElementsAre("b.dat"));
    writeFile("tree/self.zip", "x");
    EXPECT_THAT(stored(zip::filesByMasks("tree", "*.zip", false, "tree/self.zip")), ElementsAre());
}

// Each entry's name appears as a status while it is added, and the count goes into the final
// status.
TEST_F(ZipTools, CreateListsAndAsksBeforeReplacing) {
    ASSERT_TRUE(zip::createStep(kit, feedback, "Untitled.zip", "tree", "*.*", true));
    EXPECT_EQ(kit.status(), "Done, 5 files added");
    EXPECT_EQ(feedback.last(), "Done, 5 files added");
    EXPECT_TRUE(feedback.showed("sub/c.k12"));  // the entry being added, in the status line
    EXPECT_TRUE(feedback.messages.empty());
    auto entries = read("Untitled.zip");
    EXPECT_THAT(names(entries), ElementsAre("A.EXE", "b.dat", "notes.txt", "sub/c.k12", "sub/deeper/d.dat"));
    EXPECT_EQ(entries[1].size, 20000u);
    EXPECT_LT(entries[1].compressedSize, 1000u);

    // An existing archive brings a Yes/No box with a Stop icon, captioned with its name; No leaves
    // all 5 entries.
    feedback.answers = {ui::Answer::No};
    EXPECT_FALSE(zip::createStep(kit, feedback, "Untitled.zip", "tree", "*.txt", true));
    ASSERT_EQ(feedback.messages.size(), 1u);
    EXPECT_EQ(feedback.messages[0].caption, "Untitled.zip");
    EXPECT_EQ(feedback.messages[0].text, "Exists - Overwrite It?");
    EXPECT_EQ(feedback.messages[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(feedback.messages[0].icon, ui::Icon::Stop);
    EXPECT_EQ(read("Untitled.zip").size(), 5u);

    feedback.answers = {ui::Answer::Yes};
    // Yes replaces the whole archive rather than adding to it.
    ASSERT_TRUE(zip::createStep(kit, feedback, "Untitled.zip", "tree", "*.txt", false));
    EXPECT_THAT(names(read("Untitled.zip")), ElementsAre("notes.txt"));
}

// Neither the created entries nor the one copied from another archive set flag bit 3, so 5 plus 1
// headers can be walked.
TEST_F(ZipTools, ArchivesWeWriteCarryNoDataDescriptorsAndPassOtherReaders) {
    ASSERT_TRUE(kit.create("out.zip", zip::filesByMasks("tree", "*.*", true)));
    rawArchive("other.zip", {{"extra.bin", patternBytes(3000)}});
    ASSERT_TRUE(kit.copyMarked("other.zip", "out.zip", read("other.zip"), true));
    const auto flags = localHeaderFlags(readFile("out.zip"));
    ASSERT_EQ(flags.size(), 6u);
    // Bit 3, value 8, marks sizes deferred to a data descriptor.
    for (std::uint16_t f : flags) EXPECT_EQ(f & 8, 0);

    ASSERT_TRUE(test_support::programOnPath("unzip") && test_support::programOnPath("7zz"))
        << "unzip or 7zip is missing; tools/install-deps.sh installs them";
    EXPECT_EQ(run({"unzip", "-tq", "out.zip"}, dir), 0);
    EXPECT_EQ(run({"7zz", "t", "out.zip"}, dir), 0);

    std::string status;
    EXPECT_EQ(unzip::unzipToDirectory((dir / "out.zip").string(), (dir / "engine").string(), status), 4);
    // The folder may be named in either case, so both are tried.
    fs::path engine = dir / "ENGINE";
    if (!fs::exists(engine)) engine = dir / "engine";
    EXPECT_EQ(readFile(engine / "b.dat"), std::string(20000, 'b'));
    EXPECT_EQ(readFile(engine / "extra.bin"), patternBytes(3000));
}

TEST_F(ZipTools, AddNeedsAnExistingArchiveAndRefreshReplacesEntries) {
    const auto files = zip::filesByMasks("tree", "*.txt", false);
    EXPECT_FALSE(zip::addStep(kit, feedback, "missing.zip", files, true));
    ASSERT_EQ(feedback.messages.size(), 1u);
    EXPECT_EQ(feedback.messages[0].caption, "missing.zip");
    EXPECT_EQ(feedback.messages[0].text, "Does Not Exist - Cannot Add To It!");
    EXPECT_FALSE(fs::exists("missing.zip"));

    ASSERT_TRUE(kit.create("a.zip", zip::filesByMasks("tree", "*.txt,*.exe", false)));
    writeFile("tree/notes.txt", "new notes, longer");
    ASSERT_TRUE(zip::addStep(kit, feedback, "a.zip", zip::filesByMasks("tree", "*.txt,*.dat", false), false));
    EXPECT_EQ(kit.status(), "Done, 1 files added, 1 already in the archive");
    auto entries = read("a.zip");
    EXPECT_THAT(names(entries), ElementsAre("A.EXE", "notes.txt", "b.dat"));
    EXPECT_EQ(entries[1].size, 5u);

    ASSERT_TRUE(zip::addStep(kit, feedback, "a.zip", files, true));
    entries = read("a.zip");
    EXPECT_THAT(names(entries), ElementsAre("A.EXE", "b.dat", "notes.txt"));
    EXPECT_EQ(entries[2].size, 17u);
}

// deleteMarked keeps the previous archive as keep.BAK, replacing the stale backup. markOnly marks
// the named entries whatever their order.
TEST_F(ZipTools, DeleteKeepsThePreviousArchiveAsBak) {
    ASSERT_TRUE(kit.create("keep.zip", zip::filesByMasks("tree", "*.*", false)));
    writeFile("keep.BAK", "stale backup");
    auto entries = read("keep.zip");
    zip::markOnly(entries, {"b.dat", "A.EXE"});
    ASSERT_TRUE(kit.deleteMarked("keep.zip", entries));
    EXPECT_EQ(kit.backupName(), "keep.BAK");
    EXPECT_EQ(kit.status(), "Done, 2 entries deleted");
    EXPECT_THAT(names(read("keep.zip")), ElementsAre("notes.txt"));
    EXPECT_THAT(names(read("keep.BAK")), ElementsAre("A.EXE", "b.dat", "notes.txt"));

    // Deleting every entry leaves an empty archive, not none.
    ASSERT_TRUE(kit.deleteMarked("keep.zip", read("keep.zip")));
    // An archive emptied by deletion can still be read and listed.
    auto directory = kit.readDirectory("keep.zip");
    ASSERT_TRUE(directory);
    EXPECT_THAT(zip::listingLines(*directory),
                ElementsAre(" No Comment Found", "No entries in archive\n", "Total Files: 0  Size: 0 Compressed: 0"));
}

// "SEND.ZIP" and "./send.zip" are both taken as the same archive as "send.zip", so each is refused
// with a box and the archive is left as it was.
TEST_F(ZipTools, CopyRefusesTheSameArchiveAndHonoursRefresh) {
    ASSERT_TRUE(kit.create("send.zip", zip::filesByMasks("tree", "*.*", true)));
    ASSERT_TRUE(kit.create("recv.zip", zip::filesByMasks("tree", "notes.txt", false)));
    const auto before = readFile("send.zip");
    EXPECT_FALSE(zip::copyStep(kit, feedback, "send.zip", "SEND.ZIP", read("send.zip"), true));
    EXPECT_FALSE(zip::copyStep(kit, feedback, "send.zip", "./send.zip", read("send.zip"), true));
    ASSERT_EQ(feedback.messages.size(), 2u);
    EXPECT_EQ(feedback.messages[0].caption, "File Selection Error!");
    EXPECT_EQ(feedback.messages[0].text,
              "The Same File Was Selected To Send And Receive Components.\nPlease Reselect One Of The Files");
    EXPECT_EQ(readFile("send.zip"), before);

    auto entries = read("send.zip");
    zip::markOnly(entries, {"notes.txt", "sub/c.k12"});
    // With refresh off, notes.txt, already in recv.zip, is skipped and counted; with refresh on,
    // both entries are copied without making duplicates.
    ASSERT_TRUE(zip::copyStep(kit, feedback, "send.zip", "recv.zip", entries, false));
    EXPECT_EQ(kit.status(), "Done, 1 entries copied, 1 already in the archive");
    EXPECT_THAT(names(read("recv.zip")), ElementsAre("notes.txt", "sub/c.k12"));
    ASSERT_TRUE(zip::copyStep(kit, feedback, "send.zip", "recv.zip", entries, true));
    EXPECT_EQ(kit.status(), "Done, 2 entries copied");
    EXPECT_THAT(names(read("recv.zip")), ElementsAre("notes.txt", "sub/c.k12"));
}

// Names that climb with "..", start with '/' or a drive letter, or climb with backslashes are
// skipped with a status. Skipping any makes extractMarked return false; the unmarked entry is not
// counted, giving 2 extracted and 4 not.
TEST_F(ZipTools, ExtractWritesMarkedEntriesAndSkipsNamesThatLeaveTheDirectory) {
    rawArchive("mixed.zip", {{"good.txt", "good"},
                             {"../evil.txt", "evil"},
                             {"/abs.txt", "abs"},
                             {"C:drive.txt", "drive"},
                             {"dir/..\\..\\back.txt", "back"},
                             {"dir/inner.txt", "inner"},
                             {"unmarked.txt", "no"}});
    fs::create_directory("out");
    auto entries = read("mixed.zip");
    // Entries come back in archive order, so the last one is "unmarked.txt".
    entries.back().marked = false;
    EXPECT_FALSE(kit.extractMarked("mixed.zip", entries, "out"));
    EXPECT_EQ(readFile("out/good.txt"), "good");
    EXPECT_EQ(readFile("out/dir/inner.txt"), "inner");
    EXPECT_FALSE(fs::exists("out/unmarked.txt"));
    EXPECT_FALSE(fs::exists("evil.txt"));
    EXPECT_FALSE(fs::exists("back.txt"));
    for (const char* name : {"../evil.txt", "/abs.txt", "C:drive.txt", "dir/..\\..\\back.txt"})
        EXPECT_TRUE(feedback.showed(std::string("Skipped, outside the target directory: ") + name)) << name;
    EXPECT_EQ(kit.status(), "Done, 2 files extracted, 4 not");

    // A link inside the target directory is not followed out of it.
    fs::create_directory("elsewhere");
    // out/dir2 is a link leading outside out; an entry under it must not be written through the
    // link.
    fs::create_directory_symlink(dir / "elsewhere", "out/dir2");
    rawArchive("linked.zip", {{"dir2/x.txt", "x"}});
    EXPECT_FALSE(kit.extractMarked("linked.zip", read("linked.zip"), "out"));
    EXPECT_FALSE(fs::exists("elsewhere/x.txt"));
}

// An abort during the add leaves the archive byte for byte as it was, shows its text as the
// status, and leaves nothing in busyWith. The extract stops the same way. An abort while idle is
// ignored, so the next extract succeeds.
TEST_F(ZipTools, AbortStopsTheOperationWithItsText) {
    ASSERT_TRUE(kit.create("base.zip", zip::filesByMasks("tree", "*.txt", false)));
    const auto before = readFile("base.zip");
    feedback.onPump = [&] { kit.abort("User pressed abort key"); };
    EXPECT_FALSE(zip::addStep(kit, feedback, "base.zip", zip::filesByMasks("tree", "*.*", true), true));
    EXPECT_EQ(kit.status(), "User pressed abort key");
    EXPECT_EQ(feedback.last(), "User pressed abort key");
    EXPECT_EQ(readFile("base.zip"), before);
    EXPECT_TRUE(kit.busyWith().empty());

    fs::create_directory("out");
    feedback.onPump = [&] { kit.abort("Abort Pressed"); };
    EXPECT_FALSE(kit.extractMarked("base.zip", read("base.zip"), "out"));
    EXPECT_EQ(kit.status(), "Abort Pressed");

    feedback.onPump = nullptr;
    kit.abort("ignored while idle");
    EXPECT_TRUE(kit.extractMarked("base.zip", read("base.zip"), "out"));
}

TEST_F(ZipTools, ListingLinesAndUnreadableArchives) {
    // A directory built by hand: each entry has a name, size, compressed size, comment and mark,
    // and a marked entry shows a '*'. The totals add up to 310 and 208.
    zip::Directory directory{{{"a.txt", 10, 8, "", true}, {"b.bin", 300, 200, "note", false}}, "archive note"};
    EXPECT_THAT(zip::listingLines(directory),
                ElementsAre("Archive comment: archive note", " SIZE:10 COMPRESSED:8 NAME:a.txt * COMMENT: ",
                            " SIZE:300 COMPRESSED:200 NAME:b.bin   COMMENT:note ",
                            "Total Files: 2  Size: 310 Compressed: 208"));

    // Pattern bytes are no zip: readDirectory gives nothing and the status starts with the name; a
    // missing file fails too.
    writeFile("junk.zip", patternBytes(1000));
    EXPECT_FALSE(kit.readDirectory("junk.zip"));
    EXPECT_THAT(kit.status(), HasSubstr("Error: junk.zip: "));
    EXPECT_FALSE(kit.readDirectory("absent.zip"));
    // The extension is replaced by BAK, keeping the upper case of the example.
    EXPECT_EQ(zip::backupNameFor("C:\\ZIPS\\MY.ZIP"), "C:\\ZIPS\\MY.BAK");
}

}  // namespace
}  // namespace vorn::kvtools::test
