/*
 * Tests how much disk space an installer project needs. It covers the fixed allowance for the
 * installer and uninstaller by target and project options, the text that shows the room range, and
 * the byte-to-kilobyte rounding. It also checks gatherStatistics, which walks the source files to
 * count records, files on a diskette and shell items. From these it sums the project and target
 * sizes and stores the kilobyte figure on the project. Free functions are tested alone, and
 * gatherStatistics runs on a workspace built by BuildTest.
 */
#include "build_fixture.h"

#include "authoring/checks/statistics.h"

namespace vorn::authoring::testing {
namespace {

TEST(DosAllowance, FollowsTheTableOfTheFourOptions) {
    struct Row {
        bool patch, rebuild, treeDeletion, unzip;
        std::int64_t allowance;
    };
    // Every combination of the four flags appears once. In each pair that differs only by unzip,
    // the unzip row is 21000 higher, e.g. 39000 and 60000.
    const Row rows[] = {
        {0, 0, 0, 0, 39000}, {0, 0, 0, 1, 60000}, {1, 0, 0, 0, 51000}, {1, 0, 0, 1, 72000},
        {0, 1, 0, 0, 48000}, {0, 1, 0, 1, 69000}, {0, 0, 1, 0, 45000}, {0, 0, 1, 1, 66000},
        {1, 1, 0, 0, 60000}, {1, 1, 0, 1, 81000}, {1, 1, 1, 0, 66000}, {1, 1, 1, 1, 87000},
        {1, 0, 1, 0, 57000}, {1, 0, 1, 1, 78000}, {0, 1, 1, 0, 57000}, {0, 1, 1, 1, 78000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.patch << row.rebuild << row.treeDeletion << row.unzip);
        EXPECT_EQ(dosAllowance(row.patch, row.rebuild, row.treeDeletion, row.unzip), row.allowance);
        CurrentProject project;
        project.targetOs = "DOS";
        // Uninstall is set on purpose: the uninstaller part must still be 0 for a DOS target.
        project.uninstall = 1;  // no uninstaller for DOS
        project.patch = row.patch;
        project.rebuild = row.rebuild;
        project.treeDeletion = row.treeDeletion;
        project.unzip = row.unzip;
        EXPECT_EQ(installerAllowance(project).installer, row.allowance);
        EXPECT_EQ(installerAllowance(project).uninstaller, 0);
        // The room text spans from the allowance to 20000 above it, e.g. "+ 39000 to 59000" for no
        // options.
        EXPECT_EQ(installerRoomText(project),
                  "+ " + std::to_string(row.allowance) + " to " + std::to_string(row.allowance + 20000));
    }
}

TEST(InstallerAllowance, FollowsTheTargetTables) {
    struct Row {
        const char* targetOs;
        int enhanced, uninstall;
        std::int64_t installer, uninstaller;
        const char* room;
    };
    // The installer figure includes the uninstaller: W16 19000 + 6400 = 25400. The room text does
    // not always start at that figure; the row 25400 shows "+ 26000 to 46000". Each range spans
    // 20000.
    const Row rows[] = {
        {"W16", 0, 0, 19000, 0, "+ 19000 to 39000"},     {"W16", 0, 1, 25400, 6400, "+ 26000 to 46000"},
        {"W16", 1, 1, 43400, 6400, "+ 43500 to 63500"},  {"W16", 1, 0, 37000, 0, "+ 37000 to 57000"},
        {"W32", 0, 0, 32000, 0, "+ 32000 to 52000"},     {"W32", 0, 1, 38600, 6600, "+ 38500 to 58500"},
        {"W32", 1, 1, 76600, 6600, "+ 76500 to 96500"},  {"W32", 1, 0, 70000, 0, "+ 70000 to 90000"},
        {"OS2", 0, 0, 36000, 0, "+ 36000 to 56000"},     {"OS2", 0, 1, 43200, 7200, "+ 43000 to 63000"},
        {"OS2", 1, 1, 81200, 7200, "+ 81000 to 101000"}, {"OS2", 1, 0, 74000, 0, "+ 74000 to 94000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << row.targetOs << " enhanced " << row.enhanced << " uninstall " << row.uninstall);
        CurrentProject project;
        project.targetOs = row.targetOs;
        project.enhanced = row.enhanced;
        project.uninstall = row.uninstall;
        EXPECT_EQ(installerAllowance(project).installer, row.installer);
        EXPECT_EQ(installerAllowance(project).uninstaller, row.uninstaller);
        EXPECT_EQ(installerRoomText(project), row.room);
    }
}

TEST(DiskSpaceKb, DropsTheFractionAndIsAtLeastOne) {
    // Bytes are divided by 1000 and the fraction dropped, then raised to at least 1: 1999 gives 1,
    // 6600 gives 6, and both 0 and 999 give 1.
    const std::pair<std::int64_t, std::int64_t> rows[] = {{0, 1},    {999, 1},  {1000, 1},          {1999, 1},
                                                          {2000, 2}, {6600, 6}, {70'123'456, 70123}};
    for (auto [bytes, kb] : rows) EXPECT_EQ(diskSpaceKb(bytes), kb) << bytes;
}

class StatisticsTest : public BuildTest {};

TEST_F(StatisticsTest, AnUninstallerAloneCountsAsOneFileAndOneShellItem) {
    ProjectSetup setup;
    // With no source files, only the uninstaller contributes.
    setup.uninstall = 1;
    setup.enhanced = 1;
    selectProject(setup);
    const auto statistics = gatherStatistics(workspace());
    ASSERT_TRUE(statistics);
    EXPECT_EQ(statistics->recordsProcessed, 0);
    EXPECT_EQ(statistics->filesSelected, 1);
    EXPECT_EQ(statistics->shellItems, 1);
    // W32 enhanced with uninstall gives the 76600 installer allowance as project size. The 6600
    // uninstaller is what lands on the target, and 6600 bytes is 6 KB.
    EXPECT_EQ(statistics->projectSize, 76600);
    EXPECT_EQ(statistics->targetBytes, 6600);
    EXPECT_EQ(statistics->DiskSpaceKb, 6);
    // gatherStatistics also writes the kilobyte figure into the workspace's project.
    EXPECT_EQ(workspace().project().DiskSpaceKb, 6);
}

TEST_F(StatisticsTest, AnEmptyDosProjectNeedsItsAllowanceAndOneKilobyte) {
    ProjectSetup setup;
    setup.targetOs = "DOS";
    setup.uninstall = 1;
    selectProject(setup);
    const auto statistics = gatherStatistics(workspace());
    ASSERT_TRUE(statistics);
    EXPECT_EQ(statistics->filesSelected, 0);
    EXPECT_EQ(statistics->shellItems, 0);
    EXPECT_EQ(statistics->projectSize, 39000);
    // No files put 0 bytes on the target, and the minimum of one kilobyte applies.
    EXPECT_EQ(statistics->DiskSpaceKb, 1);
}

TEST_F(StatisticsTest, EachInstructionAddsItsOwnSizes) {
    ProjectSetup setup;
    // W16 with neither enhanced nor uninstall has the 19000 allowance that starts projectSize.
    setup.targetOs = "W16";
    selectProject(setup);
    auto file = [](std::string name, std::string instruction, int disk = 1) {
        FileSpec f;
        f.name = std::move(name);
        f.instruction = std::move(instruction);
        f.disk = disk;
        f.size = 3000;
        f.diskSize = 2000;
        return f;
    };
    FileSpec zip = file("DATA.ZIP", "Zip");
    zip.diskSize = 500000;
    zip.unzippedSize = 1200000;
    addFile(zip);
    FileSpec shown = file("VIEW.EXE", "Sho");
    shown.type = "Shell";
    addFile(shown);
    addFile(file("OLD.DLL", "Del"));
    addFile(file("ASK.TXT", "Ask"));
    // Disk 0 means no diskette: the record is processed but not selected, and it is not counted as
    // a shell item despite its Shell type.
    FileSpec unassigned = file("LATER.TXT", "Yes", 0);
    unassigned.type = "Shell";
    addFile(unassigned);

    const auto statistics = gatherStatistics(workspace());
    ASSERT_TRUE(statistics);
    EXPECT_EQ(statistics->recordsProcessed, 5);
    EXPECT_EQ(statistics->filesSelected, 4);
    EXPECT_EQ(statistics->shellItems, 1);  // the Sho file; not the one without a diskette
    // Besides the zip's 500000, only one of the three 2000-byte disk sizes of Sho, Del and Ask is
    // counted.
    EXPECT_EQ(statistics->projectSize, 19000 + 500000 + 2000);
    // The zip counts its unzipped 1200000 rather than its size, and only one 3000-byte file size
    // is added. 1203000 bytes is 1203 KB.
    EXPECT_EQ(statistics->targetBytes, 1200000 + 3000);
    EXPECT_EQ(statistics->DiskSpaceKb, 1203);
}

TEST_F(StatisticsTest, ShowsProgressThenTheStatisticsWindow) {
    ProjectSetup setup;
    setup.targetOs = "W32";
    selectProject(setup);
    addFile({});
    FileSpec second;
    second.name = "SECOND.DAT";
    addFile(second);
    // The script only closes the statistics window.
    answers("press ok\n");
    ASSERT_TRUE(gatherStatistics(workspace()));
    const std::string log = transcript();
    // Progress shows the running record count before the statistics window opens.
    EXPECT_NE(log.find(R"("dialog":"Gathering File Statistics","item":"Records Processed:","text":"2")"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(R"("id":"Generated Statistics")"), std::string::npos);
    EXPECT_NE(log.find(R"("Task Bar Items:")"), std::string::npos);
    EXPECT_NE(log.find(R"("Total Files Selected:":"2")"), std::string::npos);
    EXPECT_NE(log.find(R"("pressed":"ok")"), std::string::npos);
}

TEST(StatisticsDisplayLabels, NameTheShellItemsByTarget) {
    EXPECT_EQ(shellItemLabel("W16"), "PM Group Items:");
    EXPECT_EQ(shellItemLabel("W32"), "Task Bar Items:");
    EXPECT_EQ(shellItemLabel("DOS"), "Not Applicable");
    // OS2 has no shell-item label here, unlike the source-file list, which has one for OS2.
    EXPECT_EQ(shellItemLabel("OS2"), "");
}

TEST_F(StatisticsTest, RefusedWithoutAProject) {
    // No project is selected, so gatherStatistics returns an empty result after showing the
    // refusal.
    EXPECT_FALSE(gatherStatistics(workspace()));
    EXPECT_NE(transcript().find("You Must Initialize or Select a Project First"), std::string::npos);
}

}  // namespace
}  // namespace vorn::authoring::testing
