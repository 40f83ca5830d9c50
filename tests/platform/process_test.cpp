/*
 * Checks the process layer: splitting a command line by Windows rules and quoting a word so it
 * splits back whole, starting a DOS-named program on the host without a shell, finding programs,
 * the running program's own name and folder, and a lock that allows one instance per program path.
 * StartProgramTest places a shell script under the scratch prefix's drive_c that writes its
 * working folder and arguments to the file named by OUT. The tests then compare that file with
 * what startProgram was given. A listener installed in SetUp records each start request, and
 * TearDown removes it.
 */
#include "platform/process.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>

#include "platform/dospath.h"
#include "scratch.h"

namespace vorn::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::readFile;
using testing::Scratch;
using testing::waitForFile;

namespace fs = std::filesystem;

// Backslashes are literal unless a quote follows them. In a\\"b c" two backslashes before the
// quote give one backslash and open a quoted run. In a\\\"b three give one backslash and a literal
// quote. Inside quotes a doubled quote gives one quote, and a quote left open runs to the end of
// the line.
TEST(SplitCommandLine, WindowsRules) {
    struct Case {
        std::string line;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {R"("C:\My Tools\x.exe" a "b c")", {R"(C:\My Tools\x.exe)", "a", "b c"}},
        {"  NOTEPAD\tC:\\APP\\READW32.TXT  ", {"NOTEPAD", R"(C:\APP\READW32.TXT)"}},
        {R"(A:\SETUP.EXE C:\APP\)", {R"(A:\SETUP.EXE)", R"(C:\APP\)"}},
        {R"(x a\\b a\"b a\\"b c" a\\\"b)", {"x", R"(a\\b)", R"(a"b)", R"(a\b c)", R"(a\"b)"}},
        {R"(x "a ""quoted"" word" "")", {"x", R"(a "quoted" word)", ""}},
        {R"(x ab"c d"e "unterminated arg)", {"x", "abc de", "unterminated arg"}},
        {R"(C:\dir\"prog".exe a)", {R"(C:\dir\prog.exe)", "a"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& [line, arguments] : cases)
        EXPECT_THAT(splitCommandLine(line), ElementsAreArray(arguments)) << line;
}

// Each word is quoted, then split after a leading x, and must come back unchanged. The words cover
// trailing backslashes, embedded quotes, a tab and the empty word.
TEST(CommandLineWord, ComesBackWholeFromTheSplit) {
    const std::string words[] = {R"(C:\APP\ENVMCW32.EXE)",
                                 R"(C:\Program Files\App\)",
                                 R"(D:\My Setup)",
                                 R"(a "quoted" word)",
                                 R"(ends\\)",
                                 R"(back\"slash)",
                                 "tab\there",
                                 ""};
    for (const std::string& word : words) {
        SCOPED_TRACE(word);
        EXPECT_THAT(splitCommandLine("x " + commandLineWord(word)), ElementsAre("x", word));
    }
    EXPECT_EQ(commandLineWord(R"(C:\APP\)"), R"(C:\APP\)");  // nothing to group: as it is
    // A quoted program path that holds a space stays one argument, ahead of the rest of the line.
    EXPECT_THAT(splitCommandLine(commandLineWord(R"(C:\Program Files\X.EXE)") + " a"),
                ElementsAre(R"(C:\Program Files\X.EXE)", "a"));
}

class StartProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dos::prefixRoot();
        // heard is static, so it outlives each fixture object and must be emptied before each
        // test.
        heard.clear();
        // The listener captures nothing and can reach heard only because heard is a static member.
        setProgramStartListener(
            [](std::string_view command, const fs::path& cwd) { heard.emplace_back(std::string(command), cwd); });
        // Writes its folder and arguments, one a line, into $OUT once it has them all.
        recorder = scratch.write("prefix/drive_c/My Tools/x",
                                 "#!/bin/sh\n"
                                 "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$OUT.part\"\n"
                                 "mv \"$OUT.part\" \"$OUT\"\n");
        // Without execute bits startProgram could not run the script.
        fs::permissions(recorder, fs::perms(0755));
    }
    // Returns the recorder's output one entry per line: the working folder first, then each
    // argument.
    std::vector<std::string> recorded() const {
        std::vector<std::string> lines;
        std::istringstream in(readFile(out));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Removing the listener stops later tests from filling heard after this fixture is gone.
    void TearDown() override { setProgramStartListener(nullptr); }

    static inline std::vector<std::pair<std::string, fs::path>> heard;
    Scratch scratch;
    fs::path recorder;
    // Declared after scratch, so scratch.root() already exists when this initializer runs.
    fs::path out = scratch.root() / "argv.txt";
};

TEST_F(StartProgramTest, SplitsResolvesAndPassesArgumentsWithoutAShell) {
    const fs::path work = scratch.root() / "work";
    fs::create_directory(work);
    // The $(...), ; and * pieces would act if a shell read the line. Here they must arrive as
    // plain arguments, and no pwned file may appear.
    const std::string line = R"("C:\My Tools\x.exe" a "b c" $(touch pwned) ;*)";
    ASSERT_TRUE(startProgram(line, work, {{"OUT", out.string()}}));
    ASSERT_TRUE(waitForFile(out));
    EXPECT_THAT(recorded(), ElementsAre(work.string(), "a", "b c", "$(touch", "pwned)", ";*"));
    EXPECT_FALSE(fs::exists(work / "pwned"));

    // The listener receives the unsplit line and the working folder exactly as they were passed.
    EXPECT_THAT(heard, ElementsAre(std::pair(line, work)));
}

// PLAIN.EXE is executable but has no #! line, so startProgram must refuse it rather than let a
// shell run its text. The missing marker file shows that nothing ran.
TEST_F(StartProgramTest, AFileWithoutInterpreterIsNotHandedToAShell) {
    const fs::path marker = scratch.root() / "marker";
    const fs::path plain = scratch.write("prefix/drive_c/PLAIN.EXE", "touch " + marker.string() + "\n");
    fs::permissions(plain, fs::perms(0755));
    EXPECT_FALSE(startProgram("C:\\PLAIN.EXE"));
    EXPECT_FALSE(startProgram("C:\\ABSENT.EXE"));
    EXPECT_FALSE(startProgram(""));
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(StartProgramTest, NeverWaitsAndLeavesNoChild) {
    const fs::path sleeper = scratch.write("prefix/drive_c/SLEEPER", "#!/bin/sh\nexec 2>/dev/null\nsleep 3\n");
    fs::permissions(sleeper, fs::perms(0755));
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(startProgram("C:\\SLEEPER.EXE"));
    // The sleeper runs for three seconds, so a return in under two shows that startProgram did not
    // wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    // errno is cleared so that the ECHILD check reflects only this waitpid call, which fails that
    // way when this process has no children at all.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);  // it is nobody's child of ours
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(StartProgramTest, NotepadOpensTheUsersEditorOnTheHostFile) {
    const fs::path readme = scratch.write("prefix/drive_c/APP/READW32.TXT", "read me");
    const fs::path editor = scratch.root() / "editor";
    fs::copy_file(recorder, editor);
    // VISUAL holds an editor command with its own argument, and the recorded output shows --wait
    // kept ahead of the file.
    scratch.setEnv("VISUAL", editor.string() + " --wait");
    // No working folder is given, so the editor runs in this process's current folder. The
    // lower-case DOS path still resolves to READW32.TXT on the host.
    ASSERT_TRUE(startProgram("NOTEPAD C:\\app\\readw32.txt", std::nullopt, {{"OUT", out.string()}}));
    ASSERT_TRUE(waitForFile(out));
    EXPECT_THAT(recorded(), ElementsAre(fs::current_path().string(), "--wait", readme.string()));
}

TEST_F(StartProgramTest, FindsProgramsAsTheOldPlatformDid) {
    const fs::path cwd = scratch.root() / "prefix/drive_c/My Tools";
    // MYTOOL~1 matches the My Tools folder, and X.EXE matches the file named x.
    EXPECT_EQ(findProgram("C:\\MYTOOL~1\\X.EXE", "/"), recorder);  // X.EXE also as x
    EXPECT_EQ(findProgram("x.exe", cwd), recorder);                // a bare name in cwd
    EXPECT_EQ(findProgram("..\\My Tools\\X", cwd), recorder);
    const auto sh = findProgram("sh", cwd);  // and on $PATH
    ASSERT_TRUE(sh.has_value());
    EXPECT_EQ(sh->filename(), "sh");
    EXPECT_EQ(findProgram("C:\\My Tools", "/"), std::nullopt);  // a folder is no program
    // commandArguments resolves only the first word to a host path and leaves the later words
    // untouched.
    EXPECT_THAT(commandArguments("C:\\MYTOOL~1\\X.EXE A:\\SETUP.EXE", "/"),
                ElementsAre(recorder.string(), "A:\\SETUP.EXE"));
}

TEST(ProgramIdentity, NameAndFolderOfTheRunningFile) {
    EXPECT_EQ(programName(), "platform_tests");
    // The folder is compared with the canonical target of /proc/self/exe, so a path reached
    // through symlinks still matches.
    EXPECT_EQ(programDirectory(), fs::canonical("/proc/self/exe").parent_path());
}

TEST(InstanceLockTest, OneInstancePerProgramPath) {
    Scratch scratch;
    // Pointing XDG_RUNTIME_DIR at the scratch folder keeps this test's lock state inside that
    // folder.
    scratch.setEnv("XDG_RUNTIME_DIR", scratch.root().string());
    auto first = InstanceLock::acquire("/media/a/SETUP.EXE");
    ASSERT_TRUE(first.has_value());
    // While first is held, a second lock on the same path fails, but a different path locks on its
    // own. Resetting first releases its lock.
    EXPECT_FALSE(InstanceLock::acquire("/media/a/SETUP.EXE").has_value());
    EXPECT_TRUE(InstanceLock::acquire("/media/b/SETUP.EXE").has_value());
    first.reset();
    EXPECT_TRUE(InstanceLock::acquire("/media/a/SETUP.EXE").has_value());
}

}  // namespace
}  // namespace vorn::platform
