/*
 * Tests the disk layout window and check on the DisksTest fixture. The window lists the files
 * placed on one diskette with their total, and shows the installer's room only on diskette 1,
 * depending on the target system and options. The check's Layout button opens the diskette picked
 * in its list.
 */
#include "disks_fixture.h"

#include "authoring/disks/disk_layout.h"

namespace vorn::authoring::testing {
namespace {

TEST_F(DisksTest, LayoutListsTheFilesWrittenToTheDisketteAndTheirTotal) {
    selectProject();
    addDiskette(1);
    addDiskette(2);
    // Only the "Yes" and "Zip" files on diskette 2 are listed; "Sho", "Del" and files on other
    // diskettes are left out, and "Yes" shows as "Copy" in the row.
    addSourceFile({.name = "A.EXE", .disk = 2, .instruction = "Yes", .size = 1000});
    addSourceFile({.name = "B.ZIP", .disk = 2, .instruction = "Zip", .size = 250});
    addSourceFile({.name = "C.TXT", .disk = 2, .instruction = "Sho", .size = 7});
    addSourceFile({.name = "D.OLD", .disk = 2, .instruction = "Del", .size = 9});
    addSourceFile({.name = "E.DLL", .disk = 1, .instruction = "Ask", .size = 5});
    addSourceFile({.name = "F.DAT", .disk = 3, .instruction = "Yes", .size = 5});

    DiskLayoutWindow window(workspace(), 2);
    ASSERT_EQ(window.files().size(), 2u);
    EXPECT_EQ(window.files()[0].rowText(), "A.EXE | 1000 | Copy");
    EXPECT_EQ(window.files()[1].name, "B.ZIP");
    // 1000 from A.EXE plus 250 from B.ZIP; the window's "total" value shows the same number as
    // text.
    EXPECT_EQ(window.total(), 1250);
    EXPECT_EQ(window.value("total"), "1250");
    // Only diskette 1 shows the installer's room.
    EXPECT_EQ(window.installerRoom(), "");
    // The default project's target is W32, hence the W32 room with no options.
    EXPECT_EQ(DiskLayoutWindow(workspace(), 1).installerRoom(), "+ 32000 to 52000");
}

TEST_F(DisksTest, InstallerRoomOnDisketteOneByTargetAndOptions) {
    // Every range below is 20000 wide, for example "+ 19000 to 39000" for a plain W16 project.
    struct Case {
        ProjectOptions options;
        std::string room;
    } cases[] = {
        {{.target = "W16"}, "+ 19000 to 39000"},
        {{.target = "W16", .uninstall = 1}, "+ 26000 to 46000"},
        {{.target = "W16", .uninstall = 1, .enhanced = 1}, "+ 43500 to 63500"},
        {{.target = "W16", .enhanced = 1}, "+ 37000 to 57000"},
        {{.target = "W32"}, "+ 32000 to 52000"},
        {{.target = "W32", .uninstall = 1}, "+ 38500 to 58500"},
        {{.target = "W32", .uninstall = 1, .enhanced = 1}, "+ 76500 to 96500"},
        {{.target = "W32", .enhanced = 1}, "+ 70000 to 90000"},
        {{.target = "OS2"}, "+ 36000 to 56000"},
        {{.target = "OS2", .uninstall = 1}, "+ 43000 to 63000"},
        {{.target = "OS2", .uninstall = 1, .enhanced = 1}, "+ 81000 to 101000"},
        {{.target = "OS2", .enhanced = 1}, "+ 74000 to 94000"},
        {{.target = "DOS"}, "+ 39000 to 59000"},
        {{.target = "DOS", .patch = 1, .unzip = 1}, "+ 72000 to 92000"},
        {{.target = "DOS", .rebuild = 1, .treeDeletion = 1}, "+ 57000 to 77000"},
        {{.target = "DOS", .patch = 1, .rebuild = 1, .unzip = 1, .treeDeletion = 1}, "+ 87000 to 107000"},
    };
    for (const Case& c : cases) {
        selectProject(c.options);
        DiskLayoutWindow window(workspace(), 1);
        EXPECT_EQ(window.installerRoom(), c.room)
            << c.options.target << " uninstall " << c.options.uninstall << " enhanced " << c.options.enhanced;
        // The "room" value of the window carries the same text as installerRoom().
        EXPECT_EQ(window.value("room"), c.room);
    }
}

TEST_F(DisksTest, LayoutButtonOpensThePickedDiskette) {
    selectProject();
    addDiskette(1, "First");
    addDiskette(2, "Second");
    addSourceFile({.name = "A.EXE", .disk = 2});
    DiskLayoutCheck check(workspace());
    EXPECT_EQ(check.locpick(), 0);
    // Picks the second diskette from the list, opens its layout, comes back and finishes; locpick
    // keeps the picked number afterwards.
    answers("set list=2 | Second\npress Layout\npress Back\npress Finished\n");
    ui::host().run(check);
    EXPECT_EQ(check.locpick(), 2);
    EXPECT_TRUE(transcriptHas("Files By Distribution Disk"));
}

TEST_F(DisksTest, LayoutCheckNeedsAProject) {
    // No project is selected in this test.
    checkDiskLayouts(workspace());
    EXPECT_TRUE(transcriptHas("You Must Initialize or Select a Project First"));
}

}  // namespace
}  // namespace vorn::authoring::testing
