/*
 * Tests the diskette, target-path, layout and batch commands of a command table against projects
 * built by the DisksTest fixture. Each test sends argument vectors through run and checks the exit
 * status (0 when a command succeeds, 1 when it is refused) together with the printed text or the
 * stored fields. The fixture registers only the diskette commands in its own table, and run
 * captures both output streams around every call so the checks after it can read out and err.
 */
#include "disks_fixture.h"

#include "cli/command_line.h"

namespace vorn::vorn32::testing {

using namespace authoring;
using namespace authoring::testing;
namespace {

class DiskCommandsTest : public DisksTest {
protected:
    // The constructor fills the table, so every registered command is in place before any test
    // body runs.
    DiskCommandsTest() { addDisketteCommands(table_); }

    // Runs one command line (without -p); its exit status, with what it printed in `out`.
    int run(const std::vector<std::string>& arguments) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // Capture starts before the call and is read after it, and each read ends that capture, so
        // out and err only ever hold the latest command's output.
        const int status = table_.run(workspace(), arguments);
        out = ::testing::internal::GetCapturedStdout();
        err = ::testing::internal::GetCapturedStderr();
        return status;
    }

    std::string out;
    std::string err;

private:
    CommandTable table_;
};

TEST_F(DiskCommandsTest, DisketteCommands) {
    selectProject({.target = "DOS", .description = "Tools"});
    EXPECT_EQ(run({"disk", "add"}), 0);
    EXPECT_EQ(run({"disk", "add", "--label", "Extras"}), 0);
    EXPECT_EQ(run({"disk", "list"}), 0);
    // The first disk takes its label from the project description: "Tools" becomes "Tools Install
    // Disk #1", and the labelled disk gets the next number, 2.
    EXPECT_EQ(out, "1 | Tools Install Disk #1\n2 | Extras\n");

    addSourceFile({.name = "A.TXT", .disk = 2});
    EXPECT_EQ(run({"disk", "set", "2", "--number", "5", "--label", "Five"}), 0);
    // Renumbering disk 2 to 5 also moves the source file placed on disk 2 to disk 5.
    EXPECT_EQ(sourceNumbers(msf::FDISK), (std::vector<std::int64_t>{5}));
    EXPECT_EQ(run({"disk", "set", "5", "--number", "1"}), 1);  // in use
    EXPECT_TRUE(transcriptHas("By Disk Number"));
    EXPECT_EQ(run({"disk", "delete", "5"}), 1);  // a file is on it
    EXPECT_EQ(run({"disk", "delete", "9"}), 1);
    EXPECT_NE(err.find("no number 9"), std::string::npos);
    // Disk 1 holds no file, so it can be deleted, which leaves only disk 5 in the list.
    EXPECT_EQ(run({"disk", "delete", "1"}), 0);
    EXPECT_EQ(run({"disk", "list"}), 0);
    EXPECT_EQ(out, "5 | Five\n");
}

TEST_F(DiskCommandsTest, TargetPathCommands) {
    selectProject();
    EXPECT_EQ(run({"path", "add", "\\ELSEWHERE"}), 1);  // destination 1 is DEFAULT
    // The refused add leaves no target path records behind.
    EXPECT_EQ(numbers(workspace().targetPaths(), msp::FDSET), std::vector<std::int64_t>{});
    // With no name given, the first path is stored as DEFAULT, as the list below shows.
    EXPECT_EQ(run({"path", "add"}), 0);
    EXPECT_EQ(run({"path", "add", "\\DATA"}), 0);
    EXPECT_EQ(run({"path", "set", "2", "--name", "\\BIN"}), 0);
    EXPECT_EQ(run({"path", "list"}), 0);
    EXPECT_EQ(out, "1 | DEFAULT\n2 | \\BIN\n");
    // A number that is not numeric is refused with status 1.
    EXPECT_EQ(run({"path", "set", "2", "--number", "abc"}), 1);
    EXPECT_EQ(run({"path", "delete", "2"}), 0);
}

TEST_F(DiskCommandsTest, LayoutAndBatchCommands) {
    selectProject({.target = "DOS", .patch = 1, .unzip = 1});
    addSourceFile({.name = "A.ZIP", .disk = 1, .instruction = "Zip", .size = 300});
    EXPECT_EQ(run({"layout", "1"}), 0);
    EXPECT_EQ(out, "A.ZIP | 300 | Copy\nTotal: 300\nFor Distribution Disk + 72000 to 92000\n");
    EXPECT_EQ(run({"check"}), 0);
    addSourceFile({.name = "B.TXT", .instruction = "Sho"});
    // B.TXT is added with no disk, and the project check now fails.
    EXPECT_EQ(run({"check"}), 1);
    EXPECT_EQ(run({"convert16"}), 0);
    EXPECT_EQ(run({"lfn-to-sfn"}), 0);
}

TEST_F(DiskCommandsTest, CommandsNeedAProject) {
    // With no project selected, each command is refused with status 1.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"disk", "list"}, {"path", "add"}, {"layout", "1"}, {"check"}})
        EXPECT_EQ(run(command), 1) << command[0];
    EXPECT_TRUE(transcriptHas("OOPS!"));
}

}  // namespace
}  // namespace vorn::vorn32::testing
