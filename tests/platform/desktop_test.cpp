/*
 * Tests openDesktop, whose behavior is chosen by the VORN_DESKTOP environment variable. In record
 * mode each connect, execute and disconnect is logged as a line in the VORN_DESKTOP_LOG file, and
 * in none mode connect fails. In xdg mode, bracketed group and item commands become folders and
 * .desktop files under XDG_DATA_HOME/applications/vorn. The xdg fixture sets up a prefix holding
 * two executable scripts and a text file, which the commands name by DOS short paths, and it
 * connects before each test.
 */
#include "platform/desktop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/dospath.h"
#include "scratch.h"

namespace vorn::platform {
namespace {

using ::testing::HasSubstr;
using testing::readFile;
using testing::Scratch;

namespace fs = std::filesystem;

TEST(RecordDesktop, LogsEachEventAsALine) {
    Scratch scratch;
    const fs::path log = scratch.root() / "desktop.log";
    scratch.setEnv("VORN_DESKTOP", "record");
    scratch.setEnv("VORN_DESKTOP_LOG", log.string());
    auto desktop = openDesktop();
    ASSERT_TRUE(desktop->connect());
    EXPECT_TRUE(desktop->execute("[CreateGroup(My App,1)][ShowGroup(My App,1,1)]"));
    // The title holds non-ASCII bytes, and the log must hold them converted as the expected text
    // shows: each of these single bytes becomes two.
    EXPECT_TRUE(desktop->execute("[AddItem(C:\\APP\\UNSETW32.EXE A:\\SETUP.EXE,Uninstall \xE9t\xE9)]"));
    desktop->disconnect();
    EXPECT_EQ(readFile(log),
              "connect\n"
              "execute [CreateGroup(My App,1)][ShowGroup(My App,1,1)]\n"
              "execute [AddItem(C:\\APP\\UNSETW32.EXE A:\\SETUP.EXE,Uninstall \xC3\xA9t\xC3\xA9)]\n"
              "disconnect\n");
}

TEST(RecordDesktop, NoneRefusesToConnect) {
    Scratch scratch;
    const fs::path log = scratch.root() / "desktop.log";
    scratch.setEnv("VORN_DESKTOP", "none");
    scratch.setEnv("VORN_DESKTOP_LOG", log.string());
    auto desktop = openDesktop();
    EXPECT_FALSE(desktop->connect());
    EXPECT_EQ(readFile(log), "connect-failed\n");
    // Without a log path, none mode still refuses to connect.
    scratch.unsetEnv("VORN_DESKTOP_LOG");
    EXPECT_FALSE(openDesktop()->connect());
}

class XdgDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch.setEnv("VORN_DESKTOP", "xdg");
        scratch.setEnv("XDG_DATA_HOME", (scratch.root() / "data").string());
        dos::prefixRoot();
        for (const char* program : {"prefix/drive_c/My App/VIEWER.EXE", "prefix/drive_c/My App/UNSETW32.EXE"})
            fs::permissions(scratch.write(program, "#!/bin/sh\n"), fs::perms(0755));
        scratch.write("prefix/drive_c/My App/READ ME.TXT", "text");
        desktop = openDesktop();
        ASSERT_TRUE(desktop->connect());
    }
    // The menu folder under the scratch data home, where group folders and their entry files are
    // written.
    fs::path menu(const fs::path& relative = {}) const { return scratch.root() / "data/applications/vorn" / relative; }

    Scratch scratch;
    std::unique_ptr<Desktop> desktop;
};

TEST_F(XdgDesktopTest, TheInstallersCommandsMakeMenuEntries) {
    EXPECT_TRUE(desktop->execute("[CreateGroup(My App,1)][ShowGroup(My App,1,1)]"));
    EXPECT_TRUE(desktop->execute("[ShowGroup(My App,1,1)]"));
    EXPECT_FALSE(desktop->execute("[DeleteItem(Viewer)]"));  // nothing of that title yet
    // MYAPP~1 must resolve to the My App folder, as the Exec lines checked below show.
    EXPECT_TRUE(desktop->execute("[AddItem(C:\\MYAPP~1\\VIEWER.EXE,Viewer 100%)]"));
    EXPECT_TRUE(desktop->execute("[AddItem(C:\\MYAPP~1\\UNSETW32.EXE A:\\SETUP.EXE,Uninstall)]"));
    EXPECT_FALSE(desktop->execute("[AddItem(C:\\MYAPP~1\\ABSENT.EXE,Absent)]"));
    EXPECT_TRUE(desktop->execute("[AddItem(C:\\MYAPP~1\\README~1.TXT,Read me)]"));  // a document
    EXPECT_TRUE(desktop->execute("[ExitProgMan(1)]"));
    desktop->disconnect();

    const fs::path folder = scratch.prefix() / "drive_c/My App";
    EXPECT_EQ(readFile(menu("My App/Viewer 100%.desktop")),
              "[Desktop Entry]\nType=Application\nName=Viewer 100%\nExec=\"" + (folder / "VIEWER.EXE").string() +
                  "\"\nPath=" + folder.string() + "\nTerminal=false\n");
    EXPECT_THAT(readFile(menu("My App/Uninstall.desktop")),
                HasSubstr("\nExec=\"" + (folder / "UNSETW32.EXE").string() + "\" \"A:\\\\\\\\SETUP.EXE\"\n"));
    EXPECT_FALSE(fs::exists(menu("My App/Absent.desktop")));
    EXPECT_THAT(readFile(menu("My App/Read me.desktop")),
                HasSubstr("\nExec=xdg-open \"" + (folder / "READ ME.TXT").string() + "\"\n"));

    ASSERT_TRUE(desktop->connect());
    // Group and item names are matched regardless of letter case.
    EXPECT_TRUE(desktop->execute("[ShowGroup(my app,1,1)][DeleteItem(VIEWER 100%)]"));
    EXPECT_FALSE(fs::exists(menu("My App/Viewer 100%.desktop")));
    EXPECT_TRUE(desktop->execute("[DeleteGroup(MY APP)]"));
    EXPECT_FALSE(fs::exists(menu("My App")));
    // Once its group is deleted, ShowGroup on it fails.
    EXPECT_FALSE(desktop->execute("[ShowGroup(My App,1,1)]"));
}

TEST_F(XdgDesktopTest, NamesStayInsideTheMenuFolder) {
    EXPECT_TRUE(desktop->execute("[CreateGroup(../../escape,1)]"));
    EXPECT_TRUE(desktop->execute("[AddItem(C:\\MYAPP~1\\VIEWER.EXE,../../../out)]"));
    // Each name with path parts becomes a single folder or file name under the menu folder, as the
    // expected names show, and nothing is created outside it.
    EXPECT_TRUE(fs::exists(menu("_.._.._escape/_.._.._.._out.desktop")));
    EXPECT_FALSE(fs::exists(scratch.root() / "data/escape"));
    EXPECT_TRUE(desktop->execute("[DeleteGroup(../../escape)]"));
    // Deleting the group by its original name removes the renamed folder and leaves the menu
    // folder empty.
    EXPECT_TRUE(fs::is_empty(menu()));
}

TEST_F(XdgDesktopTest, RefusesWhatItCannotRead) {
    EXPECT_FALSE(desktop->execute("[AddItem(C:\\MYAPP~1\\VIEWER.EXE,No group)]"));
    // A command must be fully enclosed in brackets, and an unknown command is refused.
    EXPECT_FALSE(desktop->execute("CreateGroup(x)"));
    EXPECT_FALSE(desktop->execute("[CreateGroup(x"));
    EXPECT_FALSE(desktop->execute("[Reload(x)]"));
    desktop->disconnect();
    // After disconnect, even a well-formed command is refused.
    EXPECT_FALSE(desktop->execute("[CreateGroup(x,1)]"));
}

}  // namespace
}  // namespace vorn::platform
