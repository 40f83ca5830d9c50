// Archives made by the zip program extract to the same trees as the unzip program makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>

#include "support/programs.h"
#include "unzip_test_support.h"

namespace vorn::unzip::test {
namespace {

// Maps each path relative to the root to its bytes; directories get a trailing "/" and no bytes,
// so empty directories are compared too.
std::map<std::string, std::vector<std::uint8_t>> tree(const fs::path& root) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (auto& e : fs::recursive_directory_iterator(root))
        files[fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : "")] =
            e.is_regular_file() ? readBytes(e.path()) : std::vector<std::uint8_t>{};
    return files;
}

void makeSourceTree(const fs::path& root) {
    // A fixed seed gives the same tree on each run.
    std::mt19937 random(7);
    fs::create_directories(root / "sub" / "deeper");
    fs::create_directories(root / "empty dir");
    for (int i = 0; i < 60; ++i) {
        // Sizes from 0 to 19999 bytes; each third file is random binary, the others use only the
        // letters a to f and so compress well.
        std::vector<std::uint8_t> data(random() % 20000);
        bool text = i % 3 != 0;
        for (auto& b : data) b = static_cast<std::uint8_t>(text ? 'a' + random() % 6 : random());
        // i % 4 of 0 goes to sub, 1 to sub/deeper, 2 and 3 to the root.
        fs::path dir = i % 4 == 0 ? root / "sub" : i % 4 == 1 ? root / "sub" / "deeper" : root;
        writeFile(dir / ("file" + std::to_string(i) + (text ? ".txt" : ".bin")), data);
    }
    writeFile(root / "zero.dat", "");
    // Two empty files, making 62 regular files with the 60 above, the count checked after each
    // run.
    writeFile(root / "sub" / "zero too", "");
}

TEST(ZipOracle, StoredAndDeflatedArchivesExtractLikeUnzip) {
    ASSERT_TRUE(test_support::programOnPath("zip") && test_support::programOnPath("unzip"))
        << "zip or unzip is missing; tools/install-deps.sh installs them";
    TemporaryFolder dir{"vorn-unzip"};
    makeSourceTree(dir.path() / "src");
    // -0 stores the entries, -6 and -9 deflate them; -X leaves out extra attribute fields.
    for (const char* level : {"-0", "-6", "-9"}) {
        fs::path archive = dir.path() / (std::string("a") + level + ".zip");
        std::string zip =
            "cd '" + (dir.path() / "src").string() + "' && zip -q -r -X " + level + " '" + archive.string() + "' .";
        ASSERT_EQ(std::system(zip.c_str()), 0);
        fs::path ours = dir.path() / (std::string("ours") + level),
                 theirs = dir.path() / (std::string("theirs") + level);
        fs::create_directories(ours);
        RecordingView view;
        RunOutcome outcome = extract(archive, ours, view);
        // gtest evaluates the streamed message only when the assertion fails, so *outcome.stop is
        // read only when a stop is set.
        ASSERT_FALSE(outcome.stop) << level << ": " << stopText(*outcome.stop, Form::Win32, false);
        // The unzip program extracts the same archive into a separate tree for comparison.
        ASSERT_EQ(std::system(("unzip -q '" + archive.string() + "' -d '" + theirs.string() + "'").c_str()), 0);
        EXPECT_EQ(tree(ours), tree(theirs)) << level;
        EXPECT_EQ(outcome.totals.files, 62u);
    }
}

TEST(ZipOracle, ReadOnlyExistingTargetIsReplaced) {
    ASSERT_TRUE(test_support::programOnPath("zip")) << "zip is missing; tools/install-deps.sh installs it";
    TemporaryFolder dir{"vorn-unzip"};
    fs::create_directories(dir.path() / "src");
    writeFile(dir.path() / "src" / "r.txt", bytesOf("fresh contents"));
    std::string zip = "cd '" + (dir.path() / "src").string() + "' && zip -q -X ../r.zip r.txt";
    ASSERT_EQ(std::system(zip.c_str()), 0);
    fs::path out = dir.path() / "out";
    fs::create_directories(out);
    writeFile(out / "r.txt", bytesOf("stale"));
    // Owner read only: the stale file cannot be written in place, yet extraction must still leave
    // the new contents.
    fs::permissions(out / "r.txt", fs::perms::owner_read);
    RecordingView view;
    ASSERT_FALSE(extract(dir.path() / "r.zip", out, view).stop);
    EXPECT_EQ(readBytes(out / "r.txt"), bytesOf("fresh contents"));
}

}  // namespace
}  // namespace vorn::unzip::test
