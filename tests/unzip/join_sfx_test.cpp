// Joining a stub and an archive, the Create step's boxes and the CRSFX dialog.
#include "unzip/join_sfx.h"

#include <gtest/gtest.h>

#include "fake_ui.h"
#include "unzip_test_support.h"

namespace vorn::unzip::test {
namespace {

// The two stubs are 70000 and 8 bytes and the archive 140000, so an output's size shows which stub
// was joined; UNPK2.BIN is never written, so the OS/2 plain stub is always missing.
class Join : public ::testing::Test {
protected:
    void SetUp() override {
        environment.set("VORN_PREFIX", (dir.path() / "prefix").string());
        fs::create_directories(tools);
        writeFile(tools / "UNPKW32.BIN", std::vector<std::uint8_t>(70000, 's'));
        writeFile(tools / "UNPK2I.BIN", std::vector<std::uint8_t>(8, 'i'));
        writeFile(archive, std::vector<std::uint8_t>(140000, 'z'));
    }
    std::vector<std::string> statuses;
    // Collects every status line joinSfx reports, in order.
    StatusLine record = [this](std::string_view s) { statuses.emplace_back(s); };
    // Declaration order matters: tools, archive and output read dir.path(), so dir must be built
    // first.
    TemporaryFolder dir{"vorn-unzip"};
    ScopedEnvironment environment;
    fs::path tools = dir.path() / "tools";
    fs::path archive = dir.path() / "PACK.ZIP";
    fs::path output = dir.path() / "PACK.EXE";
    // Installed at fixture construction, so every test starts with empty box, answer and file
    // queues.
    FakeUi& ui = FakeUi::install();
};

TEST_F(Join, OutputIsStubThenArchiveExactly) {
    EXPECT_EQ(joinSfx(record, output, tools / "UNPKW32.BIN", archive), JoinResult::Done);
    auto joined = readBytes(output);
    auto expected = readBytes(tools / "UNPKW32.BIN");
    auto tail = readBytes(archive);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(statuses,
              (std::vector<std::string>{"Creating Self Extracting Executable", "Self Extracting Executable Created"}));
}

TEST_F(Join, Codes) {
    EXPECT_EQ(joinSfx(record, output, tools / "NONE.BIN", archive), JoinResult::StubUnreadable);
    EXPECT_EQ(joinSfx(record, output, tools / "UNPKW32.BIN", dir.path() / "none.zip"), JoinResult::ArchiveUnreadable);
    // The folder "no" does not exist, so the output cannot be opened.
    EXPECT_EQ(joinSfx(record, dir.path() / "no" / "dir.exe", tools / "UNPKW32.BIN", archive), JoinResult::OutputFailed);
    // The failed output step leaves this as its last status line.
    EXPECT_EQ(statuses.back(), "Cannot Create New SFX File");
    EXPECT_EQ(joinStatusText(JoinResult::NoMemory), "Not Enough Memory");
    EXPECT_EQ(joinStatusText(JoinResult::StubUnreadable), "Cannot Open Stub File For Reading");
    EXPECT_EQ(joinStatusText(JoinResult::ArchiveUnreadable), "Cannot Open Zip File For Reading");
}

TEST_F(Join, StubTable) {
    EXPECT_EQ(stubFileName(SfxPlatform::Dos, StubFamily::Plain), "UNPKD.BIN");
    EXPECT_EQ(stubFileName(SfxPlatform::Dos, StubFamily::InstallerStarting), "UNPKDI.BIN");
    EXPECT_EQ(stubFileName(SfxPlatform::Win16, StubFamily::Plain), "UNPKW.BIN");
    EXPECT_EQ(stubFileName(SfxPlatform::Win16, StubFamily::InstallerStarting), "UNPKWI.BIN");
    EXPECT_EQ(stubFileName(SfxPlatform::Win32, StubFamily::Plain), "UNPKW32.BIN");
    EXPECT_EQ(stubFileName(SfxPlatform::Win32, StubFamily::InstallerStarting), "UNPKW32I.BIN");
    EXPECT_EQ(stubFileName(SfxPlatform::Os2, StubFamily::Plain), "UNPK2.BIN");
    EXPECT_EQ(stubFileName(SfxPlatform::Os2, StubFamily::InstallerStarting), "UNPK2I.BIN");
    // Only the final component's extension is replaced: PACK.ZIP becomes PACK.EXE, while
    // "/x.y/pack" has its dot only in a folder name and gets ".EXE" appended.
    EXPECT_EQ(defaultSfxName("A:\\DIR\\PACK.ZIP"), "A:\\DIR\\PACK.EXE");
    EXPECT_EQ(defaultSfxName("/x.y/pack"), "/x.y/pack.EXE");
}

TEST_F(Join, CreateAsksBeforeReplacingAndNamesWhatIsMissing) {
    writeFile(output, bytesOf("existing"));
    // The queued Cancel answers the replace box, so the existing file must stay byte for byte.
    ui.answers = {ui::Answer::Cancel};
    EXPECT_FALSE(createSfx(archive.string(), output.string(), SfxPlatform::Win32, StubFamily::Plain, tools, record));
    EXPECT_EQ(ui.boxes.at(0).text, "Exists - Delete It?");
    EXPECT_EQ(ui.boxes.at(0).caption, output.string());
    EXPECT_EQ(readBytes(output), bytesOf("existing"));

    // With the queue now empty FakeUi answers by its default rule, which here lets the file be
    // replaced.
    EXPECT_EQ(createSfx(archive.string(), output.string(), SfxPlatform::Win32, StubFamily::Plain, tools, record),
              JoinResult::Done);
    // 70000 plus 140000 shows the Win32 plain stub followed by the whole archive.
    EXPECT_EQ(fs::file_size(output), 70000u + 140000u);

    fs::path other = dir.path() / "OTHER.EXE";
    // The OS/2 plain stub is missing, so a "Not Available" box names it and no output is written.
    EXPECT_FALSE(createSfx(archive.string(), other.string(), SfxPlatform::Os2, StubFamily::Plain, tools, record));
    EXPECT_EQ(ui.boxes.back().text, "Not Available");
    EXPECT_NE(ui.boxes.back().caption.find("UNPK2.BIN"), std::string::npos);
    EXPECT_FALSE(fs::exists(other));
    // The installer-starting OS/2 stub exists, so this time the missing archive is what the box is
    // captioned with.
    EXPECT_FALSE(createSfx((dir.path() / "none.zip").string(), other.string(), SfxPlatform::Os2,
                           StubFamily::InstallerStarting, tools, record));
    EXPECT_EQ(ui.boxes.back().caption, (dir.path() / "none.zip").string());
}

TEST_F(Join, CrsfxDialog) {
    CreateSfxDialog kvmake(StubFamily::InstallerStarting, tools);
    EXPECT_EQ(kvmake.id(), "CRSFX");
    EXPECT_EQ(kvmake.title(), "Create SFX with Installer Support");
    EXPECT_TRUE(kvmake.isOn("win32"));
    // The chooser's one queued answer is the archive, and selecting it fills "exe" with the
    // default name PACK.EXE.
    ui.files = {archive.string()};
    kvmake.press("select");
    EXPECT_EQ(kvmake.value("exe"), output.string());
    // Turning "os2" on turns "win32" off, so the platforms act as one choice.
    ASSERT_TRUE(kvmake.set("os2", "on"));
    EXPECT_FALSE(kvmake.isOn("win32"));
    EXPECT_EQ(kvmake.press("create"), ui::Dialog::Reaction::Stay);
    EXPECT_EQ(kvmake.lastJoin(), JoinResult::Done);
    // 8 plus 140000 shows the OS/2 installer-starting stub UNPK2I.BIN was used.
    EXPECT_EQ(fs::file_size(output), 8u + 140000u);
    kvmake.press("select");  // chooser cancelled: everything cleared
    EXPECT_EQ(kvmake.archive(), "");
    EXPECT_EQ(kvmake.value("exe"), "");
    EXPECT_EQ(kvmake.press("finished"), ui::Dialog::Reaction::Close);

    CreateSfxDialog kvtools(StubFamily::Plain, tools);
    EXPECT_EQ(kvtools.title(), "Create SFX From A Zip Compatable Archive");
    // Only the "os2" item's label is checked; other items pass without checks.
    for (const auto& item : kvtools.items()) {
        if (item.key == "os2") {
            EXPECT_EQ(item.label, "OS2");
        }
    }
}

}  // namespace
}  // namespace vorn::unzip::test
