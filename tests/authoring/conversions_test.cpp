/*
 * Tests the name conversions run on the DisksTest fixture. They fill in long names from files on
 * disk, shorten names on disk back to 8.3, stop at a failed record update and at Cancel, and check
 * that a project is required. Results are read back from the source file records, one value per
 * record in record order.
 */
#include "disks_fixture.h"

#include "authoring/checks/conversions.h"

namespace vorn::authoring::testing {
namespace {

TEST_F(DisksTest, ConversionFrom16FillsInTheLongNames) {
    selectProject();
    const fs::path sources = home() / "src";
    fs::create_directories(sources);
    test_support::writeFile(sources / "Long File Name.txt", "x");
    test_support::writeFile(sources / "readme.txt", "x");
    // LONGFI~1.TXT is matched to the long file in the folder, MISSING.TXT has no file and keeps
    // its name, and README.TXT takes the case of readme.txt.
    addSourceFile({.name = "LONGFI~1.TXT", .path = sources.string()});
    addSourceFile({.name = "MISSING.TXT", .path = sources.string()});
    addSourceFile({.name = "README.TXT", .path = sources.string()});
    ASSERT_TRUE(convertFrom16(workspace())) << transcript();
    EXPECT_EQ(sourceTexts(msf::LONGFILENAME),
              (std::vector<std::string>{"Long File Name.txt", "MISSING.TXT", "readme.txt"}));
}

TEST_F(DisksTest, LongToShortKeepsEightDotThreeDiskNames) {
    // A 13-character name becomes THIRTE~1.CHA, an 8.3 name stays as it is, and with the long-name
    // flag at 0 even lowercase "a.txt" is kept; every case ends with LFNSUP at 0.
    struct Case {
        std::string diskName;
        int longNames;
        std::string expected;
    } cases[] = {
        {"Thirteen.char", 1, "THIRTE~1.CHA"},
        {"TWELVE12.TXT", 1, "TWELVE12.TXT"},
        {"a.txt", 0, "a.txt"},
    };
    store::Record record(store::multsetfLayout());
    for (const Case& c : cases) {
        record.clear();
        record.setText(msf::FNAME, "THIRTE~1.CHA");
        record.setText(msf::DNAME, c.diskName);
        record.setNumber(msf::LFNSUP, c.longNames);
        shortenNames(record);
        EXPECT_EQ(record.text(msf::DNAME), c.expected) << c.diskName;
        EXPECT_EQ(record.number(msf::LFNSUP), 0);
    }
}

TEST_F(DisksTest, FailedPutBackStopsTheWalkAndKeepsWhatWasDone) {
    selectProject();
    addSourceFile({.name = "A.TXT", .diskName = "A long disk name", .longNames = 1});
    addSourceFile({.name = "B.TXT", .longNames = 1});
    addSourceFile({.name = "C.TXT", .longNames = 1});
    // The update of B's record fails, so only A, which comes before it, is converted; A's long
    // disk name becomes "A.TXT", and B and C already had their file names as disk names.
    failSourceFileUpdates("old.\"MSF:FNAME\" = 'B.TXT'");
    EXPECT_FALSE(convertLongToShort(workspace()));
    EXPECT_TRUE(transcriptHas("\"caption\":\"Process PUT Error\""));
    EXPECT_TRUE(transcriptHas("An error was experienced when making changes to the  file.  Error: "));
    EXPECT_EQ(sourceNumbers(msf::LFNSUP), (std::vector<std::int64_t>{0, 1, 1}));
    EXPECT_EQ(sourceTexts(msf::DNAME), (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT"}));
}

TEST_F(DisksTest, CancelLeavesTheRestUnconverted) {
    selectProject();
    // Names F100 to F159 have one length, so the records keep this order when read back.
    for (int i = 0; i < 60; ++i) addSourceFile({.name = "F" + std::to_string(100 + i) + ".TXT", .longNames = 1});
    // Cancel comes after the first wait, and the expected state is 25 converted records with the
    // boundary between indexes 24 and 25.
    answers("wait 1\npress Cancel\n");
    EXPECT_TRUE(convertLongToShort(workspace()));
    const std::vector<std::int64_t> flags = sourceNumbers(msf::LFNSUP);
    EXPECT_EQ(std::count(flags.begin(), flags.end(), 0), 25);
    EXPECT_EQ(flags[24], 0);
    EXPECT_EQ(flags[25], 1);
    EXPECT_FALSE(transcriptHas("Process Completed"));
}

TEST_F(DisksTest, ConversionsNeedAProject) {
    EXPECT_FALSE(convertFrom16(workspace()));
    EXPECT_TRUE(transcriptHas("You Must Initialize or Select a Project First"));
    // A fresh script also starts a fresh transcript, so the second check sees only its own
    // message, which is worded differently from the first.
    answers("");
    EXPECT_FALSE(convertLongToShort(workspace()));
    EXPECT_TRUE(transcriptHas("You Must Select a Project First"));
}

}  // namespace
}  // namespace vorn::authoring::testing
