// The installer's unzip step: its status texts, message boxes and result codes.
#include "unzip/unzip_to_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "fake_ui.h"
#include "unzip_test_support.h"

namespace vorn::unzip::test {
namespace {

// The destination as the step shows it: in capitals.
std::string shown(const fs::path& p) {
    // Upper-cases the whole path, the temporary folder included, character by character.
    std::string s = p.string();
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

class UnzipToDirectory : public ::testing::Test {
protected:
    // No working-directory reset is needed here, as these tests do not change it.
    void SetUp() override { environment.set("VORN_PREFIX", (dir.path() / "prefix").string()); }
    TemporaryFolder dir{"vorn-unzip"};
    ScopedEnvironment environment;
    FakeUi& ui = FakeUi::install();
    std::string status;
};

TEST_F(UnzipToDirectory, ExtractsFilesIntoNewDirectoriesAndReportsTheLastEntry) {
    // A directory entry, a file two levels down and a deflated 3000-byte file; the output
    // directory does not exist yet and is passed with a trailing backslash.
    writeFile(dir.path() / "a.zip", buildArchive({storedEntry("DIR/", ""), storedEntry("DIR/SUB/A.TXT", "aaa"),
                                                  deflatedEntry("B.TXT", std::string(3000, 'b'))}));
    fs::path out = dir.path() / "OUT";
    // The step returns 4 in all these tests, failures included, so the tests check files, boxes
    // and status instead.
    EXPECT_EQ(unzipToDirectory((dir.path() / "a.zip").string(), out.string() + "\\", status), 4);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(readBytes(out / "DIR" / "SUB" / "A.TXT"), bytesOf("aaa"));
    EXPECT_EQ(readBytes(out / "B.TXT").size(), 3000u);
    // status keeps only the last entry's line; a deflated entry reads "Inflating:" with two tabs.
    EXPECT_EQ(status, "Inflating:\t\t" + shown(out) + "\\B.TXT");
}

TEST_F(UnzipToDirectory, CountsEntriesAndMakesNoCrcCheck) {
    RawEntry wrong = storedEntry("A.TXT", "abc");
    // A CRC of 42 does not match "abc", yet the file is still written.
    wrong.crc = 42;
    writeFile(dir.path() / "a.zip", buildArchive({wrong, storedEntry("C.TXT", "c")}));
    fs::path out = dir.path() / "OUT";
    fs::create_directory(out);
    EXPECT_EQ(unzipToDirectory((dir.path() / "a.zip").string(), out.string(), status), 4);
    EXPECT_EQ(readBytes(out / "A.TXT"), bytesOf("abc"));
    // A stored entry shows "Restoring:" with one tab.
    EXPECT_EQ(status, "Restoring:\t" + shown(out) + "\\C.TXT");

    writeFile(dir.path() / "none.zip", bytesOf("not an archive"));
    EXPECT_EQ(unzipToDirectory((dir.path() / "none.zip").string(), out.string(), status), 4);
    // Data that is not an archive is reported through status, not a box.
    EXPECT_EQ(status, "Found 0 ZIPPED files");
}

TEST_F(UnzipToDirectory, BoxesForEachFailure) {
    RawEntry unknown = storedEntry("U.TXT", "u");
    unknown.method = 9;
    RawEntry broken = storedEntry("BAD.TXT", "");
    broken.method = 8;
    // Two bytes that cannot inflate to the 5 bytes the header promises.
    broken.data = {0x07, 0x00};
    broken.uncompressedSize = 5;
    fs::path out = dir.path() / "OUT";
    // A directory named TAKEN.TXT keeps the first entry's file from being created.
    fs::create_directories(out / "TAKEN.TXT");  // a directory where a file should go
    writeFile(dir.path() / "a.zip",
              buildArchive({storedEntry("TAKEN.TXT", "t"), unknown, broken, storedEntry("NEVER.TXT", "n")}));

    EXPECT_EQ(unzipToDirectory((dir.path() / "missing.zip").string(), out.string(), status), 4);
    EXPECT_EQ(unzipToDirectory((dir.path() / "a.zip").string(), out.string(), status), 4);
    ASSERT_EQ(ui.boxes.size(), 4u);
    EXPECT_EQ(ui.boxes[0].caption, "Error");
    // Only the first box's caption is checked; the missing archive is shown with its path as
    // given, not upper-cased.
    EXPECT_EQ(ui.boxes[0].text, "Error opening ZIP file: " + (dir.path() / "missing.zip").string());
    EXPECT_EQ(ui.boxes[1].text, "Error creating file: " + shown(out) + "\\TAKEN.TXT");
    EXPECT_EQ(ui.boxes[2].text, "Unknown compression method: 9");
    EXPECT_EQ(ui.boxes[3].text, "FATAL Error with file: BAD.TXT");
    // The entry with method 9 leaves no file behind.
    EXPECT_FALSE(fs::exists(out / "U.TXT"));
    EXPECT_FALSE(fs::exists(out / "NEVER.TXT"));
}

TEST_F(UnzipToDirectory, KeepsInsideTheDestinationAndReplacesLinks) {
    fs::path out = dir.path() / "OUT";
    fs::create_directory(out);
    writeFile(dir.path() / "victim", bytesOf("keep"));
    fs::create_symlink(dir.path() / "victim", out / "LINK.TXT");
    // One name climbs out of the destination, the other has the same name as a symbolic link
    // already in it.
    writeFile(dir.path() / "a.zip", buildArchive({storedEntry("../ESCAPE.TXT", "x"), storedEntry("LINK.TXT", "new")}));
    EXPECT_EQ(unzipToDirectory((dir.path() / "a.zip").string(), out.string(), status), 4);
    EXPECT_FALSE(fs::exists(dir.path() / "ESCAPE.TXT"));
    // The link is replaced by a regular file, so its target keeps "keep".
    EXPECT_EQ(readBytes(dir.path() / "victim"), bytesOf("keep"));
    EXPECT_EQ(readBytes(out / "LINK.TXT"), bytesOf("new"));
}

}  // namespace
}  // namespace vorn::unzip::test
