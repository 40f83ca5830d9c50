/*
 * Tests the diskette image writer of the disk builder. One half covers how the image size is
 * chosen from the environment and the settings file. The other covers how DisketteImages keeps one
 * FAT12 image per label: it adds files, refuses those that do not fit or cannot be named, and
 * writes nothing when the size is zero. Each test runs under a prefix inside its own temporary
 * folder, and namesOn reads a saved image back and lists the paths of its entries.
 */
#include "diskbuilder/diskette_images.h"

#include <gtest/gtest.h>

#include "platform/diskette_drive.h"
#include "platform/diskette_image.h"
#include "support/environment.h"
#include "support/files.h"
#include "support/temporary_folder.h"

namespace vorn::diskbuilder {
namespace {

namespace fat12 = platform::fat12;

// A prefix of its own, and no image setting from the environment the tests run in.
class DisketteImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With the image variable unset, a value from the environment the tests run in cannot leak
        // into the cases.
        environment_.set("VORN_PREFIX", (root_ / "prefix").string());
        environment_.unset("VORN_DISKETTE_IMAGES");
    }
    fs::path write(const std::string& name, const std::string& text) const {
        const fs::path path = root_ / name;
        test_support::writeFile(path, text);
        return path;
    }
    std::vector<std::string> namesOn(const std::string& label) const {
        std::string problem;
        // A failure to read or parse is recorded as a non-fatal expectation, and the list then
        // comes back empty.
        const auto bytes = fat12::readImageFile(platform::dos::disketteImage(label), problem);
        EXPECT_TRUE(bytes) << problem;
        std::vector<std::string> names;
        if (!bytes) return names;
        const auto image = fat12::Image::read(*bytes, problem);
        EXPECT_TRUE(image) << problem;
        if (image)
            for (const auto& entry : image->entries()) names.push_back(entry.path);
        return names;
    }

    test_support::TemporaryFolder folder_{"vorn-images"};
    const fs::path root_ = folder_.path();
    test_support::ScopedEnvironment environment_;
};

TEST_F(DisketteImagesTest, TheSizeComesFromTheEnvironmentElseTheSettingsFile) {
    struct Case {
        const char* variable;  // nullptr: unset
        const char* line;      // nullptr: no vorn.ini
        unsigned kilobytes;
        bool problem;
    };
    // A set variable wins over the file, even at 0, and "1" gives 1440. The file reader passes
    // over a comment, a section line, a misspelt key and spaces around key and value. 1000 and a
    // non-number both give 0 with a problem.
    for (const auto& c : std::vector<Case>{{nullptr, nullptr, 0, false},
                                           {"1440", nullptr, 1440, false},
                                           {"1", nullptr, 1440, false},
                                           {"720", "DisketteImages=2880", 720, false},
                                           {"0", "DisketteImages=2880", 0, false},
                                           {nullptr,
                                            "; images\r\n[Diskettes]\r\n diskettimages = 1\r\n"
                                            " DisketteImages = 1200 \r\n",
                                            1200, false},
                                           {"1000", nullptr, 0, true},
                                           {nullptr, "DisketteImages=big", 0, true}}) {
        if (c.variable)
            environment_.set("VORN_DISKETTE_IMAGES", c.variable);
        else
            environment_.unset("VORN_DISKETTE_IMAGES");
        std::error_code ec;
        // Each case starts without a settings file; the error code keeps a missing file from
        // throwing.
        fs::remove(root_ / "prefix/vorn.ini", ec);
        if (c.line) write("prefix/vorn.ini", c.line);
        const ImageSetting setting = disketteImageSetting();
        EXPECT_EQ(setting.kilobytes, c.kilobytes) << (c.variable ? c.variable : "") << (c.line ? c.line : "");
        EXPECT_EQ(!setting.problem.empty(), c.problem) << setting.problem;
    }
}

TEST_F(DisketteImagesTest, ALabelMetAgainGoesOnWithItsImage) {
    DisketteImages images(720);
    images.insert("Disk 1");
    EXPECT_EQ(images.add(write("a/ONE.TXT", "one"), "ONE.TXT"), DiskFileResult::Done);
    ASSERT_TRUE(images.save());
    images.insert("Disk 2");
    EXPECT_EQ(images.add(write("a/TWO.TXT", "two"), "TWO.TXT"), DiskFileResult::Done);
    ASSERT_TRUE(images.save());
    // Returning to Disk 1 reopens its saved image, so THREE.TXT joins ONE.TXT there.
    images.insert("Disk 1");
    EXPECT_EQ(images.add(write("a/THREE.TXT", "three"), "THREE.TXT"), DiskFileResult::Done);
    // Adding a name already on the image replaces that entry; the listing below puts the new
    // ONE.TXT after THREE.TXT.
    EXPECT_EQ(images.add(write("b/ONE.TXT", "one again"), "ONE.TXT"),
              DiskFileResult::Done);  // replaced, as on a diskette
    ASSERT_TRUE(images.save());
    EXPECT_EQ(namesOn("Disk 1"), (std::vector<std::string>{"THREE.TXT", "ONE.TXT"}));
    EXPECT_EQ(namesOn("Disk 2"), (std::vector<std::string>{"TWO.TXT"}));
    // path() names the image of the label inserted last.
    EXPECT_EQ(images.path(), platform::dos::disketteImage("Disk 1"));
}

TEST_F(DisketteImagesTest, AFileWithoutRoomOrWithANameNoDisketteHoldsIsRefused) {
    DisketteImages images(720);
    images.insert("Disk 1");
    // A 720 KB image takes a 700 KiB file, but not a further 20 KiB.
    EXPECT_EQ(images.add(write("a/BIG.DAT", std::string(700 * 1024, 'b')), "BIG.DAT"), DiskFileResult::Done);
    EXPECT_EQ(images.add(write("a/MORE.DAT", std::string(20 * 1024, 'm')), "MORE.DAT"), DiskFileResult::WriteFailed);
    // A name with a character no diskette holds and a source that does not exist both give
    // CannotCreate, and neither leaves an entry.
    EXPECT_EQ(images.add(write("a/what", "?"), "what?"), DiskFileResult::CannotCreate);
    EXPECT_EQ(images.add(root_ / "a/missing", "MISSING"), DiskFileResult::CannotCreate);
    ASSERT_TRUE(images.save());
    EXPECT_EQ(namesOn("Disk 1"), (std::vector<std::string>{"BIG.DAT"}));

    // With a size of zero every add reports Done and save succeeds, yet no image file appears.
    DisketteImages none(0);
    none.insert("Disk 2");
    EXPECT_EQ(none.add(root_ / "a/BIG.DAT", "BIG.DAT"), DiskFileResult::Done);
    EXPECT_TRUE(none.save());
    EXPECT_FALSE(fs::exists(platform::dos::disketteImage("Disk 2")));
}

}  // namespace
}  // namespace vorn::diskbuilder
