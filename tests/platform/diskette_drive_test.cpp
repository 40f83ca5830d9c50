#include "platform/diskette_drive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/diskette_image.h"
#include "platform/dospath.h"
#include "platform/files.h"
#include "scratch.h"

namespace vorn::platform::dos {
namespace {

using testing::readFile;
using testing::Scratch;

// An image of one diskette holding the given files in its root.
fs::path writeImage(const Scratch& scratch, const fs::path& relative, std::string_view label,
                    const std::vector<std::pair<std::string, std::string>>& files) {
    auto volume = fat12::Volume::format(1440, label);
    for (const auto& [name, text] : files)
        volume.addFile(fat12::Volume::kRoot, name,
                       std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), {});
    const fs::path path = scratch.root() / relative;
    fs::create_directories(path.parent_path());
    std::string problem;
    // A failed write is reported with its problem text, but the path is still returned.
    EXPECT_TRUE(fat12::writeImageFile(path, volume.image(), problem)) << problem;
    return path;
}

class DisketteDrive : public ::testing::Test {
protected:
    void SetUp() override { prefixRoot(); }
    fs::path diskettes() const { return scratch.prefix() / "diskettes"; }
    Scratch scratch;
};

TEST_F(DisketteDrive, ALabelToWriteLandsInItsOwnFolder) {
    // The label's space becomes an underscore in the folder name.
    EXPECT_EQ(insertDiskette('A', "DISK 1", DisketteUse::Write), "");
    scratch.write("prefix/diskettes/DISK_1/FIRST.TXT", "1");
    // A lower-case DOS path resolves to the upper-case host file.
    EXPECT_EQ(resolve("a:\\first.txt"), diskettes() / "DISK_1/FIRST.TXT");
    EXPECT_EQ(toDos(diskettes() / "DISK_1/FIRST.TXT"), "A:\\FIRST.TXT");

    // The slashes and dots that could lead out of the diskettes folder are replaced, so ../Disk#2
    // becomes ___Disk#2 while the '#' is kept.
    insertDiskette('A', "../Disk#2", DisketteUse::Write);
    EXPECT_TRUE(fs::is_directory(diskettes() / "___Disk#2"));
    EXPECT_EQ(resolve("A:\\"), diskettes() / "___Disk#2");
    // The new label gives an empty folder, so the earlier diskette's file is no longer seen
    // through A.
    EXPECT_FALSE(fs::exists(resolve("A:\\FIRST.TXT")));
    EXPECT_EQ(driveType('A'), DriveType::Removable);
    EXPECT_EQ(disketteFolder("../Disk#2"), diskettes() / "___Disk#2");
    EXPECT_EQ(disketteImage("../Disk#2"), diskettes() / "___Disk#2.img");

    const fs::path driveC = *driveRoot('C');
    insertDiskette('C', "DISK 3", DisketteUse::Write);  // C is no diskette drive
    EXPECT_EQ(driveRoot('C'), driveC);
}

TEST(DisketteDriveOfTheUser, ADriveAOfTheUsersOwnIsAFixedFolder) {
    Scratch scratch;
    fs::create_directories(scratch.prefix() / "dosdevices");
    fs::create_directories(scratch.root() / "floppy");
    // A dosdevices link for a: makes drive A the user's own folder. Inserting a label or an image
    // then leaves A pointing there, and no diskettes folder is made.
    fs::create_directory_symlink(scratch.root() / "floppy", scratch.prefix() / "dosdevices/a:");

    insertDiskette('A', "DISK1", DisketteUse::Write);
    EXPECT_EQ(resolve("A:\\X"), scratch.root() / "floppy/X");
    EXPECT_FALSE(fs::exists(scratch.prefix() / "diskettes"));
    const fs::path image = writeImage(scratch, "d.img", "D", {{"X", "x"}});
    EXPECT_NE(insertDisketteImage('A', image), "");
    EXPECT_EQ(resolve("A:\\X"), scratch.root() / "floppy/X");
}

TEST_F(DisketteDrive, ADisketteToReadIsItsFolderElseTheFilesOfItsImage) {
    writeImage(scratch, "prefix/diskettes/DISK_2.img", "DISK 2", {{"SETUP.EXE", "program"}, {"Notes.txt", "notes"}});
    EXPECT_EQ(insertDiskette('A', "DISK 2", DisketteUse::Read), "");
    EXPECT_EQ(readFile(resolve("A:\\SETUP.EXE")), "program");
    EXPECT_EQ(readFile(resolve("A:\\NOTES.TXT")), "notes");
    // Names resolve without regard to case, but the host file keeps the case it was stored with.
    EXPECT_EQ(resolve("A:\\Notes.txt").filename(), "Notes.txt");
    EXPECT_EQ(toDos(resolve("A:\\SETUP.EXE")), "A:\\SETUP.EXE");
    // Read-only: no write bits on the files or the folder; programs keep their execute bits.
    EXPECT_TRUE(isReadOnly(resolve("A:\\NOTES.TXT")));
    EXPECT_TRUE(isReadOnly(resolve("A:\\")));
    struct stat st;
    ASSERT_EQ(::stat(resolve("A:\\SETUP.EXE").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IXUSR, 0u);

    // A folder of the label wins over its image.
    scratch.write("prefix/diskettes/DISK_2/OTHER.TXT", "o");
    EXPECT_EQ(insertDiskette('A', "DISK 2", DisketteUse::Read), "");
    EXPECT_EQ(resolve("A:\\"), diskettes() / "DISK_2");

    // Neither folder nor image: the drive keeps what it holds.
    EXPECT_EQ(insertDiskette('A', "DISK 9", DisketteUse::Read), "");
    EXPECT_EQ(resolve("A:\\"), diskettes() / "DISK_2");
}

TEST_F(DisketteDrive, TheImageTakenOutStaysUntilTheNextChange) {
    const fs::path first = writeImage(scratch, "one.img", "ONE", {{"ONE.TXT", "1"}});
    const fs::path second = writeImage(scratch, "two.img", "TWO", {{"TWO.TXT", "2"}});
    // Counts the entries under diskettes/.inserted; after the changes below, exactly one must
    // remain.
    auto presented = [&] {
        std::vector<fs::path> folders;
        for (const auto& entry : fs::directory_iterator(diskettes() / ".inserted")) folders.push_back(entry.path());
        return folders.size();
    };
    ASSERT_EQ(insertDisketteImage('A', first), "");
    const fs::path firstFolder = resolve("A:\\");
    ASSERT_EQ(insertDisketteImage('A', second), "");
    EXPECT_EQ(readFile(resolve("A:\\TWO.TXT")), "2");
    EXPECT_TRUE(fs::exists(firstFolder / "ONE.TXT"));  // a program started from it still runs
    ASSERT_EQ(insertDiskette('A', "DISK 1", DisketteUse::Write), "");
    // Only the next change after the second image, here a label to write, removes the first
    // image's folder, leaving a single entry.
    EXPECT_FALSE(fs::exists(firstFolder));
    EXPECT_EQ(presented(), 1u);
}

TEST_F(DisketteDrive, AnImageThatCannotBeReadLeavesTheDriveAsItWas) {
    insertDiskette('A', "DISK 1", DisketteUse::Write);
    const fs::path notAnImage = scratch.write("notes.img", "just some text");
    const std::string problem = insertDisketteImage('A', notAnImage);
    // The problem text names the cause, and A stays on DISK_1.
    EXPECT_NE(problem.find("not a FAT12 diskette image"), std::string::npos) << problem;
    EXPECT_EQ(resolve("A:\\"), diskettes() / "DISK_1");
    // 600 bytes of 'x' under the label's image name are found for reading but cannot be read, so
    // insertDiskette returns a problem and A keeps DISK_1.
    scratch.write("prefix/diskettes/BROKEN.img", std::string(600, 'x'));
    EXPECT_NE(insertDiskette('A', "BROKEN", DisketteUse::Read), "");
    EXPECT_EQ(resolve("A:\\"), diskettes() / "DISK_1");
}

}  // namespace
}  // namespace vorn::platform::dos
