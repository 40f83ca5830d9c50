/*
 * Tests the project check: how findings noted per source record become messages, and how
 * checkProject walks the source files and reports. They also cover how the long-to-short name
 * conversion clears a finding and how RecordWalk splits a walk into ticks. Findings are gathered
 * with note for each record and turned into messages by findingMessages.
 */
#include "disks_fixture.h"

#include "authoring/checks/conversions.h"
#include "authoring/checks/project_check.h"
#include "authoring/records/record_walk.h"

namespace vorn::authoring::testing {
namespace {

const std::string kEnhanced =
    "Some Files Have Been Set For Zip, Rbz, Pat, or Fin - Enhanced Version Of The Installer Is Required";
const std::string kUnzip = "Files Have Been Set Zip or Rbz - Please Check the Unzipper Option";
const std::string kPatch = "Some Files Have Been Set For Patching - Reconfigure Project Check Patch Option";
const std::string kRebuild = "Some Files Have Been Set For Fin or Rbz - Please Check the Rebuilder Option";
const std::string kShellOnly = "Some Files Have Been Set For Sho - Please Correct";
const std::string kLongDiskName = "Some Disk File Names Are Set For W32 Long File Names - Use The LFN To SFN Converter";
const std::string kLongDestination =
    "Some Destination Names Are Set For W32 Long File Names - Use The LFN To SFN Converter";

TEST_F(DisksTest, CheckFindingsGiveTheirMessagesInOrder) {
    struct Case {
        const char* what;
        ProjectOptions options;
        std::vector<SourceFile> files;
        std::vector<std::string> texts;
    } cases[] = {
        {"zip files on DOS report once",
         {.target = "DOS"},
         {{.name = "A.ZIP", .instruction = "Zip"}, {.name = "B.ZIP", .instruction = "Zip"}},
         {kUnzip}},
        {"rbz on DOS without options",
         {.target = "DOS"},
         {{.name = "A.001", .instruction = "Rbz"}},
         {kUnzip, kRebuild}},
        {"rbz on DOS with both options",
         {.target = "DOS", .rebuild = 1, .unzip = 1},
         {{.name = "A.001", .instruction = "Rbz"}},
         {}},
        {"patch and shell-only on DOS",
         {.target = "DOS"},
         {{.name = "A.KVP", .instruction = "Pat"}, {.name = "B.TXT", .instruction = "Sho"}},
         {kPatch, kShellOnly}},
        {"enhanced needed on W16", {.target = "W16"}, {{.name = "A.KVP", .instruction = "Fin"}}, {kEnhanced}},
        {"enhanced on", {.target = "W32", .enhanced = 1}, {{.name = "A.KVP", .instruction = "Pat"}}, {}},
        {"long names on W16",
         {.target = "W16"},
         {{.name = "A.TXT", .diskName = "Thirteen.char"}, {.name = "B.TXT", .longNames = 1}},
         {kLongDiskName, kLongDestination}},
        {"twelve characters are short", {.target = "OS2"}, {{.name = "A.TXT", .diskName = "TWELVE12.TXT"}}, {}},
        {"long names on W32", {.target = "W32"}, {{.name = "A.TXT", .diskName = "Thirteen.char", .longNames = 1}}, {}},
        {"everything on DOS",
         {.target = "DOS"},
         {{.name = "A", .instruction = "Rbz", .diskName = "Long disk name"},
          {.name = "B", .instruction = "Pat", .longNames = 1},
          {.name = "C", .instruction = "Sho"}},
         {kUnzip, kPatch, kRebuild, kShellOnly, kLongDiskName, kLongDestination}},
    };
    // Messages come in a fixed order (unzip, patch, rebuild, shell-only, long disk name, long
    // destination), whatever the order of the files. Each appears at most once, so two zip files
    // give one message. On DOS, Rbz needs both unzip and rebuild. On W16 a Fin file asks for the
    // enhanced installer, while W32 with enhanced on reports nothing for Pat. A 13-character disk
    // name counts as long and a 12-character one does not, and W32 reports no long names.
    for (const Case& c : cases) {
        // ALPHA is selected again for each case so its options change. Only the fields the check
        // reads are set on the cleared record.
        selectProject(c.options);
        CheckFindings found;
        store::Record record(store::multsetfLayout());
        for (const SourceFile& file : c.files) {
            record.clear();
            record.setText(msf::FILEPROMPT, file.instruction);
            record.setText(msf::DNAME, file.diskName.empty() ? file.name : file.diskName);
            record.setNumber(msf::LFNSUP, file.longNames);
            found.note(workspace().project(), record);
        }
        std::vector<std::string> texts;
        for (const ui::Message& message : findingMessages(workspace().project(), found)) texts.push_back(message.text);
        EXPECT_EQ(texts, c.texts) << c.what;
    }
}

TEST_F(DisksTest, CheckWalksTheFilesAndShowsItsFindingsAfterTheWindow) {
    selectProject({.target = "DOS"});
    addSourceFile({.name = "A.001", .instruction = "Rbz"});
    addSourceFile({.name = "B.TXT"});
    // A finding makes the check return false; B.TXT adds none.
    EXPECT_FALSE(checkProject(workspace()));
    const std::string text = transcript();
    const std::size_t completed = text.find("Process Completed");
    const std::size_t unzip = text.find(kUnzip);
    const std::size_t rebuild = text.find(kRebuild);
    ASSERT_NE(completed, std::string::npos);
    // The findings appear after Process Completed, in the same fixed order as above.
    EXPECT_LT(completed, unzip);
    EXPECT_LT(unzip, rebuild);
    EXPECT_NE(text.find("\"caption\":\"Option Not Checked\""), std::string::npos);
}

TEST_F(DisksTest, LongDiskNameIsNoLongerReportedAfterLfnToSfn) {
    selectProject({.target = "W16"});
    // The disk name longer than 12 characters raises the long-name finding. After conversion the
    // check passes, with no answers needed.
    addSourceFile({.name = "LONGNA~1.TXT", .diskName = "Long name.txt"});
    EXPECT_FALSE(checkProject(workspace()));
    EXPECT_TRUE(transcriptHas(kLongDiskName));
    answers("");
    ASSERT_TRUE(convertLongToShort(workspace()));
    EXPECT_TRUE(checkProject(workspace()));
    EXPECT_FALSE(transcriptHas("File Long Name Mismatch Error"));
}

TEST_F(DisksTest, NoProjectNoCheck) {
    EXPECT_FALSE(checkProject(workspace()));
    EXPECT_TRUE(transcriptHas("You Must Select a Project First"));
    // Without a project the check stops before any record walk begins.
    EXPECT_FALSE(transcriptHas("Processing Records"));
}

TEST_F(DisksTest, WalkHandlesTwentyFiveRecordsPerTick) {
    selectProject();
    for (int i = 0; i < 60; ++i) addSourceFile({.name = "F" + std::to_string(100 + i) + ".TXT"});
    store::FileUse use(workspace().sourceFiles());
    std::vector<std::string> seen;
    RecordWalk walk(workspace().sourceFiles(), [&](store::KeyedFile& file) {
        seen.emplace_back(file.record().text(msf::FNAME));
        return true;
    });
    // Before the first tick a non-empty walk already reads 1%, while an empty one reads 0%.
    EXPECT_EQ(walk.percentLine(), "1% Completed");
    std::vector<std::int64_t> afterTicks;
    while (!walk.ended()) {
        walk.tick();
        afterTicks.push_back(walk.handled());
    }
    // Each tick handles up to 25 records, so 60 records end after three ticks, at 25, 50 and 60.
    EXPECT_EQ(afterTicks, (std::vector<std::int64_t>{25, 50, 60}));
    EXPECT_EQ(walk.percentLine(), "100% Completed");
    ASSERT_EQ(seen.size(), 60u);
    // Records are visited in key order, F100 first and F159 last.
    EXPECT_EQ(seen.front(), "F100.TXT");
    EXPECT_EQ(seen.back(), "F159.TXT");
}

TEST_F(DisksTest, WalkOverAnEmptyFileEndsAtOnce) {
    selectProject();
    store::FileUse use(workspace().sourceFiles());
    int calls = 0;
    // The comma expression counts the call and then returns true.
    RecordWalk walk(workspace().sourceFiles(), [&](store::KeyedFile&) { return ++calls, true; });
    EXPECT_TRUE(walk.ended());
    // Ticking a walk that has already ended returns false and calls nothing.
    EXPECT_FALSE(walk.tick());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(walk.percentLine(), "0% Completed");
}

}  // namespace
}  // namespace vorn::authoring::testing
