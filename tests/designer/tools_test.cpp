/*
 * Checks the command lines built from a system setting and the start directory, the default and
 * launch Java environments, and the profile text helpers and file. The setting helper fixes the
 * project name to Demo, which yields the DemoApp file names in every expected command.
 */
#include "designer/profile.h"
#include "designer/tools.h"

#include <gtest/gtest.h>

namespace vorn::designer {
namespace {

// Every built-in tool path in the expectations below starts from this folder.
const StartDirectory kStart{"C:\\CORVIN"};

CSystemSetting setting(int kind, const std::string& codePath) {
    CSystemSetting s;
    s.name = "Demo";
    s.kind = kind;
    s.codePath = codePath;
    return s;
}

TEST(Tools, CompileCommandLines) {
    struct Case {
        std::string compiler, flags, codePath, expected;
    };
    // An empty compiler means the built-in Javac, which ignores the flags. A custom compiler gets
    // its flags and then one space, so empty flags leave two spaces. A code path without a
    // trailing backslash gets one, and an empty path leaves the bare file name.
    const std::vector<Case> cases = {
        {"", "-g", "C:\\OUT", "C:\\CORVIN\\Java\\Bin\\Javac C:\\OUT\\DemoApp.java "},  // built-in: flags dropped
        {"", "", "", "C:\\CORVIN\\Java\\Bin\\Javac DemoApp.java "},
        {"jikes", "-g", "C:\\OUT\\", "jikes -g C:\\OUT\\DemoApp.java "},
        {"jikes", "", "C:\\OUT", "jikes  C:\\OUT\\DemoApp.java "},
    };
    for (const auto& c : cases) {
        auto s = setting(0, c.codePath);
        s.compiler = c.compiler;
        s.compilerFlags = c.flags;
        EXPECT_EQ(compileCommand(s, kStart), c.expected) << c.compiler << c.flags;
    }
}

TEST(Tools, ExecuteCommandLines) {
    struct Case {
        int kind;
        std::string interpreter, browser, expected;
    };
    // Applications run with Java on the bare class name, applets with appletviewer on the HTML
    // page. A custom interpreter or browser gets the full code path instead, and "appletviewer" at
    // the very start of the browser counts as custom.
    const std::vector<Case> cases = {
        {0, "", "", "C:\\CORVIN\\Java\\Bin\\Java DemoApp"},
        {0, "jre", "", "jre C:\\OUT\\DemoApp"},
        {1, "", "", "C:\\CORVIN\\Java\\Bin\\appletviewer DemoApp.html"},
        // The dialog's default contains "appletviewer" after its first character.
        {1, "", "C:\\CORVIN\\Java\\Bin\\appletviewer.exe ", "C:\\CORVIN\\Java\\Bin\\appletviewer DemoApp.html"},
        {1, "", "appletviewer", "appletviewer C:\\OUT\\DemoApp.html"},
        {1, "", "netscape", "netscape C:\\OUT\\DemoApp.html"},
    };
    for (const auto& c : cases) {
        auto s = setting(c.kind, "C:\\OUT");
        s.interpreter = c.interpreter;
        s.browser = c.browser;
        EXPECT_EQ(executeCommand(s, kStart), c.expected) << c.interpreter << c.browser;
    }
}

TEST(Tools, EditCommandJoinsThePathAsStored) {
    auto s = setting(0, "C:\\OUT");
    // The code path is joined without a separator, so a path lacking its backslash runs into the
    // file name; the editor defaults to Notepad.exe.
    EXPECT_EQ(editCommand(s), "Notepad.exe C:\\OUTDemoApp.java");
    s.codeEditor = "vi";
    s.codePath = "C:\\OUT\\";
    EXPECT_EQ(editCommand(s), "vi C:\\OUT\\DemoApp.java");
}

TEST(Tools, EnvironmentDefaultsFollowTheStartDirectory) {
    const JavaEnvironment defaults = defaultEnvironment(kStart);
    EXPECT_EQ(defaults.classPath, ".;C:\\CORVIN\\JAVA\\LIB\\CLASSES.ZIP;C:\\CORVIN\\JAVA\\CLASSES");
    EXPECT_EQ(defaults.homeDrive, "C:");
    EXPECT_EQ(defaults.homePath, "\\CORVIN\\JAVA");
    EXPECT_EQ(defaults.javaHome, "C:\\CORVIN\\JAVA");
    // Empty fields of the given environment take the defaults, while the given home drive is kept.
    const JavaEnvironment launch = launchEnvironment({"", "D:", "", ""}, kStart);
    EXPECT_EQ(launch.homeDrive, "D:");
    EXPECT_EQ(launch.homePath, "\\CORVIN\\JAVA");
}

TEST(Profile, ValuesBySectionAndKeyWithoutRegardToCase) {
    std::string text = "[Env]\r\nCLASSPATH=.;x\r\n[OldFormat]\r\nOldFormat=true\r\n";
    EXPECT_EQ(profileValue(text, "env", "classpath"), ".;x");
    EXPECT_EQ(profileValue(text, "OldFormat", "OldFormat"), "true");
    EXPECT_EQ(profileValue(text, "Env", "HOMEDRIVE"), "");
    // An existing key is replaced where it stands, a new key goes at the end of its section, and a
    // new section goes at the end of the text.
    text = withProfileValue(text, "Env", "HOMEDRIVE", "D:");
    text = withProfileValue(text, "Env", "CLASSPATH", "y");
    text = withProfileValue(text, "Recent", "File1", "a.Corvin");
    EXPECT_EQ(
        text,
        "[Env]\r\nCLASSPATH=y\r\nHOMEDRIVE=D:\r\n[OldFormat]\r\nOldFormat=true\r\n[Recent]\r\nFile1=a.Corvin\r\n");
}

TEST(Profile, EnvironmentAndOldFormatInTheWindowsDirectory) {
    EXPECT_TRUE(writeEnvironmentProfile({"A", "D:", "\\JDK", "D:\\JDK"}));
    const JavaEnvironment back = readEnvironmentProfile();
    EXPECT_EQ(back.classPath, "A");
    EXPECT_EQ(back.javaHome, "D:\\JDK");
    EXPECT_EQ(profilePath().filename(), "CORVIN.INI");
    // Until OldFormat is written as True, the profile does not report the old format.
    EXPECT_FALSE(oldFormatProfile());
    EXPECT_TRUE(writeProfileString("OldFormat", "OldFormat", "True"));
    EXPECT_TRUE(oldFormatProfile());
    EXPECT_TRUE(writeProfileString("OldFormat", "OldFormat", ""));
}

}  // namespace
}  // namespace vorn::designer
