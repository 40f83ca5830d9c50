/*
 * Tests the language, project and tool commands by running argument vectors through a command
 * table filled in SetUp. A "+" joins several commands in one run, which executes them left to
 * right, and "-p NAME" selects a project before the rest runs. The project helper reads a stored
 * project record back by its unique name key, so tests can check fields after the commands have
 * saved them. Refusals end with status 1 and their messages go to the transcript, while output
 * captures stdout for the list and show commands.
 */
#include "authoring_fixture.h"

#include "cli/command_line.h"
#include "authoring/projects/languages.h"
#include "store/opening.h"
#include "store/project_layouts.h"

namespace vorn::vorn32::testing {

using namespace authoring;
using namespace authoring::testing;
namespace {

namespace prj = store::prj;

class ProjectCommandsTest : public AuthoringTest {
protected:
    void SetUp() override {
        AuthoringTest::SetUp();
        // The commands are registered after the base SetUp, once the workspace they run on exists.
        addProjectCommands(commands_);
    }
    // The vector is taken by value so output can move its own copy into it.
    int run(std::vector<std::string> arguments) { return commands_.run(workspace(), arguments); }
    std::string output(std::vector<std::string> arguments) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(run(std::move(arguments)), 0);
        return ::testing::internal::GetCapturedStdout();
    }
    // The stored record of a project.
    store::Record project(const std::string& name) {
        // The FileUse lasts for the whole read, and the record goes back by value, so the copy
        // stays valid after it ends.
        store::FileUse use(workspace().projects());
        store::KeyedFile& projects = workspace().projects();
        // The record is cleared first so that only the project name feeds the keyed lookup.
        projects.clear();
        projects.record().setText(prj::PRJNAME, name);
        EXPECT_EQ(projects.get(prj::UNIQPRJ), store::Error::None) << name;
        return projects.record();
    }

    CommandTable commands_;
};

TEST_F(ProjectCommandsTest, LanguagesAddListAndDelete) {
    // The "+" runs both adds in one call, and the list below prints them sorted as ENG then GER.
    EXPECT_EQ(run({"language", "add", "GER", "+", "language", "add", "ENG"}), 0);
    EXPECT_EQ(output({"language", "list"}), "ENG\nGER\n");
    // Names are compared without case, so "ger" counts as a duplicate of GER.
    EXPECT_EQ(run({"language", "add", "ger"}), 1);  // duplicate
    EXPECT_EQ(run({"language", "delete", "FRE"}), 1);
    EXPECT_EQ(run({"project", "new", "ALPHA", "--language", "GER"}), 0);
    EXPECT_EQ(run({"language", "delete", "ger"}), 1);  // in use
    // The order matters: reconfigure first moves ALPHA off GER, so the delete after it in the same
    // run finds GER unused.
    EXPECT_EQ(run({"project", "reconfigure", "ALPHA", "--language", "ENG", "+", "language", "delete", "GER"}), 0);
    EXPECT_EQ(output({"language", "list"}), "ENG\n");
}

TEST_F(ProjectCommandsTest, NewAppliesTheTargetFirstThenTheOptionsInOrder) {
    ASSERT_TRUE(addLanguage(workspace(), "ENG"));
    // --dos-patch and --config-files come before --target DOS and are still stored, because the
    // target is applied before the other options.
    EXPECT_EQ(run({"project", "new", "DOSPRJ", "--dos-patch", "--config-files", "40", "--target", "DOS", "--installer",
                   "Setup16.exe", "--dir", "\\GAME", "--autoexec"}),
              0);
    store::Record dos = project("DOSPRJ");
    EXPECT_EQ(dos.text(prj::PINSTALLER), "DOS");
    EXPECT_EQ(dos.text(prj::DESTINSTNAME), "Setup16.exe");
    EXPECT_EQ(dos.number(prj::DOSPATCH), 1);
    // --config-files 40 sets both the flag and the count.
    EXPECT_EQ(dos.number(prj::CONFILES), 1);
    EXPECT_EQ(dos.number(prj::NUMCONFILES), 40);
    EXPECT_EQ(dos.number(prj::MODAUTO), 1);
    EXPECT_EQ(dos.text(prj::DEFIDIR), "\\GAME");
    EXPECT_EQ(workspace().project().name, "DOSPRJ");

    EXPECT_EQ(run({"project", "new", "WINPRJ", "--uninstall", "--uninstall-text", "Remove It", "--enhanced", "--group",
                   "Games", "--master-drive", "B", "--drive", "D", "--description", "A game"}),
              0);
    store::Record win = project("WINPRJ");
    // With no --target the project becomes W32, and its language is ENG, the only one that exists.
    EXPECT_EQ(win.text(prj::PINSTALLER), "W32");
    EXPECT_EQ(win.number(prj::PUNSTALLER), 1);
    EXPECT_EQ(win.text(prj::UNINSTNAME), "Remove It");
    EXPECT_EQ(win.number(prj::PLUSVER), 1);
    EXPECT_EQ(win.text(prj::DEFSHELL), "Games");
    EXPECT_EQ(win.text(prj::PDISKDIR), "B");
    EXPECT_EQ(win.text(prj::DEFINSTDRIVE), "D");
    EXPECT_EQ(win.text(prj::DESCRIPTION), "A game");
    EXPECT_EQ(win.text(prj::TLANG), "ENG");
}

TEST_F(ProjectCommandsTest, RefusalsEndWithStatusOne) {
    ASSERT_TRUE(addLanguage(workspace(), "ENG"));
    ASSERT_EQ(run({"project", "new", "ALPHA"}), 0);
    struct Case {
        std::vector<std::string> arguments;
        const char* why;
    };
    // Each case must end with status 1; why names the reason in the failure message.
    for (const Case& c : {
             Case{{"project", "new", "ALPHA"}, "duplicate name"},
             Case{{"project", "new", "TOOLONGNAME"}, "name longer than 8"},
             Case{{"project", "new", "BAD/NAME"}, "name with a separator"},
             Case{{"project", "new", "BETA", "--language", "XYZ"}, "unknown language"},
             Case{{"project", "new", "BETA", "--dos-patch"}, "DOS option on a W32 project"},
             Case{{"project", "new", "BETA", "--installer", "Setup16.exe"}, "installer name W32 does not offer"},
             Case{{"project", "new", "BETA", "--target", "W95"}, "no such target"},
             Case{{"project", "reconfigure", "NOPE"}, "no such project"},
             Case{{"project", "delete", "NOPE"}, "no such project"},
             Case{{"project", "copy", "NOPE", "NEW"}, "no such source"},
             Case{{"project", "copy", "ALPHA", "alpha"}, "copy onto an existing name"},
             Case{{"-p", "NOPE", "project", "list"}, "unknown project to select"},
         })
        EXPECT_EQ(run(c.arguments), 1) << c.why;
    // This message comes from the unknown-language case.
    EXPECT_NE(transcript().find("The value for prj:Tlang must be found in the TGTLANGS file."), std::string::npos);
    // After all the refusals, only ALPHA is stored.
    EXPECT_EQ(output({"project", "list"}), "W32 | ENG | ALPHA | Project Description\n");
    EXPECT_FALSE(workspace().project().selected());  // the refused copy left none selected
}

TEST_F(ProjectCommandsTest, ReconfigureToDosAsksResetAndKeepsTheTargetOnNo) {
    ASSERT_TRUE(addLanguage(workspace(), "ENG"));
    ASSERT_EQ(run({"project", "new", "ALPHA", "--uninstall"}), 0);
    // The "No" answer turns down the reset that switching to DOS asks for: the target stays W32,
    // but the description is still saved.
    answers("No\n");
    EXPECT_EQ(run({"project", "reconfigure", "ALPHA", "--target", "DOS", "--description", "Kept"}), 0);
    store::Record kept = project("ALPHA");
    EXPECT_EQ(kept.text(prj::PINSTALLER), "W32");
    EXPECT_EQ(kept.number(prj::PUNSTALLER), 1);
    EXPECT_EQ(kept.text(prj::DESCRIPTION), "Kept");
    // With "Yes", the target becomes DOS, the uninstaller flag is reset to 0, and the DOS-only
    // option is stored.
    answers("Yes\n");
    EXPECT_EQ(run({"project", "reconfigure", "ALPHA", "--target", "DOS", "--dos-dirpurge"}), 0);
    store::Record dos = project("ALPHA");
    EXPECT_EQ(dos.text(prj::PINSTALLER), "DOS");
    EXPECT_EQ(dos.number(prj::PUNSTALLER), 0);
    EXPECT_EQ(dos.number(prj::DOSDELDIR), 1);
}

TEST_F(ProjectCommandsTest, SelectorCopyShowAndDelete) {
    ASSERT_TRUE(addLanguage(workspace(), "ENG"));
    ASSERT_EQ(run({"project", "new", "ALPHA", "--target", "DOS", "--config-files", "25"}), 0);
    // A .DSK file named after the project is copied by project copy and removed by project delete.
    test_support::writeFile(home() / "ALPHA.DSK", "disks");
    workspace().clearProject();
    // A lone -p selects the project with no other command, and the name matches without regard to
    // case.
    EXPECT_EQ(run({"-p", "alpha"}), 0);
    EXPECT_EQ(workspace().project().name, "ALPHA");
    EXPECT_NE(transcript().find("Has Been Selected As The Current Project"), std::string::npos);

    EXPECT_EQ(run({"project", "copy", "ALPHA", "BETA"}), 0);
    // The copy becomes the current project.
    EXPECT_EQ(workspace().project().name, "BETA");
    EXPECT_EQ(test_support::readFile(home() / "BETA.DSK"), "disks");

    std::string shown = output({"project", "show", "BETA"});
    EXPECT_NE(shown.find("Current Project: BETA\n"), std::string::npos);
    EXPECT_NE(shown.find("Config.sys [x]\nFiles= 25\n"), std::string::npos);
    // A DOS project's summary has no Uninstall line.
    EXPECT_EQ(shown.find("Uninstall"), std::string::npos);

    EXPECT_EQ(run({"project", "delete", "ALPHA"}), 0);
    // Once ALPHA is deleted, no project is selected, even though BETA was the current one.
    EXPECT_FALSE(workspace().project().selected());
    EXPECT_FALSE(fs::exists(home() / "ALPHA.DSK"));
    EXPECT_EQ(output({"project", "list"}), "DOS | ENG | BETA | Project Description\n");
}

TEST_F(ProjectCommandsTest, ToolsAddListRunAndDelete) {
    EXPECT_EQ(run({"tool", "add", "Editor", "C:\\NO\\EDIT.EXE", "--ask-parameter"}), 0);
    // Two tools may share a name as long as their paths differ, but one that differs from an
    // existing tool only by case is refused.
    EXPECT_EQ(run({"tool", "add", "Editor", "C:\\NO\\VI.EXE"}), 0);
    EXPECT_EQ(run({"tool", "add", "editor", "c:\\no\\vi.exe"}), 1);
    EXPECT_EQ(output({"tool", "list"}), "Editor | C:\\NO\\EDIT.EXE | ask parameter\nEditor | C:\\NO\\VI.EXE\n");
    // "editor" runs the first matching tool, EDIT.EXE, with the parameter appended, and the
    // transcript holds that command with JSON-escaped backslashes.
    EXPECT_EQ(run({"tool", "run", "editor", "--parameter", "readme.txt"}), 0);
    EXPECT_NE(transcript().find("\"command\":\"C:\\\\NO\\\\EDIT.EXE readme.txt\""), std::string::npos);
    EXPECT_EQ(run({"tool", "run", "Nothing"}), 1);
    EXPECT_EQ(run({"tool", "delete", "Editor", "C:\\NO\\EDIT.EXE"}), 0);
    EXPECT_EQ(output({"tool", "list"}), "Editor | C:\\NO\\VI.EXE\n");
    // The same tool cannot be deleted twice.
    EXPECT_EQ(run({"tool", "delete", "Editor", "C:\\NO\\EDIT.EXE"}), 1);
}

}  // namespace
}  // namespace vorn::vorn32::testing
