/*
 * Tests the FAT12 diskette code: formatting volumes, adding files and folders, writing and reading
 * images, checking damaged images and unpacking them onto the host. Where they can, tests check
 * the results against the independent dosfstools and mtools programs, which are run through the
 * shell with run. Images are built with Volume, turned into bytes with image(), and parsed back
 * with Image::read or reopened with Volume::open. The damage tests edit raw bytes at fixed offsets
 * of a 1440 KB image: the boot sector, two FAT copies, then the root folder.
 */
#include "platform/fat12.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>

#include "platform/diskette_image.h"
#include "scratch.h"

namespace vorn::platform::fat12 {
namespace {

using ::testing::HasSubstr;
using testing::readFile;
using testing::Scratch;

// The span views the string's own buffer without copying it, so the string must outlive its use;
// temporaries in these tests last to the end of the full call.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
std::string textOf(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// A command of the independent FAT tools (dosfstools, mtools): its status and output.
struct Ran {
    // -1 when the pipe could not be opened or the command did not exit normally; otherwise its
    // exit code.
    int status;
    std::string output;
};
Ran run(const std::string& command) {
    Ran ran{-1, {}};
    // Stderr is redirected into the pipe, so failure messages end up in output for the assertion
    // text.
    std::FILE* pipe = ::popen(("MTOOLS_SKIP_CHECK=1 " + command + " 2>&1").c_str(), "r");
    if (!pipe) return ran;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) ran.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // WIFEXITED and WEXITSTATUS unpack the wait status returned by pclose.
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

// Builds a local time from calendar fields and uses it for both access and write time.
FileTimes at(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies on that date.
    local.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
    return {when, when};
}

// Produces deterministic file contents for checking data byte for byte.
std::string pattern(std::size_t size) {
    std::string text(size, '\0');
    // i * 7 alone repeats every 256 bytes; the i / 251 term breaks that, so data shifted by a
    // whole cluster would no longer match.
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(i * 7 + i / 251);
    return text;
}

// Linear search by full path with '/' between folder and name; nullptr when absent.
const Entry* find(const Image& image, const std::string& path) {
    for (const auto& entry : image.entries())
        if (entry.path == path) return &entry;
    return nullptr;
}

TEST(Fat12, LabelsKeepElevenCapitalsAndBlanks) {
    struct Case {
        std::string label, expected;
    };
    // Labels are cut to eleven bytes and upper-cased, characters such as '.', '*', '+' and '?'
    // become '_', leading blanks are dropped, and bytes outside ASCII become underscores.
    for (const auto& c : std::vector<Case>{{"Demo Application Setup Disk #1", "DEMO APPLIC"},
                                           {"disk 1", "DISK 1"},
                                           {"a.b*c+d?e", "A_B_C_D_E"},
                                           {"  Lead", "LEAD"},
                                           {"Caf\xC3\xA9", "CAF__"},
                                           {"", ""}})
        EXPECT_EQ(volumeLabel(c.label), c.expected) << c.label;
}

// Every size formats into a volume the file-system checker finds clean and the peer reads,
// with its label; the files put on it come back through the peer byte for byte.
TEST(Fat12, ImagesAreCleanForTheCheckerAndReadByThePeer) {
    Scratch scratch;
    // Each size gets an identical set of files: a short name, a 100000-byte file with a mixed-case
    // name, an empty file with a long name, and a folder holding a file whose name is not ASCII.
    for (unsigned size : kDisketteSizesKb) {
        auto volume = Volume::format(size, "Disk " + std::to_string(size));
        const std::string big = pattern(100000);
        ASSERT_EQ(volume.addFile(Volume::kRoot, "README.TXT", bytesOf("read me\r\n"), at(1997, 6, 30, 14, 2, 8)),
                  Volume::Added::Done);
        ASSERT_EQ(volume.addFile(Volume::kRoot, "Setup.exe", bytesOf(big), at(2001, 1, 2, 3, 4, 6)),
                  Volume::Added::Done);
        ASSERT_EQ(volume.addFile(Volume::kRoot, "A long file name.text", bytesOf(""), {}), Volume::Added::Done);
        // addFolder returns its handle through this out-parameter, which later addFile calls use
        // as the parent.
        Volume::Folder docs = 0;
        ASSERT_EQ(volume.addFolder(Volume::kRoot, "DOCS", {}, docs), Volume::Added::Done);
        ASSERT_EQ(volume.addFile(docs,
                                 "\xC3\x9C"
                                 "bersicht.txt",
                                 bytesOf("overview"), {}),
                  Volume::Added::Done);
        const fs::path image = scratch.root() / ("disk" + std::to_string(size) + ".img");
        std::string problem;
        ASSERT_TRUE(writeImageFile(image, volume.image(), problem)) << problem;
        // The written image is exactly the nominal size in KB.
        EXPECT_EQ(fs::file_size(image), size * 1024u);

        // -n makes the checker report problems without changing the image.
        const Ran check = run("fsck.fat -n " + image.string());
        EXPECT_EQ(check.status, 0) << size << "\n" << check.output;
        const Ran listing = run("mdir -i " + image.string() + " ::");
        EXPECT_EQ(listing.status, 0) << listing.output;
        EXPECT_THAT(listing.output, HasSubstr("Volume in drive : is DISK " + std::to_string(size)));
        EXPECT_THAT(listing.output, HasSubstr("Setup.exe"));
        EXPECT_THAT(listing.output, HasSubstr("A long file name.text"));
        EXPECT_THAT(listing.output, HasSubstr("README"));
        const fs::path out = scratch.root() / ("out" + std::to_string(size));
        fs::create_directories(out);
        // -s copies folders recursively and -m keeps modification times, which the time check
        // below relies on.
        const Ran copy = run("mcopy -s -n -m -i " + image.string() + " ::* " + out.string());
        EXPECT_EQ(copy.status, 0) << copy.output;
        EXPECT_EQ(readFile(out / "Setup.exe"), big);
        EXPECT_EQ(readFile(out / "README.TXT"), "read me\r\n");
        EXPECT_EQ(readFile(out / "DOCS" /
                           "\xC3\x9C"
                           "bersicht.txt"),
                  "overview");
        // The time has an even second count, so the two-second FAT resolution loses nothing.
        EXPECT_EQ(fileTimes(out / "Setup.exe")->lastWrite, at(2001, 1, 2, 3, 4, 6).lastWrite);
    }
}

TEST(Fat12, WhatIsWrittenReadsBackWithNamesTimesAndBytes) {
    auto volume = Volume::format(720, "Round Trip");
    const std::string big = pattern(5000);  // three clusters of 1024 bytes
    // 09 seconds is odd on purpose: it should read back as 08.
    volume.addFile(Volume::kRoot, "README.TXT", bytesOf("readme"), at(1997, 6, 30, 14, 2, 9));
    volume.addFile(Volume::kRoot, "readme.txt.bak", bytesOf(big), at(1985, 12, 31, 23, 59, 58));
    volume.addFile(Volume::kRoot, "EMPTY", bytesOf(""), at(1980, 1, 1, 0, 0, 0));
    Volume::Folder sub = 0;
    ASSERT_EQ(volume.addFolder(Volume::kRoot, "Sub Folder", at(1999, 9, 9, 9, 9, 10), sub), Volume::Added::Done);
    // Forty long names need several directory entries each, so the folder has to grow past its
    // first cluster.
    for (int i = 0; i < 40; ++i)  // more entries than one cluster of the folder holds
        ASSERT_EQ(volume.addFile(sub, "file number " + std::to_string(i) + ".txt", bytesOf(std::to_string(i)), {}),
                  Volume::Added::Done);
    const Bytes bytes = volume.image();
    std::string problem;
    const auto image = Image::read(bytes, problem);
    ASSERT_TRUE(image) << problem;
    EXPECT_EQ(image->label(), "ROUND TRIP");
    EXPECT_TRUE(image->refused().empty());
    // 3 root files, the folder and its 40 files; the volume label is not counted as an entry.
    ASSERT_EQ(image->entries().size(), 44u);

    const Entry* readme = find(*image, "README.TXT");
    ASSERT_NE(readme, nullptr);
    EXPECT_EQ(readme->shortName, "README.TXT");
    EXPECT_EQ(textOf(image->data(*readme)), "readme");
    // FAT keeps write times in two-second steps, rounding the odd second down.
    EXPECT_EQ(readme->times.lastWrite, at(1997, 6, 30, 14, 2, 8).lastWrite);  // two-second steps
    const Entry* backup = find(*image, "readme.txt.bak");
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(backup->shortName, "README~1.BAK");
    EXPECT_EQ(textOf(image->data(*backup)), big);
    EXPECT_EQ(backup->times.lastWrite, at(1985, 12, 31, 23, 59, 58).lastWrite);
    // The empty file takes no clusters and reads back with size 0.
    EXPECT_EQ(find(*image, "EMPTY")->size, 0u);
    ASSERT_NE(find(*image, "Sub Folder"), nullptr);
    EXPECT_TRUE(find(*image, "Sub Folder")->isFolder);
    EXPECT_EQ(textOf(image->data(*find(*image, "Sub Folder/file number 39.txt"))), "39");

    // Opened again, the volume takes more files beside the old ones.
    auto reopened = Volume::open(bytes, problem);
    ASSERT_TRUE(reopened) << problem;
    // Names collide case-insensitively, so readme.txt is taken by README.TXT.
    EXPECT_EQ(reopened->addFile(Volume::kRoot, "readme.txt", bytesOf("x"), {}), Volume::Added::NameTaken);
    EXPECT_EQ(reopened->addFile(Volume::kRoot, "readme.txt.bak2", bytesOf("old"), {}), Volume::Added::Done);
    const Bytes more = reopened->image();
    const auto again = Image::read(more, problem);
    ASSERT_TRUE(again) << problem;
    // README~1.BAK is already held by readme.txt.bak, so the reopened volume picks the next
    // number.
    EXPECT_EQ(find(*again, "readme.txt.bak2")->shortName, "README~2.BAK");
    EXPECT_EQ(again->entries().size(), 45u);
}

TEST(Fat12, AFullDisketteOrRootChangesNothing) {
    auto volume = Volume::format(720, "FULL");
    // A formatted 720 KB diskette leaves 713 KB for data.
    EXPECT_EQ(volume.freeBytes(), 713u * 1024);
    const std::string most = pattern(700 * 1024);
    ASSERT_EQ(volume.addFile(Volume::kRoot, "MOST.DAT", bytesOf(most), {}), Volume::Added::Done);
    const Bytes before = volume.image();
    // 700 + 14 = 714 KB exceeds the 713 KB free, so the add fails, and the next check shows the
    // image untouched.
    EXPECT_EQ(volume.addFile(Volume::kRoot, "REST.DAT", bytesOf(pattern(14 * 1024)), {}), Volume::Added::DiskFull);
    EXPECT_EQ(volume.image(), before);
    // 700 + 13 = 713 KB fills the disk exactly, leaving zero bytes free.
    EXPECT_EQ(volume.addFile(Volume::kRoot, "REST.DAT", bytesOf(pattern(13 * 1024)), {}), Volume::Added::Done);
    EXPECT_EQ(volume.freeBytes(), 0u);

    auto small = Volume::format(720, "");  // no label: all 112 entries of the root are free
    // Names F0 to F111 are valid upper-case short names, so each takes exactly one root entry and
    // no long-name entries.
    for (int i = 0; i < 112; ++i)
        ASSERT_EQ(small.addFile(Volume::kRoot, "F" + std::to_string(i), bytesOf("x"), {}), Volume::Added::Done) << i;
    EXPECT_EQ(small.addFile(Volume::kRoot, "ONE.MOR", bytesOf("x"), {}), Volume::Added::DirectoryFull);

    // A file copied over one of the same name replaces it and frees its clusters.
    ASSERT_TRUE(volume.removeFile("most.dat"));
    // removeFile finds MOST.DAT by its lower-case name; 713 - 13 KB held by REST.DAT leaves 700 KB
    // free.
    EXPECT_EQ(volume.freeBytes(), 700u * 1024);
    EXPECT_EQ(volume.addFile(Volume::kRoot, "MOST.DAT", bytesOf("small now"), {}), Volume::Added::Done);
    std::string problem;
    const Bytes replaced = volume.image();
    const auto image = Image::read(replaced, problem);
    ASSERT_TRUE(image) << problem;
    EXPECT_EQ(textOf(image->data(*find(*image, "MOST.DAT"))), "small now");
    // Only REST.DAT and the new MOST.DAT remain.
    EXPECT_EQ(image->entries().size(), 2u);
}

TEST(Fat12, NamesADisketteCannotHoldAreRefused) {
    auto volume = Volume::format(1440, "NAMES");
    volume.addFile(Volume::kRoot, "Taken.txt", bytesOf("t"), {});
    struct Case {
        std::string name;
        Volume::Added expected;
    };
    // Separators, colons, wildcards, a trailing dot, "..", empty names and names over 255
    // characters are refused; 255 characters still fit.
    for (const auto& c : std::vector<Case>{{"a/b", Volume::Added::BadName},
                                           {"c:d", Volume::Added::BadName},
                                           {"back\\slash", Volume::Added::BadName},
                                           {"what?", Volume::Added::BadName},
                                           {"trailing.", Volume::Added::BadName},
                                           {"..", Volume::Added::BadName},
                                           {"", Volume::Added::BadName},
                                           {std::string(256, 'n'), Volume::Added::BadName},
                                           {"TAKEN.TXT", Volume::Added::NameTaken},
                                           {std::string(255, 'n'), Volume::Added::Done}})
        EXPECT_EQ(volume.addFile(Volume::kRoot, c.name, bytesOf("x"), {}), c.expected) << c.name;
}

// Hand-made damage to a sound image: each is refused with a clear reason, never read past.
TEST(Fat12, DamagedOrForeignImagesAreRefused) {
    auto volume = Volume::format(1440, "SOUND");
    volume.addFile(Volume::kRoot, "A.TXT", bytesOf(pattern(2000)), {});  // clusters 2..5
    volume.addFile(Volume::kRoot, "B.TXT", bytesOf(pattern(600)), {});   // clusters 6..7
    const Bytes sound = volume.image();
    // Writes a 12-bit FAT entry into both FAT copies; cluster n starts at byte n + n/2, so for n =
    // 3 it begins at byte 4, in the high nibble of that byte.
    auto setFat = [](Bytes& b, unsigned cluster, unsigned value) {
        // The first FAT follows the 512-byte boot sector, and the second starts nine sectors after
        // it.
        for (std::size_t fat : {512u, 512u + 9 * 512}) {
            std::uint8_t* p = b.data() + fat + cluster + cluster / 2;
            // An even cluster takes the whole first byte and the low nibble of the next; an odd
            // one takes the high nibble of the first byte and the whole second byte.
            if (cluster % 2 == 0) {
                p[0] = static_cast<std::uint8_t>(value);
                p[1] = static_cast<std::uint8_t>((p[1] & 0xF0) | (value >> 8));
            } else {
                p[0] = static_cast<std::uint8_t>((p[0] & 0x0F) | (value << 4 & 0xF0));
                p[1] = static_cast<std::uint8_t>(value >> 4);
            }
        }
    };
    // The root follows the boot sector and two nine-sector FATs: 1 + 2 * 9 = 19 sectors.
    const std::size_t root = 19 * 512;
    struct Case {
        std::string name;
        std::function<void(Bytes&)> damage;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{
             {"too short", [](Bytes& b) { b.resize(300); }, "not a FAT12 diskette image"},
             {"no boot sector", [](Bytes& b) { std::fill_n(b.begin(), 64, 0); }, "not a FAT12 diskette image"},
             {"FAT16-sized",
              [](Bytes& b) {
                  // Zeroing the 16-bit sector count at bytes 19-20 and setting byte 34 puts 65536
                  // sectors in the 32-bit count, too many clusters for FAT12.
                  b[19] = 0;
                  b[20] = 0;
                  b[32] = 0;
                  b[33] = 0;
                  b[34] = 1;
              },
              "FAT16 or FAT32"},
             {"cut inside the root", [root](Bytes& b) { b.resize(root + 100); }, "damaged"},
             {"chain leaves the diskette", [&](Bytes& b) { setFat(b, 3, 3000); }, "does not have"},
             {"chain loops", [&](Bytes& b) { setFat(b, 5, 2); }, "shares cluster"},
             {"cross-linked", [&](Bytes& b) { setFat(b, 7, 4); }, "shares cluster"},
             {"bad cluster", [&](Bytes& b) { setFat(b, 3, 0xFF7); }, "marked bad"},
             {"longer than its clusters", [root](Bytes& b) { b[root + 32 + 28 + 2] = 1; }, "longer"},
             {"file ends past the image", [](Bytes& b) { b.resize(33 * 512 + 1024); }, "ends before cluster"},
         }) {
        // Every case damages a fresh copy of the sound image, so the cases do not add up.
        Bytes bytes = sound;
        c.damage(bytes);
        std::string problem;
        // A refusal returns an empty result and names the reason in problem.
        EXPECT_FALSE(Image::read(bytes, problem)) << c.name;
        EXPECT_THAT(problem, HasSubstr(c.expected)) << c.name;
    }
}

TEST(Fat12, NamesThatWouldLeaveTheFolderAreLeftOut) {
    auto volume = Volume::format(1440, "");
    volume.addFile(Volume::kRoot, "GOOD.TXT", bytesOf("good"), {});
    volume.addFile(Volume::kRoot, "DOTS.TXT", bytesOf("bad"), {});
    volume.addFile(Volume::kRoot, "long name with slash.txt", bytesOf("bad"), {});
    Bytes bytes = volume.image();
    // With no label, GOOD.TXT fills the first 32-byte root entry, DOTS.TXT the second, and the
    // long name's entries start at 64.
    const std::size_t root = 19 * 512;
    std::copy_n("..         ", 11, bytes.begin() + root + 32);  // the short entry of DOTS.TXT
    // The long name's first part: "long " becomes "../x/".
    for (std::size_t i = 0; i < 5; ++i) bytes[root + 64 + 1 + 2 * i] = static_cast<std::uint8_t>("../x/"[i]);
    std::string problem;
    const auto image = Image::read(bytes, problem);
    ASSERT_TRUE(image) << problem;
    // Both tampered entries are left out while the image as a whole is still read.
    ASSERT_EQ(image->entries().size(), 1u);
    EXPECT_EQ(image->entries()[0].path, "GOOD.TXT");
    EXPECT_EQ(image->refused().size(), 2u);
}

TEST(Fat12, ImagesMadeByThePeerAreRead) {
    Scratch scratch;
    const fs::path image = scratch.root() / "peer.img";
    const fs::path source = scratch.write("src/Long Name Document.txt", pattern(3000));
    scratch.write("src/SHORT.TXT", "short");
    // -C creates the image file, -f sets its size in KB and -v its label.
    ASSERT_EQ(run("mformat -C -f 1440 -v PEERDISK -i " + image.string() + " ::").status, 0);
    ASSERT_EQ(run("mmd -i " + image.string() + " ::/SUB").status, 0);
    // The source path is quoted for the shell because its file name has blanks.
    ASSERT_EQ(run("mcopy -m -i " + image.string() + " '" + source.string() + "' ::/SUB").status, 0);
    ASSERT_EQ(run("mcopy -m -i " + image.string() + " " + (scratch.root() / "src/SHORT.TXT").string() + " ::").status,
              0);
    std::string problem;
    const auto bytes = readImageFile(image, problem);
    ASSERT_TRUE(bytes) << problem;
    const auto read = Image::read(*bytes, problem);
    ASSERT_TRUE(read) << problem;
    EXPECT_EQ(read->label(), "PEERDISK");
    ASSERT_NE(find(*read, "SUB/Long Name Document.txt"), nullptr);
    EXPECT_EQ(textOf(read->data(*find(*read, "SUB/Long Name Document.txt"))), pattern(3000));
    const std::time_t written = std::chrono::system_clock::to_time_t(fileTimes(source)->lastWrite);
    // written - written % 2 rounds the host time down to the two-second step FAT stores.
    EXPECT_EQ(find(*read, "SUB/Long Name Document.txt")->times.lastWrite,
              std::chrono::system_clock::from_time_t(written - written % 2));  // two-second steps
    EXPECT_EQ(textOf(read->data(*find(*read, "SHORT.TXT"))), "short");
}

TEST(Fat12, UnpackingStaysInsideItsFolder) {
    Scratch scratch;
    auto volume = Volume::format(1440, "");
    Volume::Folder sub = 0;
    volume.addFolder(Volume::kRoot, "SUB", at(1999, 1, 1, 0, 0, 0), sub);
    volume.addFile(sub, "INNER.TXT", bytesOf("inner"), at(1998, 5, 6, 7, 8, 10));
    volume.addFile(Volume::kRoot, "SETUP.EXE", bytesOf("program"), {});
    const Bytes bytes = volume.image();
    std::string problem;
    const auto image = Image::read(bytes, problem);
    ASSERT_TRUE(image) << problem;

    const fs::path out = scratch.root() / "out";
    // The image is unpacked into a folder that does not exist yet.
    ASSERT_TRUE(unpackImage(*image, out, false, problem)) << problem;
    EXPECT_EQ(readFile(out / "SUB/INNER.TXT"), "inner");
    EXPECT_EQ(fileTimes(out / "SUB/INNER.TXT")->lastWrite, at(1998, 5, 6, 7, 8, 10).lastWrite);
    struct stat st;
    ASSERT_EQ(::stat((out / "SETUP.EXE").c_str(), &st), 0);
    // SETUP.EXE gains the owner's execute bit from its extension.
    EXPECT_NE(st.st_mode & S_IXUSR, 0u);
    // Again over the same folder: the files are replaced.
    ASSERT_TRUE(unpackImage(*image, out, false, problem)) << problem;

    // A link in the way is not followed.
    const fs::path elsewhere = scratch.root() / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path trap = scratch.root() / "trap";
    fs::create_directories(trap);
    // A symbolic link named like the image's SUB folder points outside the target folder.
    fs::create_directory_symlink(elsewhere, trap / "SUB");
    // The unpack fails instead of writing INNER.TXT through the link, and the check after it shows
    // nothing reached the other folder.
    EXPECT_FALSE(unpackImage(*image, trap, false, problem));
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

}  // namespace
}  // namespace vorn::platform::fat12
