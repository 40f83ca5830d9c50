/*
 * Tests the host file helpers: file times, the read-only attribute mapped to write bits, execute
 * bits from DOS extensions, temporary and exclusive file creation, and removal of single entries
 * and whole trees. Every test works in its own Scratch folder. The removal and creation tests set
 * up symbolic links to check that no operation follows a link to its target.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "scratch.h"

namespace vorn::platform {
namespace {

using testing::readFile;
using testing::Scratch;
using namespace std::chrono_literals;

// lstat does not follow a symbolic link, and masking with 07777 keeps the permission, setuid,
// setgid and sticky bits while dropping the file type.
mode_t modeOf(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(Files, TimesSetAccessAndWrite) {
    Scratch scratch;
    const fs::path file = scratch.write("f.txt", "x");
    // Both times carry nanoseconds, so the round trip checks full sub-second precision.
    const FileTimes wanted{FileTime(1'000'000'000s + 123456789ns), FileTime(812'345'678s + 5ns)};
    ASSERT_TRUE(setFileTimes(file, wanted));
    const auto got = fileTimes(file);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->lastAccess, wanted.lastAccess);
    EXPECT_EQ(got->lastWrite, wanted.lastWrite);
    EXPECT_FALSE(fileTimes(scratch.root() / "absent").has_value());
    // Both calls report failure for a missing file: fileTimes as nullopt, setFileTimes as false.
    EXPECT_FALSE(setFileTimes(scratch.root() / "absent", wanted));
}

TEST(Files, ReadOnlyIsTheLackOfWriteBits) {
    Scratch scratch;
    const fs::path file = scratch.write("f.txt", "x");
    fs::permissions(file, fs::perms(0664));
    EXPECT_FALSE(isReadOnly(file));
    ASSERT_TRUE(setReadOnly(file, true));
    EXPECT_TRUE(isReadOnly(file));
    // Setting read-only removes every write bit: 0664 becomes 0444.
    EXPECT_EQ(modeOf(file), 0444u);
    // Clearing read-only restores at least the owner's write bit.
    ASSERT_TRUE(setReadOnly(file, false));  // the archive attribute alone
    EXPECT_FALSE(isReadOnly(file));
    EXPECT_TRUE(modeOf(file) & S_IWUSR);
    EXPECT_FALSE(setReadOnly(scratch.root() / "absent", true));
}

TEST(Files, ExecuteBitsFollowDosExtensions) {
    struct Case {
        const char* name;
        bool copiedFromExecutable;
        bool executable;
    };
    // Only the last component's extension counts: EXE, COM, BAT or CMD in any case, not a bare
    // "exe" or "c.exe.txt"; copiedFromExecutable makes a file executable whatever its name.
    const Case cases[] = {
        {"SETUP.EXE", false, true}, {"x.com", false, true}, {"Run.Bat", false, true},    {"a.cmd", false, true},
        {"b.txt", false, false},    {"exe", false, false},  {"c.exe.txt", false, false}, {"kviw32.eng", true, true},
    };
    Scratch scratch;
    for (const auto& [name, copied, executable] : cases) {
        const fs::path file = scratch.write(name, "x");
        fs::permissions(file, fs::perms(0644));
        // The extension check alone is false for the copied case, whose name has no program
        // extension.
        EXPECT_EQ(hasExecutableExtension(file), executable && !copied) << name;
        markExecutableIfDue(file, copied);
        EXPECT_EQ((modeOf(file) & S_IXUSR) != 0, executable) << name;
    }
}

TEST(Files, ModeBitsHonourTheUmask) {
    Scratch scratch;
    const fs::path program = scratch.write("SETUP.EXE", "x");
    fs::permissions(program, fs::perms(0400));
    // umask 077 allows added bits for the owner only.
    const mode_t previous = ::umask(077);
    markExecutableIfDue(program);
    setReadOnly(program, false);
    ::umask(previous);
    // From 0400, the execute and write bits come back for the owner only, giving 0700.
    EXPECT_EQ(modeOf(program), 0700u);
}

TEST(Files, TempFilesAreNewAndExclusive) {
    Scratch scratch;
    std::error_code ec;
    auto first = TempFile::create(scratch.root(), "reg", ec);
    auto second = TempFile::create(scratch.root(), "reg", ec);
    ASSERT_TRUE(first && second) << ec.message();
    EXPECT_NE(first->path(), second->path());
    EXPECT_EQ(first->path().parent_path(), scratch.root());
    std::fputs("data", first->stream());
    // close flushes the stream, so the data can be read back by path.
    first->close();
    EXPECT_EQ(readFile(first->path()), "data");
    // The TempFile is moved out and the moved-to object destroyed in its own scope.
    const fs::path kept = first->path();
    { TempFile moved = std::move(*first); }
    EXPECT_TRUE(fs::exists(kept));  // closing keeps the file
    second->remove();
    EXPECT_FALSE(fs::exists(second->path()));
    // A missing parent folder makes create fail and sets ec.
    EXPECT_FALSE(TempFile::create(scratch.root() / "absent", "x", ec));
    EXPECT_TRUE(ec);
}

TEST(Files, CreateExclusiveRefusesWhatStandsThere) {
    Scratch scratch;
    const fs::path target = scratch.root() / "target";
    const fs::path link = scratch.root() / "link";
    fs::create_symlink(target, link);  // dangling: following it would create `target`
    std::error_code ec;
    // Exclusive creation refuses the dangling link as an existing entry instead of creating the
    // file it points to.
    EXPECT_EQ(createExclusive(link, ec), nullptr);
    EXPECT_EQ(ec, std::errc::file_exists);
    EXPECT_FALSE(fs::exists(target));

    std::FILE* made = createExclusive(target, ec);
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    // An existing regular file is refused too.
    EXPECT_EQ(createExclusive(target, ec), nullptr);
}

TEST(Files, RemoveEntryTakesTheLinkNotItsTarget) {
    Scratch scratch;
    const fs::path kept = scratch.write("outside/keep.txt", "x");
    const fs::path link = scratch.root() / "link";
    fs::create_directory_symlink(kept.parent_path(), link);
    std::error_code ec;
    // The link itself is removed while the folder it points to stays.
    EXPECT_TRUE(removeEntry(link, ec));
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_TRUE(fs::exists(kept));
    // A non-empty folder is not removed and the reason comes back in ec.
    EXPECT_FALSE(removeEntry(kept.parent_path(), ec));  // not empty
    EXPECT_EQ(ec, std::errc::directory_not_empty);
}

TEST(Files, RemoveTreeNeverFollowsLinks) {
    Scratch scratch;
    const fs::path kept = scratch.write("outside/keep.txt", "x");
    const fs::path tree = scratch.root() / "tree";
    scratch.write("tree/a.txt", "a");
    const fs::path locked = scratch.write("tree/sub/deeper/locked.txt", "r");
    // Write-protected file, read-only folder and unreadable folder all stand in the way of a plain
    // recursive delete, and all must still go.
    fs::permissions(locked, fs::perms(0444));
    fs::create_directory_symlink(kept.parent_path(), tree / "sub/to-outside");
    fs::create_symlink(kept, tree / "file-link");
    fs::permissions(tree / "sub/deeper", fs::perms(0555));  // read-only folder
    fs::create_directory(tree / "sealed");
    scratch.write("tree/sealed/inner.txt");
    fs::permissions(tree / "sealed", fs::perms(0));  // not even readable

    std::error_code ec;
    // The tree goes away completely while the links inside it leave their targets untouched.
    EXPECT_TRUE(removeTree(tree, ec)) << ec.message();
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_EQ(readFile(kept), "x");

    // A link given as the tree itself goes alone.
    const fs::path top = scratch.root() / "top-link";
    fs::create_directory_symlink(kept.parent_path(), top);
    EXPECT_TRUE(removeTree(top, ec));
    EXPECT_TRUE(fs::exists(kept));
    // A missing tree counts as removed.
    EXPECT_TRUE(removeTree(scratch.root() / "absent", ec));
}

}  // namespace
}  // namespace vorn::platform
