/*
 * Tests the mapping between DOS-style paths and host paths inside a scratch prefix: drive links,
 * case-insensitive lookup, generated short aliases, long and short name conversion, free space and
 * drive types. The fixture fills drive C with files whose names collide by case or share a long
 * prefix, so lookups and aliases have to choose between several candidates. Most tests resolve
 * against the `APP` folder or the drive root, and one test changes the working directory and
 * restores it before it ends.
 */
#include "platform/dospath.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cstdio>

#include "scratch.h"

namespace vorn::platform::dos {
namespace {

using ::testing::ElementsAre;
using testing::Scratch;
using namespace std::string_literals;

class DosPathTest : public ::testing::Test {
protected:
    // A drive C with names that exercise case, aliases and long names.
    void SetUp() override {
        prefixRoot();
        // README.TXT and readme.txt are two separate files on the case-sensitive host, and each
        // file's content is its own relative name.
        for (const char* file : {"APP/README.TXT", "APP/readme.txt", "APP/longfilename.txt", "APP/longfilesecond.txt",
                                 "Program Files/Tool/x.exe"})
            scratch.write(fs::path("prefix/drive_c") / file, file);
    }
    // The empty case is kept apart because appending an empty path to "drive_c" yields "drive_c/"
    // with a trailing separator, which would not compare equal to what driveRoot returns.
    fs::path c(const fs::path& relative = {}) const {
        return relative.empty() ? scratch.prefix() / "drive_c" : scratch.prefix() / "drive_c" / relative;
    }

    Scratch scratch;
};

TEST_F(DosPathTest, FirstUseLaysOutThePrefix) {
    const fs::path devices = scratch.prefix() / "dosdevices";
    // The drive links are relative to the dosdevices folder, except z:, which points at the host
    // root.
    EXPECT_EQ(fs::read_symlink(devices / "c:"), "../drive_c");
    EXPECT_EQ(fs::read_symlink(devices / "a:"), "../diskettes/current");
    EXPECT_EQ(fs::read_symlink(devices / "z:"), "/");
    EXPECT_TRUE(fs::is_directory(c("WINDOWS/SYSTEM32")));
    EXPECT_TRUE(fs::is_directory(scratch.prefix() / "diskettes/current"));
    EXPECT_EQ(driveRoot('c'), c());
    // A letter with no link under dosdevices has no root, and the lookup reports it as nullopt
    // rather than a path.
    EXPECT_EQ(driveRoot('Q'), std::nullopt);
    // The letters come back upper-case and sorted, whichever case the links use.
    EXPECT_THAT(drives(), ElementsAre('A', 'C', 'Z'));
    EXPECT_EQ(resolve(systemDirectory()), c("WINDOWS/SYSTEM32"));
}

TEST(DosPrefix, AnExistingWinePrefixKeepsItsFoldersAndGainsDriveA) {
    Scratch scratch;
    // Only dosdevices/c: and a lower-case windows/system32 exist here, with no diskette folder and
    // no z: link.
    fs::create_directories(scratch.prefix() / "dosdevices");
    fs::create_directories(scratch.prefix() / "drive_c/windows/system32");
    fs::create_directory_symlink("../drive_c", scratch.prefix() / "dosdevices/c:");

    // The upper-case DOS path finds the existing lower-case folders case-insensitively, so no
    // WINDOWS folder is created beside them.
    EXPECT_EQ(resolve("C:\\WINDOWS\\SYSTEM32"), scratch.prefix() / "drive_c/windows/system32");
    EXPECT_FALSE(fs::exists(scratch.prefix() / "drive_c/WINDOWS"));
    // A and Z are listed although this test made neither link.
    EXPECT_THAT(drives(), ElementsAre('A', 'C', 'Z'));
}

TEST_F(DosPathTest, ResolvesDosAndHostPaths) {
    const fs::path base = c("APP");
    struct Case {
        std::string path;
        fs::path expected;
    };
    // Each case is resolved against the APP folder, so relative and root-relative inputs land
    // there or on its drive.
    const Case cases[] = {
        {"C:\\APP\\README.TXT", c("APP/README.TXT")},
        {"c:/app/readme.txt", c("APP/readme.txt")},      // exact case wins where it exists
        {"C:\\app\\Readme.Txt", c("APP/README.TXT")},    // else the first in byte order
        {"C:\\APP\\README~1.TXT", c("APP/readme.txt")},  // the alias of the second
        {"C:\\APP\\LONGFI~1.TXT", c("APP/longfilename.txt")},
        {"C:\\APP\\LONGFI~2.TXT", c("APP/longfilesecond.txt")},
        {"C:\\PROGRA~1\\TOOL\\X.EXE", c("Program Files/Tool/x.exe")},  // aliases mid-path
        {"C:/APP\\NEW/..\\README.TXT", c("APP/README.TXT")},
        {"C:\\..\\..\\APP", c("APP")},  // ".." stops at the drive root
        {"C:", c()},
        {"C:APP", c("APP")},
        {"C:\\APP\\New File.TXT", c("APP/New File.TXT")},  // missing names keep their case
        {"C:\\Missing\\Sub\\f.txt", c("Missing/Sub/f.txt")},
        {"A:\\", scratch.prefix() / "diskettes/default"},
        {(c() / "app/LONGFI~1.TXT").string(), c("APP/longfilename.txt")},  // host paths too
        {"Z:" + c("APP").string(), c("APP")},
        {"README~1.TXT", c("APP/readme.txt")},  // relative to the base
        {"..\\Program Files", c("Program Files")},
        {"..\\..\\..\\APP", c("APP")},         // nor does a relative one
        {"\\PROGRA~1", c("Program Files")},    // root of the base's drive
        {"C:\\APP\0\\README.TXT"s, c("APP")},  // a NUL ends the path
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(resolve(path, base), expected) << path;
}

TEST(DosPath, StoredNamesThatLeaveTheirFolder) {
    // Each pair is a stored name and whether it would escape its folder: an absolute path, a drive
    // prefix, any colon, or a whole ".." component do; dots inside a name such as "..a" do not.
    const std::pair<const char*, bool> cases[] = {
        {"", false},        {"a.txt", false},      {"sub/a.txt", false},   {"sub\\a.txt", false},
        {"..a/b..", false}, {"/etc/passwd", true}, {"\\WINDOWS\\x", true}, {"C:x.txt", true},
        {"sub/x:y", true},  {"..", true},          {"a/../../b", true},    {"a\\..\\b", true},
    };
    for (const auto& [name, leaves] : cases) EXPECT_EQ(leavesFolder(name), leaves) << name;
}

TEST_F(DosPathTest, ShortNamesFollowByteOrder) {
    const fs::path dir = c("names");
    // Every name sits in one folder so the aliases compete, and the real file LONGFI~1.TXT already
    // takes the alias that longfilename.txt would otherwise get.
    for (const char* name : {".profile", "LONGFI~1.TXT", "README.TXT", "a b.c", "abc.defg", "longfilename.txt",
                             "ok_name.htm", "readme.txt", "toolongname", "x.tar.gz", "\xC3\x84\xC3\x96.txt"})
        scratch.write(dir.lexically_relative(scratch.root()) / name);
    fs::create_directory(dir / "Sub Folder");

    std::vector<std::pair<std::string, std::string>> got;
    // Entries come back sorted by bytes, so upper-case names and "Sub Folder" come before every
    // lower-case name.
    for (const auto& entry : listDirectory(dir)) got.emplace_back(entry.name, entry.shortName);
    // Valid upper-case 8.3 names keep themselves; otherwise blanks, leading and inner dots are
    // dropped, the base is cut to six characters plus ~N, the last extension to three, and bytes
    // outside ASCII become underscores.
    EXPECT_THAT(got, ElementsAre(std::pair{".profile", "PROFIL~1"}, std::pair{"LONGFI~1.TXT", "LONGFI~1.TXT"},
                                 std::pair{"README.TXT", "README.TXT"}, std::pair{"Sub Folder", "SUBFOL~1"},
                                 std::pair{"a b.c", "AB~1.C"}, std::pair{"abc.defg", "ABC~1.DEF"},
                                 std::pair{"longfilename.txt", "LONGFI~2.TXT"}, std::pair{"ok_name.htm", "OK_NAME.HTM"},
                                 std::pair{"readme.txt", "README~1.TXT"}, std::pair{"toolongname", "TOOLON~1"},
                                 std::pair{"x.tar.gz", "XTAR~1.GZ"}, std::pair{"\xC3\x84\xC3\x96.txt", "__~1.TXT"}));
    // Index 3 is "Sub Folder", since 'S' sorts before every lower-case first letter.
    EXPECT_TRUE(listDirectory(dir)[3].isDirectory);
}

TEST_F(DosPathTest, TheTenthAliasShortensTheBase) {
    for (int i = 1; i <= 10; ++i) {
        char name[64];
        // The %02d numbering makes byte order match numeric order, so file 10 is the tenth alias.
        std::snprintf(name, sizeof name, "prefix/drive_c/many/longfile %02d.txt", i);
        scratch.write(name);
    }
    const auto entries = listDirectory(c("many"));
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries[0].shortName, "LONGFI~1.TXT");
    EXPECT_EQ(entries[8].shortName, "LONGFI~9.TXT");
    // The two-digit "~10" needs one more character, so the base shrinks to five letters to keep
    // the alias at eight: LONGF~10.
    EXPECT_EQ(entries[9].shortName, "LONGF~10.TXT");
    // The shortened alias also resolves back to its file.
    EXPECT_EQ(resolve("C:\\MANY\\LONGF~10.TXT"), c("many/longfile 10.txt"));
}

TEST_F(DosPathTest, LongFileNameOfShortPaths) {
    std::string name;
    // GETLONGFILENAME returns 1 on success and puts the long name of the last component into its
    // second argument.
    EXPECT_EQ(GETLONGFILENAME("C:\\APP\\LONGFI~1.TXT", name), 1);
    EXPECT_EQ(name, "longfilename.txt");
    EXPECT_EQ(GETLONGFILENAME("C:\\APP\\README.TXT", name), 1);
    EXPECT_EQ(name, "README.TXT");
    EXPECT_EQ(longFileName("c:\\progra~1"), "Program Files");
    name = "unchanged";
    // APP has only two LONGFI files, so ~9 matches nothing: the call returns 0 and leaves the
    // output string as it was.
    EXPECT_EQ(GETLONGFILENAME("C:\\APP\\LONGFI~9.TXT", name), 0);
    EXPECT_EQ(name, "unchanged");
}

TEST_F(DosPathTest, ShortPathOfEveryComponent) {
    EXPECT_EQ(shortPath("C:\\Program Files\\Tool\\x.exe"), "C:\\PROGRA~1\\TOOL\\X.EXE");
    EXPECT_EQ(shortPath(c("APP/readme.txt").string()), "C:\\APP\\README~1.TXT");
    EXPECT_EQ(shortPath("C:\\"), "C:\\");
    // Unlike resolve, which keeps a missing name as it is, shortPath needs every component to
    // exist and gives nullopt otherwise.
    EXPECT_EQ(shortPath("C:\\APP\\absent.txt"), std::nullopt);
}

TEST_F(DosPathTest, HostPathsTakeTheLongestDriveMatch) {
    // The k: link points inside drive C, so paths under Program Files match both C and K, and the
    // longer mount point K must win.
    fs::create_directory_symlink("../drive_c/Program Files", scratch.prefix() / "dosdevices/k:");
    struct Case {
        fs::path host;
        std::string dos;
    };
    const Case cases[] = {
        {c("APP/readme.txt"), "C:\\APP\\readme.txt"},
        {c(), "C:\\"},
        {c("Program Files/Tool/x.exe"), "K:\\Tool\\x.exe"},
        {scratch.prefix() / "dosdevices/c:/APP", "C:\\APP"},
        {scratch.prefix() / "diskettes/default/SETUP.EXE", "A:\\SETUP.EXE"},
        {"/usr/bin", "Z:\\usr\\bin"},
        {"/", "Z:\\"},
    };
    for (const auto& [host, dos] : cases) EXPECT_EQ(toDos(host), dos) << host;

    // The working directory belongs to the whole process, so it is put back before the test ends.
    const fs::path previous = fs::current_path();
    fs::current_path(c("APP"));
    // A relative host path is taken from the current directory.
    EXPECT_EQ(toDos("sub"), "C:\\APP\\sub");
    fs::current_path(previous);
}

TEST_F(DosPathTest, FreeSpaceOfTheVolume) {
    struct statvfs volume;
    ASSERT_EQ(::statvfs(c().c_str(), &volume), 0);
    // Available blocks times fragment size gives bytes, and dividing by 1024 gives the KB figure
    // freeSpaceKb reports.
    const auto expected = std::uint64_t(volume.f_bavail) * volume.f_frsize / 1024;
    const auto free = freeSpaceKb("C:\\");
    ASSERT_TRUE(free.has_value());
    // The tolerance is 64 * 1024 KB, that is 64 MiB.
    EXPECT_NEAR(double(*free), double(expected), 64.0 * 1024);  // other programs write meanwhile
    // A target that does not exist yet counts on the volume that will hold it.
    const auto deeper = freeSpaceKb("C:\\NEW\\DEEPER");
    // A target that does not exist yet still reports a value, close to the free space of drive C.
    ASSERT_TRUE(deeper.has_value());
    EXPECT_NEAR(double(*deeper), double(*free), 64.0 * 1024);
}

TEST_F(DosPathTest, DriveTypes) {
    EXPECT_EQ(driveType('A'), DriveType::Removable);
    EXPECT_EQ(driveType('Q'), DriveType::NoRootDir);
    // Drive C is an ordinary host folder whose exact type depends on the host file system, so the
    // test only rules out the two failure values.
    const DriveType c = driveType('C');
    EXPECT_NE(c, DriveType::NoRootDir);
    EXPECT_NE(c, DriveType::Unknown);
}

}  // namespace
}  // namespace vorn::platform::dos
