// The console patchers and the batch patch maker, run as the kit ships them.
#include <gtest/gtest.h>

#include <iterator>

#include "support/scene.h"

namespace vorn::e2e {

using namespace test_support;

namespace {

// Each test starts in a fresh scene, with REPORT.EXE holding the old text and report.new the new
// one.
class PatchPrograms : public testing::Test {
protected:
    void SetUp() override {
        // Writes 3000 CRLF lines numbered i*7919 mod 10007, so i=1 gives 7919 and i=2 gives
        // 15838-10007=5831. Because the numbers do not run in order, the patcher finds few
        // accidental matches.
        for (int i = 0; i < 3000; ++i) older += "line " + std::to_string(i * 7919 % 10007) + "\r\n";
        // Bytes 9000 to 11999 are replaced by the 12-byte "a new line\r\n", so latest is 2988
        // bytes shorter than older.
        latest = older.substr(0, 9000) + "a new line\r\n" + older.substr(12000);
        writeFile(scene.work() / "REPORT.EXE", older);
        writeFile(scene.work() / "report.new", latest);
    }
    Scene scene;
    std::string older, latest;
};

TEST_F(PatchPrograms, MakeThenApply) {
    const RunResult made = scene.run("KVMAKE.EXE", {"patch", "REPORT.EXE", "report.new"});
    EXPECT_EQ(made.status, 0) << made.errors;
    // With no third argument, the patch takes its name from the file being patched: REPORT.KVP.
    EXPECT_EQ(made.output, " Creating REPORT.KVP - It May Take Awhile\nCreated REPORT.KVP\n");

    // A third argument is accepted and has no effect on the result.
    const RunResult applied = scene.run("KVP32.EXE", {"REPORT.KVP", "REPORT.EXE", "ignored"});
    EXPECT_EQ(applied.status, 0);
    EXPECT_EQ(applied.output, "Patching REPORT.EXE\n REPORT.EXE Was Successfully Updated\n");
    EXPECT_EQ(readFile(scene.work() / "REPORT.EXE"), latest);
    // No numbered side file is left behind after a successful update.
    EXPECT_FALSE(fs::exists(scene.work() / "REPORT.001"));

    // Applied again, the patch meets a file it was not made for.
    const RunResult again = scene.run("KVP2.EXE", {"REPORT.KVP", "REPORT.EXE"});
    // The console patchers report the refusal on stdout but still exit with 0.
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.output, "Patching REPORT.EXE\nERROR REPORT.EXE Is Not The File REPORT.KVP Was Created For \n");
    EXPECT_EQ(readFile(scene.work() / "REPORT.EXE"), latest);
    EXPECT_FALSE(fs::exists(scene.work() / "REPORT.001"));

    const RunResult missing = scene.run("KVP32.EXE", {"REPORT.KVP", "GONE.EXE"});
    // The expected message names GONE.001, derived from the missing file's name.
    EXPECT_EQ(missing.output, "Patching GONE.EXE\nERROR GONE.001 Cannot Be Opened For Input \n");
}

TEST_F(PatchPrograms, UsageTexts) {
    const RunResult kvp32 = scene.run("KVP32.EXE", {"only-one"});
    EXPECT_EQ(kvp32.status, 0);
    EXPECT_EQ(kvp32.output, "KVPatch For WIN 32 CONSOLE\nUseage: KVP32 [Patch File] [File To Be Patched]\n");
    EXPECT_EQ(scene.run("KVP2.EXE").output, "KVPatch For OS2\nUseage: KVP2 [Patch File] [File To Be Patched]\n");
    const RunResult help = scene.run("KVMAKE.EXE", {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("patch"), std::string::npos);
}

TEST_F(PatchPrograms, ExistingPatchIsErasedOnlyWhenTheAuthorSaysYes) {
    writeFile(scene.work() / "mine.kvp", "keep");
    // Answering No keeps the existing patch untouched, with status 1, nothing on stdout and
    // exactly one question asked.
    scene.answers("No\n");
    const RunResult kept = scene.run("KVMAKE.EXE", {"patch", "REPORT.EXE", "report.new", "mine.kvp"});
    EXPECT_EQ(kept.status, 1);
    EXPECT_EQ(kept.output, "");
    EXPECT_EQ(readFile(scene.work() / "mine.kvp"), "keep");
    const auto asked = scene.events("message");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["caption"], "Patch Exists");
    EXPECT_EQ(asked[0]["text"], "KV Patch File Exists - Erase It");
    EXPECT_EQ(asked[0]["answer"], "No");

    scene.answers("Yes\n");
    const RunResult erased = scene.run("KVMAKE.EXE", {"patch", "REPORT.EXE", "report.new", "mine.kvp"});
    EXPECT_EQ(erased.status, 0);
    // After Yes the file is rewritten and starts with the patch format's 17-character header.
    EXPECT_EQ(readFile(scene.work() / "mine.kvp").substr(0, 17), "QUILLMORPATCHV1.5");
}

}  // namespace
}  // namespace vorn::e2e
