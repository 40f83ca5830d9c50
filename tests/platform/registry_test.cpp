/*
 * Exercises the registry that is kept as system.reg.ini under the scratch prefix. Writes through
 * one Registry reach the file and a later Registry::open, and key paths and value names match
 * without regard to case. Deleting a key also deletes its subkeys, and two open handles keep each
 * other's writes. Names the file format cannot hold are refused, while any file content can still
 * be read.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include "platform/dospath.h"
#include "scratch.h"

namespace vorn::platform {
namespace {

using testing::readFile;
using testing::Scratch;

const std::string uninstall = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

TEST(RegistryTest, ValuesSurviveAReopen) {
    Scratch scratch;
    const std::string key = uninstall + "\\My App";
    {
        auto registry = Registry::open();
        ASSERT_TRUE(registry.createKey(key));
        ASSERT_TRUE(registry.setString(key, "DisplayName", "Uninstall My App"));
        ASSERT_TRUE(registry.setString(key, "UninstallString", "C:\\MYAPP~1\\UNSETW32.EXE A:\\SETUP.EXE"));
        ASSERT_TRUE(registry.setString(key, "Notes", "two\nlines \\n"));
    }
    // The file lists values sorted by name, not in the order they were set. It writes a newline as
    // \n, doubles each backslash and ends each section with a blank line.
    EXPECT_EQ(readFile(scratch.prefix() / "system.reg.ini"),
              "[" + key +
                  "]\n"
                  "DisplayName=Uninstall My App\n"
                  "Notes=two\\nlines \\\\n\n"
                  "UninstallString=C:\\\\MYAPP~1\\\\UNSETW32.EXE A:\\\\SETUP.EXE\n\n");

    const auto registry = Registry::open();
    const std::string otherCase = "hkey_local_machine\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MY APP";
    EXPECT_EQ(registry.getString(otherCase, "displayname"), "Uninstall My App");
    EXPECT_EQ(registry.getString(key, "UninstallString"), "C:\\MYAPP~1\\UNSETW32.EXE A:\\SETUP.EXE");
    EXPECT_EQ(registry.getString(key, "Notes"), "two\nlines \\n");
    EXPECT_EQ(registry.getString(key, "Absent"), std::nullopt);
    // A key that holds only subkeys exists. A name that is just the start of a key, My against My
    // App, does not.
    EXPECT_TRUE(registry.keyExists(uninstall));
    EXPECT_FALSE(registry.keyExists(uninstall + "\\My"));
}

TEST(RegistryTest, DeletingAKeyTakesItsSubkeys) {
    Scratch scratch;
    auto registry = Registry::open();
    ASSERT_TRUE(registry.setString(uninstall + "\\A", "DisplayName", "a"));
    ASSERT_TRUE(registry.setString(uninstall + "\\A\\Inner", "x", "y"));
    ASSERT_TRUE(registry.setString(uninstall + "\\AB", "DisplayName", "ab"));
    // Deletion ignores case and removes A together with A\Inner. AB, which only shares a prefix,
    // stays, and a second delete finds nothing and returns false.
    EXPECT_TRUE(registry.deleteKey(uninstall + "\\a"));
    EXPECT_FALSE(registry.keyExists(uninstall + "\\A"));
    EXPECT_FALSE(registry.keyExists(uninstall + "\\A\\Inner"));
    EXPECT_EQ(Registry::open().getString(uninstall + "\\AB", "DisplayName"), "ab");
    EXPECT_FALSE(registry.deleteKey(uninstall + "\\A"));
}

TEST(RegistryTest, TwoProgramsKeepEachOthersChanges) {
    Scratch scratch;
    auto installer = Registry::open();
    auto other = Registry::open();
    // Both handles are opened before either writes, so each write must keep the other's key rather
    // than replace the file with a stale copy.
    ASSERT_TRUE(installer.setString(uninstall + "\\One", "DisplayName", "1"));
    ASSERT_TRUE(other.setString(uninstall + "\\Two", "DisplayName", "2"));
    const auto reread = Registry::open();
    EXPECT_EQ(reread.getString(uninstall + "\\One", "DisplayName"), "1");
    EXPECT_EQ(reread.getString(uninstall + "\\Two", "DisplayName"), "2");
}

TEST(RegistryTest, RefusesWhatTheFileCannotHold) {
    Scratch scratch;
    auto registry = Registry::open();
    EXPECT_FALSE(registry.createKey(""));
    EXPECT_FALSE(registry.createKey("HKEY_LOCAL_MACHINE\\A\nB"));
    // A name with an equals sign, or one in brackets, is refused.
    EXPECT_FALSE(registry.setString("K", "a=b", "v"));
    EXPECT_FALSE(registry.setString("K", "[a]", "v"));
    EXPECT_FALSE(registry.keyExists("K"));
}

TEST(RegistryTest, ReadsAnyBytes) {
    Scratch scratch;
    using namespace std::string_literals;
    // The s suffix keeps the embedded NUL in the string. The text mixes bytes that are not text,
    // an unclosed header, lines with no name and a header [K]] that names key K].
    const std::string noise = "\x00\xff[unclosed\n=\n]\n[K]]\nname=value\\\nx\r\n[]\n"s;
    dos::prefixRoot();
    scratch.write("prefix/system.reg.ini", noise);
    auto registry = Registry::open();
    // A value that ends in a lone backslash reads back with that backslash kept, and the key can
    // then be overwritten and reopened.
    EXPECT_EQ(registry.getString("K]", "name"), "value\\");
    ASSERT_TRUE(registry.setString("K]", "name", "v2"));
    EXPECT_EQ(Registry::open().getString("K]", "name"), "v2");
}

}  // namespace
}  // namespace vorn::platform
