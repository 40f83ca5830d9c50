/*
 * Exercises splitting a file into numbered components and rebuilding a file from them. The name
 * helpers come first: componentBase gives the path a component name is built on, componentName
 * appends the number, and hasNumericExtension flags names that may not be split or rebuilt. The
 * fixture tests then run splitIntoComponents, rebuildInKvTools and rebuildFromComponents on real
 * files. They check sizes, contents, write times, which files remain, and the feedback, message or
 * RebuildResult each call reports.
 */
#include "kvtools/components.h"

#include <gmock/gmock.h>

#include <chrono>

#include "platform/dospath.h"
#include "platform/files.h"
#include "tool_test.h"

namespace vorn::kvtools::test {
namespace {

using ::testing::ElementsAre;

// Only the last path element is cut, at its first dot or space. In "MY REPORT.TAR.GZ" the space
// comes first, leaving "MY", while dots and spaces in folders such as "v1.2" or "MY DATA" survive.
// componentName pads the number to three digits but never truncates, so 1000 gives ".1000".
TEST(ComponentNames, BaseNameAndNumericExtensionRule) {
    EXPECT_EQ(componentBase("C:\\DATA\\REPORT.EXE"), "C:\\DATA\\REPORT");
    EXPECT_EQ(componentBase("C:\\MY DATA\\REPORT.EXE"), "C:\\MY DATA\\REPORT");
    EXPECT_EQ(componentBase("C:\\V1.2\\REPORT.EXE"), "C:\\V1.2\\REPORT");
    EXPECT_EQ(componentBase("Z:\\tmp\\tmp.x1\\MY REPORT.TAR.GZ"), "Z:\\tmp\\tmp.x1\\MY");
    EXPECT_EQ(componentBase("/tmp/v1.2/NOEXT"), "/tmp/v1.2/NOEXT");
    EXPECT_EQ(componentName("C:\\DATA\\REPORT", 7), "C:\\DATA\\REPORT.007");
    EXPECT_EQ(componentName("R", 1000), "R.1000");

    // Each name is paired with the verdict hasNumericExtension must give. The pairs pin the rule
    // by example: "1AB" is flagged while "A12" is not, and "+07" is flagged while "-07" is not.
    struct Case {
        std::string path;
        bool refused;
    } cases[] = {
        {"REPORT.001", true},  {"REPORT.EXE", false},  {"REPORT.000", false}, {"A.001", false},
        {"REPORT.+07", true},  {"REPORT.-07", false},  {"REPORT. 12", true},  {"REPORT.1AB", true},
        {"REPORT.A12", false}, {"C:\\X\\Y.999", true},
    };
    for (const auto& c : cases) EXPECT_EQ(hasNumericExtension(c.path), c.refused) << c.path;
}

// dos gives the DOS form the feedback texts use, so expectations match whatever host folder the
// test runs in. stampOf reads a file's last write time.
class Components : public ToolTest {
protected:
    std::string dos(const std::string& name) { return platform::dos::toDos(dir / name); }
    platform::FileTime stampOf(const std::string& name) { return platform::fileTimes(dir / name)->lastWrite; }
};

// 2 * 1400000 + 200 = 2800200 bytes in 1400000-byte components gives two full components and a
// 200-byte third, with no fourth. The source is back-dated 30 hours so that copied write times can
// be told apart from the time of creation.
TEST_F(Components, SplitIntoComponentsOfTheChosenSize) {
    const std::string data = patternBytes(2 * 1400000 + 200);
    writeFile("REPORT.EXE", data);
    const auto stamp = std::chrono::system_clock::now() - std::chrono::hours(30);
    platform::setFileTimes(dir / "REPORT.EXE", {stamp, stamp});

    ASSERT_TRUE(splitIntoComponents((dir / "REPORT.EXE").string(), 1400000, false, feedback));
    EXPECT_EQ(fs::file_size("REPORT.001"), 1400000u);
    EXPECT_EQ(fs::file_size("REPORT.002"), 1400000u);
    EXPECT_EQ(fs::file_size("REPORT.003"), 200u);
    EXPECT_FALSE(fs::exists("REPORT.004"));
    EXPECT_EQ(readFile("REPORT.001") + readFile("REPORT.002") + readFile("REPORT.003"), data);
    for (const char* name : {"REPORT.001", "REPORT.002", "REPORT.003"})
        EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(stampOf(name) - stamp).count(), 0) << name;
    EXPECT_THAT(feedback.line(1), ElementsAre("Splitting " + dos("REPORT.EXE") + " Filesize 2800200 ",
                                              "Splitting of " + dos("REPORT.EXE") + " Completed"));
    EXPECT_THAT(feedback.line(2),
                ElementsAre("Creating " + dos("REPORT.001"), "Creating " + dos("REPORT.002"),
                            "Creating " + dos("REPORT.003"), "Last Component is " + dos("REPORT.003")));
    EXPECT_TRUE(fs::exists("REPORT.EXE"));
}

// 300 bytes in 100-byte components divide exactly, so the split must stop at BIG.003 rather than
// write an empty BIG.004.
TEST_F(Components, AnExactMultipleLeavesNoEmptyComponentAndTheDeleteFlagTakesTheSource) {
    writeFile("BIG.DAT", patternBytes(300));
    ASSERT_TRUE(splitIntoComponents((dir / "BIG.DAT").string(), 100, true, feedback));
    EXPECT_TRUE(fs::exists("BIG.003"));
    EXPECT_FALSE(fs::exists("BIG.004"));
    EXPECT_EQ(feedback.last(2), "Last Component is " + dos("BIG.003"));
    EXPECT_FALSE(fs::exists("BIG.DAT"));
}

// The folder name holds a dot and a space. A base cut there would put components such as "v1.001"
// in the parent folder.
TEST_F(Components, ComponentsLieBesideTheSourceWhateverItsFolderIsCalled) {
    const fs::path folder = dir / "v1.2 final";
    fs::create_directories(folder);
    writeFile(folder / "DATA.BIN", "abcdefg");
    ASSERT_TRUE(splitIntoComponents((folder / "DATA.BIN").string(), 3, true, feedback));
    EXPECT_EQ(readFile(folder / "DATA.003"), "g");
    EXPECT_FALSE(fs::exists(dir / "v1.001"));
    ASSERT_EQ(rebuildFromComponents((folder / "DATA.BIN").string()), RebuildResult::Rebuilt);
    EXPECT_EQ(readFile(folder / "DATA.BIN"), "abcdefg");
    EXPECT_FALSE(fs::exists(folder / "DATA.001"));
}

// Each refusal returns false and shows one Stop message: a numeric extension, a size not below the
// file's (10 of 10) or zero, and a file that cannot be opened.
TEST_F(Components, SplitRefusals) {
    writeFile("REPORT.001", "0123456789");
    writeFile("SMALL.DAT", "0123456789");
    struct Case {
        std::string path;
        std::uint64_t size;
        std::string caption, text;
    } cases[] = {
        {"REPORT.001", 3, "File Extension Error", "Numeric File Extension 001 Not Allowed."},
        {"SMALL.DAT", 10, "File Size Error", "Invalid Filesize For " + dos("SMALL.DAT") + " "},
        {"SMALL.DAT", 0, "File Size Error", "Invalid Filesize For " + dos("SMALL.DAT") + " "},
        {"NONE.DAT", 3, "File Error", "Error Opening " + dos("NONE.DAT") + " For Input "},
    };
    for (const auto& c : cases) {
        RecordingFeedback fb;
        EXPECT_FALSE(splitIntoComponents((dir / c.path).string(), c.size, false, fb)) << c.path;
        ASSERT_EQ(fb.messages.size(), 1u) << c.path;
        EXPECT_EQ(fb.messages[0].caption, c.caption);
        EXPECT_EQ(fb.messages[0].text, c.text);
        EXPECT_EQ(fb.messages[0].icon, ui::Icon::Stop);
    }
    EXPECT_FALSE(fs::exists("SMALL.001"));
}

// 1200 one-byte components are more than the splitter allows, so it fails and removes every
// component it made, leaving only the source. Removals are reported counting down, so the report
// before the error names 001.
TEST_F(Components, TheNineHundredNinetyNinthComponentRemovesThemAll) {
    writeFile("MANY.DAT", patternBytes(1200));
    EXPECT_FALSE(splitIntoComponents((dir / "MANY.DAT").string(), 1, false, feedback));
    for (const auto& entry : fs::directory_iterator(dir)) EXPECT_EQ(entry.path().filename(), "MANY.DAT");
    EXPECT_EQ(feedback.last(1), "Error Too Many Components Deleting Useless Components!");
    EXPECT_TRUE(feedback.showed("Now Removing Component Number 998"));
    EXPECT_EQ(feedback.last(2), "Now Removing Component Number 001");
}

// JOIN.003 is missing, so only 001 and 002 are joined and JOIN.004 is neither read nor deleted.
// The output takes the first component's write time.
TEST_F(Components, RebuildStopsAtTheFirstGap) {
    writeFile("JOIN.001", "one-");
    writeFile("JOIN.002", "two");
    writeFile("JOIN.004", "four");
    const auto stamp = std::chrono::system_clock::now() - std::chrono::hours(50);
    platform::setFileTimes(dir / "JOIN.001", {stamp, stamp});
    ASSERT_TRUE(rebuildInKvTools((dir / "JOIN.OUT").string(), true, feedback));
    EXPECT_EQ(readFile("JOIN.OUT"), "one-two");
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(stampOf("JOIN.OUT") - stamp).count(), 0);
    EXPECT_FALSE(fs::exists("JOIN.001"));
    EXPECT_FALSE(fs::exists("JOIN.002"));
    EXPECT_TRUE(fs::exists("JOIN.004"));
    EXPECT_THAT(feedback.line(1), ElementsAre("Rebuilding " + dos("JOIN.OUT") + " "));
    EXPECT_THAT(feedback.line(2),
                ElementsAre("Appending " + dos("JOIN.001") + " ", "Appending " + dos("JOIN.002") + " ",
                            "Rebuild Of " + dos("JOIN.OUT") + " Completed!"));
}

// A missing first component returns false. An empty one runs to the end and returns true, but
// still reports missing files and creates no output.
TEST_F(Components, RebuildFailures) {
    writeFile("EMPTY.001", "");
    struct Case {
        std::string target, caption, text;
        bool ranToEnd;
    } cases[] = {
        {"GONE.DAT", "Error", "Components Not Present!", false},
        {"EMPTY.DAT", "Missing Files", "Components For " + dos("EMPTY.DAT") + " Not Present!", true},
        {"GONE.002", "File Extension Error", "Numeric File Extension 002 Not Allowed.", false},
    };
    for (const auto& c : cases) {
        RecordingFeedback fb;
        EXPECT_EQ(rebuildInKvTools((dir / c.target).string(), false, fb), c.ranToEnd) << c.target;
        ASSERT_EQ(fb.messages.size(), 1u) << c.target;
        EXPECT_EQ(fb.messages[0].caption, c.caption);
        EXPECT_EQ(fb.messages[0].text, c.text);
    }
    EXPECT_FALSE(fs::exists("EMPTY.DAT"));
    EXPECT_TRUE(fs::exists("EMPTY.001"));
}

TEST_F(Components, InstallerRebuildResultCodes) {
    writeFile("GOOD.001", "ab");
    writeFile("GOOD.002", "cd");
    writeFile("NONE.001", "");
    fs::create_directory("LOCKED.DAT");
    writeFile("LOCKED.001", "x");
    fs::create_directory("LOCKED.DAT/inside");
    struct Case {
        std::string target;
        RebuildResult result;
    } cases[] = {
        {"GOOD.BIG", RebuildResult::Rebuilt},
        {"MISSING.BIG", RebuildResult::FirstComponentMissing},
        {"NONE.BIG", RebuildResult::NoData},
        {"GOOD.005", RebuildResult::NumericExtension},
        {"LOCKED.DAT", RebuildResult::CannotCreateTarget},
    };
    for (const auto& c : cases) EXPECT_EQ(rebuildFromComponents((dir / c.target).string()), c.result) << c.target;
    EXPECT_EQ(readFile("GOOD.BIG"), "abcd");
    EXPECT_FALSE(fs::exists("GOOD.001"));
    EXPECT_FALSE(fs::exists("NONE.BIG"));
    EXPECT_FALSE(fs::exists("NONE.001"));
}

TEST_F(Components, InstallerRebuildTakesDosPathsAndHostPathsBelowADottedPrefix) {
    // The test prefix lies in a folder named ".vorn", a dot the component base must not cut at.
    const fs::path app = platform::dos::resolve("C:\\KVAPP");
    fs::create_directories(app);
    writeFile(app / "BIG.001", "12");
    writeFile(app / "BIG.002", "34");
    EXPECT_EQ(rebuildFromComponents("C:\\KVAPP\\BIG.DAT"), RebuildResult::Rebuilt);
    EXPECT_EQ(readFile(app / "BIG.DAT"), "1234");
    // The first rebuild removed both components, so with only a new BIG.001 the second rebuild
    // yields "56" and replaces BIG.DAT.
    writeFile(app / "BIG.001", "56");
    EXPECT_EQ(rebuildFromComponents((app / "BIG.DAT").string()), RebuildResult::Rebuilt);
    EXPECT_EQ(readFile(app / "BIG.DAT"), "56");
    fs::remove_all(app);
}

}  // namespace
}  // namespace vorn::kvtools::test
