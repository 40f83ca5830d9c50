// The space check of the target dialog, on a drive mapped to a volume that reports no free
// space at all.
#include "installation_fixture.h"

namespace vorn::installer {
namespace {

namespace dos = platform::dos;
using ui::Dialog;

// SetUp maps this drive letter onto /proc, whose volume reports no free space.
constexpr const char* kFullDrive = "P:\\";

class FreeSpaceTest : public testing::InstallationTest {
protected:
    void SetUp() override {
        InstallationTest::SetUp();
        fs::create_directories(root_ / "prefix" / "dosdevices");
        fs::create_directory_symlink("/proc", root_ / "prefix" / "dosdevices" / "p:");
        // Every expected message reads 0k free, so the test stops here on a host whose /proc
        // reports any space.
        ASSERT_EQ(dos::freeSpaceKb(kFullDrive), 0u) << "this host's /proc reports free space: the test needs a full volume";
    }

    // The next target dialog: the path typed, then a button.
    void answerTargetDialog(std::string path, std::string button) {
        // Captured by value because the handler runs later, inside chooseTarget.
        ui_->dialogs.push_back([path, button](Dialog& dialog) {
            // Field 101 holds the target path that the dialog returns.
            dialog.set("101", path);
            dialog.press(button);
        });
    }
};

struct SpaceCase {
    const char* diskSpace;
    const char* target;
    const char* message;  // null: the check passes
};

TEST_F(FreeSpaceTest, ADriveWithTooLittleSpaceShowsBothNumbersAndReturnsToTheTargetDialog) {
    // The first row shows that a requirement of 0k passes on a 0k drive, so the check fails only
    // when the requirement is larger.
    const SpaceCase cases[] = {
        {"DiskSpace=0", kFullDrive, nullptr},  // less than required fails, equal passes
        {"DiskSpace=1", kFullDrive,
         "Requires 1k Free Disk Space\nThe Selected Drive Shows 0k Free\nSelect Another Target Path!"},
        {"DiskSpace=65535", kFullDrive,
         "Requires 65535k Free Disk Space\nThe Selected Drive Shows 0k Free\nSelect Another Target Path!"},
        {"DiskSpace=65537", kFullDrive,  // the script's numbers wrap at 65536
         "Requires 1k Free Disk Space\nThe Selected Drive Shows 0k Free\nSelect Another Target Path!"},
        {"DiskSpace=300", "C:\\APP", nullptr},
    };
    for (const SpaceCase& c : cases) {
        SCOPED_TRACE(std::string(c.diskSpace) + " on " + c.target);
        // ui_ lives on across rows, so the kept boxes and dialog ids are cleared before each row.
        ui_->messages.clear();
        ui_->dialogIds.clear();
        auto run = installation({c.diskSpace});
        // With the mode cleared, chooseTarget decides it; a later test shows it becomes Inst.
        run.mode.clear();
        answerTargetDialog(c.target, "106");  // Install; a second dialog is cancelled
        testing::FakeProgress progress;
        const bool chosen = chooseTarget(run, progress);

        if (!c.message) {
            EXPECT_TRUE(chosen);
            EXPECT_TRUE(ui_->messages.empty());
            // A single target dialog means the first path was accepted.
            EXPECT_EQ(ui_->dialogIds, std::vector<std::string>{"200"});
            continue;
        }
        EXPECT_FALSE(chosen);
        // After the message the target dialog is shown again, and FakeUi cancels it because no
        // handler is left, so chooseTarget returns false.
        EXPECT_EQ(ui_->dialogIds, (std::vector<std::string>{"200", "200"}));
        ASSERT_EQ(ui_->messages.size(), 1u);
        // For DiskSpace=65537 the message asks for 1k, the value after wrapping at 65536.
        EXPECT_EQ(ui_->messages[0].text, c.message);
        EXPECT_EQ(ui_->messages[0].caption, "Demo App");
        EXPECT_EQ(ui_->messages[0].icon, ui::Icon::Information);
        EXPECT_EQ(ui_->messages[0].buttons, ui::Buttons::Ok);
    }
}

TEST_F(FreeSpaceTest, AnotherTargetAfterTheSpaceMessageIsInstalledTo) {
    // Destination 2=DATA lets the test check which target the destination folders were created
    // under.
    auto run = installation({"DiskSpace=300"}, {"1=.", "2=DATA"});
    // The full drive fails first; the second queued dialog then supplies C:\APP.
    answerTargetDialog(kFullDrive, "106");
    answerTargetDialog("C:\\APP", "106");
    testing::FakeProgress progress;
    ASSERT_TRUE(chooseTarget(run, progress));
    // Only the first, failed path produces a box.
    EXPECT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(run.mode, "Inst");
    EXPECT_EQ(run.targetPath, "C:\\APP");
    // DATA exists under C:\APP, so the folders were made for the accepted path.
    EXPECT_TRUE(fs::is_directory(dos::resolve("C:\\APP\\DATA")));
}

TEST_F(FreeSpaceTest, UninstallingNeverChecksTheSpace) {
    auto run = installation({"DiskSpace=65535"});
    // Mode U with a command-line path shows that path in the target dialog, and 107 chooses
    // Uninstall.
    run.mode = "U";
    run.commandLinePath = kFullDrive;
    ui_->dialogs.push_back([](Dialog& dialog) { dialog.press("107"); });
    testing::FakeProgress progress;
    EXPECT_TRUE(chooseTarget(run, progress));
    EXPECT_EQ(run.mode, "Unst");
    EXPECT_EQ(run.targetPath, kFullDrive);
    // No space message appears even though 65535k is required on a 0k drive.
    EXPECT_TRUE(ui_->messages.empty());
}

}  // namespace
}  // namespace vorn::installer
