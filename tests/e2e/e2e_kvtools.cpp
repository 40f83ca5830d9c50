// KVTOOLS's batch commands from the kit: status lines on stdout, boxes through the scripted
// dialog host, exit status 0 on success and 1 otherwise.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>

#include "support/scene.h"

namespace vorn::e2e {

using namespace test_support;

namespace {

using ::testing::HasSubstr;

std::string bytes(std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    return data;
}

const nlohmann::json* message(const Scene& scene, const std::string& text) {
    static std::vector<nlohmann::json> events;
    events = scene.events("message");
    for (const auto& e : events)
        if (e.value("text", "") == text) return &e;
    return nullptr;
}

TEST(KvtoolsKit, WithoutArgumentsPrintsItsUsage) {
    Scene scene;
    RunResult r = scene.run("KVTOOLS.EXE");
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.output, HasSubstr("uuencode"));
    EXPECT_THAT(r.output, HasSubstr("zip"));
}

TEST(KvtoolsKit, UuencodeAndUudecodeRoundTrip) {
    Scene scene;
    const std::string data = bytes(5000);
    writeFile(scene.work() / "data.bin", data);
    RunResult encode = scene.run("KVTOOLS.EXE", {"uuencode", "data.bin", "--xx"});
    ASSERT_EQ(encode.status, 0) << encode.errors;
    EXPECT_THAT(encode.output, HasSubstr(" Writing data.xxe\n"));
    EXPECT_THAT(encode.output, HasSubstr("Done\n"));
    fs::remove(scene.work() / "data.bin");
    RunResult decode = scene.run("KVTOOLS.EXE", {"uudecode", "data.xxe"});
    ASSERT_EQ(decode.status, 0) << decode.errors;
    EXPECT_EQ(readFile(scene.work() / "data.bin"), data);
}

TEST(KvtoolsKit, CellsOutsideTheRangeShowTheirBox) {
    Scene scene;
    writeFile(scene.work() / "data.bin", "x");
    RunResult r = scene.run("KVTOOLS.EXE", {"uuencode", "data.bin", "--cells", "21"});
    EXPECT_EQ(r.status, 1);
    const auto* box = message(scene, "Acceptable Value Range Between  15 and 20");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ((*box)["caption"], "Invalid Cells Per Line");
    EXPECT_FALSE(fs::exists(scene.work() / "data.uue"));
}

TEST(KvtoolsKit, MimeEncodeAndDecodeToInternalNames) {
    Scene scene;
    const std::string data = bytes(3000);
    writeFile(scene.work() / "pic.gif", data);
    ASSERT_EQ(scene.run("KVTOOLS.EXE", {"mime", "encode", "pic.gif"}).status, 0);
    EXPECT_THAT(readFile(scene.work() / "pic.MME"), HasSubstr("name=pic.gif\n"));
    fs::remove(scene.work() / "pic.gif");
    RunResult r = scene.run("KVTOOLS.EXE", {"mime", "decode", "pic.MME"});
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.output, HasSubstr("Creating pic.gif\nDONE\n"));
    EXPECT_EQ(readFile(scene.work() / "pic.gif"), data);
}

TEST(KvtoolsKit, SplitAndRebuild) {
    Scene scene;
    const std::string data = bytes(2500);
    writeFile(scene.work() / "BIG.DAT", data);
    ASSERT_EQ(scene.run("KVTOOLS.EXE", {"split", "BIG.DAT", "--size", "1000", "--delete"}).status, 0);
    EXPECT_FALSE(fs::exists(scene.work() / "BIG.DAT"));
    EXPECT_EQ(fs::file_size(scene.work() / "BIG.003"), 500u);
    RunResult r = scene.run("KVTOOLS.EXE", {"rebuild", "BIG.001", "--ext", "DAT"});
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.output, HasSubstr("BIG.DAT Completed!"));
    EXPECT_EQ(readFile(scene.work() / "BIG.DAT"), data);

    RunResult refused = scene.run("KVTOOLS.EXE", {"split", "BIG.001", "--size", "10"});
    EXPECT_EQ(refused.status, 1);
    const auto* box = message(scene, "Numeric File Extension 001 Not Allowed.");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ((*box)["caption"], "File Extension Error");
    EXPECT_EQ((*box)["icon"], "Stop");
}

TEST(KvtoolsKit, ZipCreateAsksBeforeReplacingAndListsTheArchive) {
    Scene scene;
    fs::create_directories(scene.work() / "tree/sub");
    writeFile(scene.work() / "tree/a.txt", "alpha");
    writeFile(scene.work() / "tree/sub/b.txt", "beta");
    ASSERT_EQ(scene.run("KVTOOLS.EXE", {"zip", "create", "Untitled.zip", "--dir", "tree"}).status, 0);
    scene.answers("No\n");
    EXPECT_EQ(scene.run("KVTOOLS.EXE", {"zip", "create", "Untitled.zip", "--dir", "tree", "--masks", "*.dat"}).status,
              1);
    const auto* box = message(scene, "Exists - Overwrite It?");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ((*box)["caption"], "Untitled.zip");
    EXPECT_EQ((*box)["answer"], "No");

    RunResult list = scene.run("KVTOOLS.EXE", {"zip", "list", "Untitled.zip"});
    EXPECT_EQ(list.status, 0);
    EXPECT_THAT(list.output, HasSubstr(" SIZE:5 COMPRESSED:"));
    EXPECT_THAT(list.output, HasSubstr("NAME:sub/b.txt * COMMENT: \n"));
    EXPECT_THAT(list.output, HasSubstr("Total Files: 2  Size: 9 Compressed: "));

    fs::create_directory(scene.work() / "out");
    ASSERT_EQ(scene.run("KVTOOLS.EXE", {"zip", "extract", "Untitled.zip", "out", "sub/b.txt"}).status, 0);
    EXPECT_EQ(readFile(scene.work() / "out/sub/b.txt"), "beta");
    EXPECT_FALSE(fs::exists(scene.work() / "out/a.txt"));
}

TEST(KvtoolsKit, ZipAddDeleteAndCopyRefusals) {
    Scene scene;
    writeFile(scene.work() / "a.txt", "alpha");
    RunResult missing = scene.run("KVTOOLS.EXE", {"zip", "add", "none.zip", "a.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(message(scene, "Does Not Exist - Cannot Add To It!"), nullptr);

    ASSERT_EQ(scene.run("KVTOOLS.EXE", {"zip", "create", "one.zip", "--masks", "*.txt"}).status, 0);
    RunResult same = scene.run("KVTOOLS.EXE", {"zip", "copy", "one.zip", "ONE.ZIP", "--all"});
    EXPECT_EQ(same.status, 1);
    const auto* box =
        message(scene, "The Same File Was Selected To Send And Receive Components.\nPlease Reselect One Of The Files");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ((*box)["caption"], "File Selection Error!");

    ASSERT_EQ(scene.run("KVTOOLS.EXE", {"zip", "delete", "one.zip", "a.txt"}).status, 0);
    RunResult bak = scene.run("KVTOOLS.EXE", {"zip", "list", "one.BAK"});
    EXPECT_THAT(bak.output, HasSubstr("NAME:a.txt"));
}

}  // namespace
}  // namespace vorn::e2e
