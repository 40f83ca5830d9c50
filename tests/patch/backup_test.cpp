/*
 * Tests patchWithBackup. It moves the target to the first free numbered name, applies the patch
 * from that file back into the target's path, then removes the numbered file on success or puts it
 * back on error. numberedName builds the candidate names, and names lists a folder sorted so
 * whole-folder contents can be compared. The fixture writes a target and a matching patch into a
 * fresh temporary folder for each test. Tests then vary the folder, the patch or the applier, and
 * the applier also decides the patched file's time stamps.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "fixture.h"
#include "patch/backup.h"
#include "platform/files.h"

namespace vorn::patch {
namespace {

using test::Bytes;
namespace fs = std::filesystem;

// Sorting makes the comparison independent of directory iteration order.
std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> all;
    for (const auto& entry : fs::directory_iterator(dir)) all.push_back(entry.path().filename());
    std::sort(all.begin(), all.end());
    return all;
}

// The number is zero-padded to three digits and replaces only the last extension. A name without
// an extension gets a dot and the digits appended, and a dot in a directory name is not taken for
// an extension.
TEST(NumberedName, ReplacesTheExtensionWithThreeDigits) {
    const struct {
        const char* target;
        int number;
        const char* name;
    } cases[] = {
        {"dir/REPORT.EXE", 1, "dir/REPORT.001"},
        {"dir/REPORT.EXE", 9, "dir/REPORT.009"},
        {"dir/REPORT.EXE", 10, "dir/REPORT.010"},
        {"dir/REPORT.EXE", 999, "dir/REPORT.999"},
        {"README", 2, "README.002"},
        {"a.b/archive.tar.gz", 3, "a.b/archive.tar.003"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberedName(c.target, c.number), fs::path(c.name));
}

class PatchWithBackup : public testing::Test {
protected:
    // The patch is made for older's size and sum, so any test that rewrites the target must
    // restore exactly older before applying.
    void SetUp() override {
        test::writeFile(target, older);
        test::writeFile(patch, test::patchBytes(older, newer,
                                                Bytes("\xE3\x00\x00", 3) + "\x20"
                                                                           "2!!\x0F"));
    }
    test_support::TemporaryFolder dir{"vorn-patch"};
    const Bytes older = "REPORT version 1";
    const Bytes newer = "REPORT version 2!!";
    const fs::path target = dir / "REPORT.EXE";
    const fs::path patch = dir / "REPORT.KVP";
};

// REPORT.001 belongs to an unrelated file, so 002 is chosen. After success 002 is gone and 001 is
// untouched.
TEST_F(PatchWithBackup, TakesTheFirstFreeNumberAndRemovesItsBackup) {
    test::writeFile(dir / "REPORT.001", "someone else's");
    const BackupOutcome outcome = patchWithBackup(target, patch, Applier::Console);
    EXPECT_EQ(outcome.result, PatchResult::Updated);
    EXPECT_EQ(outcome.backup, dir / "REPORT.002");
    EXPECT_EQ(test::readFile(target), newer);
    EXPECT_EQ(test::readFile(dir / "REPORT.001"), "someone else's");
    EXPECT_EQ(names(dir.path()), (std::vector<std::string>{"REPORT.001", "REPORT.EXE", "REPORT.KVP"}));
}

// All cases reuse one target, which works only because each failure restores the original. The
// chosen name stays 001 because it is freed every time.
TEST_F(PatchWithBackup, EveryErrorPutsTheOlderVersionBack) {
    const struct {
        const char* name;
        Bytes patchBytes;
        PatchResult result;
    } cases[] = {
        {"not a patch", "not a patch at all", PatchResult::NotAPatch},
        {"made for another file", test::patchBytes("other", newer, "\x0F"), PatchResult::WrongOldFile},
        {"undefined command", test::patchBytes(older, newer, "\x10!!\x0E"), PatchResult::WrongVersion},
        {"cut short", test::patchBytes(older, newer, Bytes("\xE3\x00", 2)), PatchResult::Corrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(patch, c.patchBytes);
        const BackupOutcome outcome = patchWithBackup(target, patch, Applier::Installer);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.backup, dir / "REPORT.001");
        EXPECT_EQ(test::readFile(target), older);
        EXPECT_EQ(names(dir.path()), (std::vector<std::string>{"REPORT.EXE", "REPORT.KVP"}));
    }
    // With the patch gone the result is CannotOpenPatch, and the target still holds the original.
    fs::remove(patch);
    EXPECT_EQ(patchWithBackup(target, patch, Applier::KvTools).result, PatchResult::CannotOpenPatch);
    EXPECT_EQ(test::readFile(target), older);
}

// The numbered name is chosen before the target is checked, so a missing target surfaces as that
// file failing to open, and nothing new is left in the folder.
TEST_F(PatchWithBackup, MissingTargetReportsItsBackupUnopenable) {
    const BackupOutcome outcome = patchWithBackup(dir / "GONE.EXE", patch, Applier::Console);
    EXPECT_EQ(outcome.result, PatchResult::CannotOpenOld);
    EXPECT_EQ(outcome.backup, dir / "GONE.001");
    EXPECT_EQ(names(dir.path()), (std::vector<std::string>{"REPORT.EXE", "REPORT.KVP"}));
}

TEST_F(PatchWithBackup, RefusesWhenEveryBackupNameIsTaken) {
    // Occupying 001 through 999 leaves no free name.
    for (int n = 1; n <= 999; ++n) test::writeFile(numberedName(target, n), "");
    const BackupOutcome outcome = patchWithBackup(target, patch, Applier::Console);
    // The refusal touches neither the target nor any existing numbered file.
    EXPECT_EQ(outcome.result, PatchResult::NoBackupName);
    EXPECT_EQ(test::readFile(target), older);
    EXPECT_EQ(test::readFile(dir / "REPORT.999"), "");
    // A dangling link holds its name too.
    fs::remove(dir / "REPORT.500");
    // A link to nothing still occupies its name.
    fs::create_symlink(dir / "nowhere", dir / "REPORT.500");
    EXPECT_EQ(patchWithBackup(target, patch, Applier::Console).result, PatchResult::NoBackupName);
}

TEST_F(PatchWithBackup, TargetThatCannotBeMovedIsLeftAlone) {
    // The current directory cannot be renamed.
    const BackupOutcome outcome = patchWithBackup(dir.path() / ".", patch, Applier::Console);
    // The move fails before any numbered file exists, so the folder is unchanged.
    EXPECT_EQ(outcome.result, PatchResult::CannotMoveTarget);
    EXPECT_EQ(names(dir.path()), (std::vector<std::string>{"REPORT.EXE", "REPORT.KVP"}));
}

TEST_F(PatchWithBackup, PatchedFileKeepsThePermissions) {
    // The patched target must end with the permissions the original had.
    fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    ASSERT_EQ(patchWithBackup(target, patch, Applier::Console).result, PatchResult::Updated);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// Installer takes the access time from the patch and the write time from the patch's write time.
// KvTools sets both times to the patch's write time. Console leaves the write time at the moment
// of writing.
TEST_F(PatchWithBackup, TimeStampRulesOfEachApplier) {
    using namespace std::chrono;
    // A fixed time far in the past, so a copied time cannot be mistaken for the current one.
    const platform::FileTime write = system_clock::time_point(seconds(1'100'000'000));
    const Bytes patchFile = test::readFile(patch);
    for (Applier applier : {Applier::Installer, Applier::KvTools, Applier::Console}) {
        // Each round replaced the target, so both inputs are rewritten.
        test::writeFile(target, older);
        test::writeFile(patch, patchFile);
        // Times are set after writing, because writing the file resets them.
        ASSERT_TRUE(platform::setFileTimes(patch, {write, write}));
        // The five-second margin absorbs clock and file-system rounding.
        const auto before = system_clock::now() - seconds(5);
        ASSERT_EQ(patchWithBackup(target, patch, applier).result, PatchResult::Updated);
        const auto times = platform::fileTimes(target);
        const auto patchTimes = platform::fileTimes(patch);  // reading it may touch its access
        ASSERT_TRUE(times && patchTimes);
        // Comparisons are made in whole seconds, because file systems may store coarser times than
        // the clock.
        auto s = [](platform::FileTime t) { return floor<seconds>(t); };
        switch (applier) {
            case Applier::Installer:
                EXPECT_EQ(s(times->lastAccess), s(patchTimes->lastAccess));
                EXPECT_EQ(s(times->lastWrite), s(write));
                break;
            case Applier::KvTools:
                EXPECT_EQ(s(times->lastAccess), s(write));
                EXPECT_EQ(s(times->lastWrite), s(write));
                break;
            case Applier::Console:
                EXPECT_GT(times->lastWrite, before);  // the time it was written
                break;
        }
    }
}

}  // namespace
}  // namespace vorn::patch
