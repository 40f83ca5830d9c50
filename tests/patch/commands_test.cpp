/*
 * Covers the command-line side of patching: the console patcher's usage text, the default patch
 * name, and createPatch's prompts, status lines and results. createPatch asks its questions
 * through the global ui. The fixture therefore installs a ListUi that answers from a queue and
 * records each message, and it writes an older and a latest file into a fresh folder. Console
 * output is captured by handing a temporary FILE to the code and reading back everything written
 * to it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <deque>

#include "fixture.h"
#include "patch/console_patcher.h"
#include "patch/create_patch.h"
#include "platform/files.h"
#include "ui/ui.h"

namespace vorn::patch {
namespace {

using test::Bytes;

// After run the stream sits at its end, so ftell gives the byte count; rewind then reads from the
// start.
Bytes captured(const std::function<void(std::FILE*)>& run) {
    std::FILE* out = std::tmpfile();
    run(out);
    Bytes text(static_cast<std::size_t>(std::ftell(out)), '\0');
    std::rewind(out);
    EXPECT_EQ(std::fread(text.data(), 1, text.size(), out), text.size());
    std::fclose(out);
    return text;
}

TEST(ConsolePatcher, UsageWithFewerThanTwoArguments) {
    const std::vector<std::string> one = {"x.kvp"};
    // With no arguments the Win32 variant prints its usage and returns 0; a single argument is
    // still too few.
    EXPECT_EQ(captured([&](std::FILE* out) { EXPECT_EQ(runConsolePatcher(ConsolePatcher::Win32, {}, out), 0); }),
              "KVPatch For WIN 32 CONSOLE\nUseage: KVP32 [Patch File] [File To Be Patched]\n");
    EXPECT_EQ(captured([&](std::FILE* out) { runConsolePatcher(ConsolePatcher::Os2, one, out); }),
              "KVPatch For OS2\nUseage: KVP2 [Patch File] [File To Be Patched]\n");
}

// Only the last extension of the file name becomes KVP. Dots in directories are left alone, and a
// name without an extension gets one appended.
TEST(DefaultPatchName, OlderFilesNameWithTheExtensionKvp) {
    const struct {
        const char* older;
        const char* patch;
    } cases[] = {
        {"C:\\APP\\REPORT.EXE", "C:\\APP\\REPORT.KVP"},     {"report", "report.KVP"},
        {"/home/u/v1.2/report", "/home/u/v1.2/report.KVP"}, {"C:\\V1.2\\REPORT", "C:\\V1.2\\REPORT.KVP"},
        {"A:archive.tar.gz", "A:archive.tar.KVP"},
    };
    for (const auto& c : cases) EXPECT_EQ(defaultPatchName(c.older), c.patch);
}

// Answers message boxes from a list and keeps what it was asked.
class ListUi : public ui::Ui {
public:
    std::deque<ui::Answer> answers;
    std::vector<ui::Message> asked;
    // Each message consumes one queued answer, so a test must queue at least as many answers as
    // the messages it expects.
    ui::Answer message(const ui::Message& m) override {
        asked.push_back(m);
        const auto a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> chooseFile(const ui::FileRequest&) override { return {}; }
    void run(ui::Dialog&) override {}
    std::unique_ptr<ui::Progress> progress(ui::ProgressRequest) override { return nullptr; }
};

class CreatePatch : public testing::Test {
protected:
    void SetUp() override {
        auto host = std::make_unique<ListUi>();
        ui = host.get();
        // setUi takes ownership while the fixture keeps a plain pointer for inspection, valid as
        // long as that ui stays installed.
        ui::setUi(std::move(host));
        test::writeFile(dir / "v1.bin", "the older version of the file");
        test::writeFile(dir / "v2.bin", "the latest version of the file");
    }
    // Status lines arrive through the callback; the result is kept in the fixture for the test to
    // check.
    std::vector<std::string> run(const std::string& patchName) {
        std::vector<std::string> status;
        result = createPatch((dir / "v1.bin").string(), (dir / "v2.bin").string(), patchName,
                             [&](const std::string& s) { status.push_back(s); });
        return status;
    }
    test_support::TemporaryFolder dir{"vorn-patch"};
    ListUi* ui = nullptr;
    std::optional<MakeResult> result;
};

// The patch takes the latest file's write time. Two status lines report the start and the finish,
// and no question is asked because no patch existed before.
TEST_F(CreatePatch, WritesThePatchWithTheLatestFilesTime) {
    using namespace std::chrono;
    const platform::FileTime written = system_clock::time_point(seconds(1'200'000'000));
    ASSERT_TRUE(platform::setFileTimes(dir / "v2.bin", {written, written}));
    const std::string patch = (dir / "v1.KVP").string();
    EXPECT_EQ(run(patch),
              (std::vector<std::string>{" Creating " + patch + " - It May Take Awhile", "Created " + patch}));
    EXPECT_EQ(result, MakeResult::Created);
    EXPECT_TRUE(ui->asked.empty());
    const auto times = platform::fileTimes(patch);
    ASSERT_TRUE(times);
    EXPECT_EQ(floor<seconds>(times->lastWrite), floor<seconds>(written));
}

TEST_F(CreatePatch, AsksBeforeErasingAnExistingPatch) {
    const std::string patch = (dir / "v1.KVP").string();
    test::writeFile(patch, "keep me");
    // Answering No leaves the existing patch intact, emits no status and produces no result.
    ui->answers = {ui::Answer::No};
    EXPECT_TRUE(run(patch).empty());
    EXPECT_FALSE(result);
    EXPECT_EQ(test::readFile(patch), "keep me");
    ASSERT_EQ(ui->asked.size(), 1u);
    EXPECT_EQ(ui->asked[0].caption, "Patch Exists");
    EXPECT_EQ(ui->asked[0].text, "KV Patch File Exists - Erase It");
    EXPECT_EQ(ui->asked[0].buttons, ui::Buttons::YesNo);

    // Answering Yes lets the same call overwrite the patch.
    ui->answers = {ui::Answer::Yes};
    EXPECT_EQ(run(patch).back(), "Created " + patch);
    EXPECT_NE(test::readFile(patch), "keep me");
}

TEST_F(CreatePatch, FailuresNameTheFileAsTyped) {
    const std::string patch = (dir / "v1.KVP").string();
    std::vector<std::string> status;
    result = createPatch("no-such-older", (dir / "v2.bin").string(), patch,
                         [&](const std::string& s) { status.push_back(s); });
    EXPECT_EQ(result, MakeResult::CannotOpenOlder);
    // The failure text names the file exactly as passed, with a trailing space.
    EXPECT_EQ(status.back(), "Cannot Open no-such-older ");
    EXPECT_EQ(makeResultText(MakeResult::CannotOpenLatest, "o", "l", "p"), "Cannot Open l ");
    EXPECT_EQ(makeResultText(MakeResult::CannotCreatePatch, "o", "l", "p"), "Cannot Create p ");
}

}  // namespace
}  // namespace vorn::patch
