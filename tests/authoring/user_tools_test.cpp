/*
 * Tests user-defined tools. toolCommandLine builds a command line from a tool path and an optional
 * parameter. ToolForm saves tool records whose unique key covers menu name and path and ignores
 * case. ToolList lists, starts, changes and deletes them. UserToolsTest adds tools through the
 * form as a user would, then reads the started command lines back from the transcript's start
 * events.
 */
#include "authoring_fixture.h"

#include "authoring/projects/user_tools.h"
#include "store/opening.h"
#include "store/project_layouts.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace vorn::authoring::testing {
namespace {

namespace use = store::use;

TEST(ToolCommandLine, IsThePathAndTheParameterWhenAsked) {
    struct Case {
        std::string path;
        std::optional<std::string> parameter;
        std::string expected;
    };
    // With no parameter, the line is the path alone. An empty parameter still adds a blank.
    // Trailing blanks are trimmed from both parts. The long case yields 200 characters: the
    // 100-character path, a blank and the first 99 characters of the parameter.
    for (const Case& c :
         {Case{"C:\\TOOLS\\KVMAKE.EXE", std::nullopt, "C:\\TOOLS\\KVMAKE.EXE"},
          Case{"C:\\TOOLS\\EDIT.EXE", "readme.txt", "C:\\TOOLS\\EDIT.EXE readme.txt"},
          Case{"C:\\TOOLS\\EDIT.EXE", "", "C:\\TOOLS\\EDIT.EXE "},
          Case{"C:\\TOOLS\\EDIT.EXE   ", "a b  ", "C:\\TOOLS\\EDIT.EXE a b"},
          Case{std::string(100, 'P'), std::string(150, 'x'), std::string(100, 'P') + " " + std::string(99, 'x')}})
        EXPECT_EQ(toolCommandLine(c.path, c.parameter), c.expected);
}

class UserToolsTest : public AuthoringTest {
protected:
    // An ASSERT failing here returns only from this helper, not from the calling test.
    void addTool(const std::string& menu, const std::string& path, bool ask) {
        ToolForm form(workspace(), true);
        form.set("menuname", menu);
        form.set("toolpath", path);
        form.set("parameters", ask ? "on" : "off");
        ASSERT_EQ(form.ok(), ui::Dialog::Reaction::Close);
        ASSERT_TRUE(form.saved());
    }
    // The command lines started so far.
    std::vector<std::string> started() const {
        std::vector<std::string> commands;
        std::istringstream lines(transcript());
        for (std::string line; std::getline(lines, line);) {
            // With exceptions off, a line that is not JSON parses to a discarded value, which
            // is_object rejects.
            nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
            if (event.is_object() && event.value("kind", "") == "start") commands.push_back(event.value("command", ""));
        }
        return commands;
    }
};

TEST_F(UserToolsTest, SameMenuNameWithOtherPathsIsAcceptedAndListedTogether) {
    addTool("Patch maker", "C:\\KIT\\KVMAKE.EXE", false);
    addTool("Editor", "C:\\BIN\\EDIT.EXE", true);
    addTool("Editor", "C:\\BIN\\VI.EXE", false);
    ToolForm duplicate(workspace(), true);
    duplicate.set("menuname", "EDITOR");
    duplicate.set("toolpath", "c:\\bin\\edit.exe");
    // Only the case of the key differs from an existing tool, so the save is refused and the form
    // stays open.
    EXPECT_EQ(duplicate.ok(), ui::Dialog::Reaction::Stay);
    EXPECT_NE(transcript().find("duplicate entry for the key:tool unique key"), std::string::npos);

    ToolList list(workspace());
    EXPECT_EQ(list.title(), "User Defined Tools");
    ASSERT_EQ(list.rowCount(), 3u);
    EXPECT_EQ(list.rowText(0), "Editor");
    EXPECT_EQ(list.rowText(1), "Editor");
    EXPECT_EQ(list.rowText(2), "Patch maker");
}

TEST_F(UserToolsTest, ExecuteAsksForTheParameterAndStartsWithoutWaiting) {
    addTool("Editor", "C:\\NO\\SUCH\\EDIT.EXE", true);
    addTool("Maker", "C:\\NO\\SUCH\\KVMAKE.EXE", false);
    // The first OK answers Editor's parameter window with readme.txt, and the second answers it
    // with an empty parameter. Maker asks for nothing, so it consumes no answer.
    answers("set Parameter=readme.txt\npress OK\npress OK\n");
    {
        ToolList list(workspace());
        EXPECT_EQ(list.onExecute(), ui::Dialog::Reaction::Close);
    }
    {
        ToolList list(workspace());
        list.onExecute();
    }
    {
        ToolList list(workspace());
        // Typing M moves the highlight from the first Editor row to Maker.
        list.typeLetter('M');
        list.onExecute();
    }
    EXPECT_EQ(started(), (std::vector<std::string>{"C:\\NO\\SUCH\\EDIT.EXE readme.txt", "C:\\NO\\SUCH\\EDIT.EXE ",
                                                   "C:\\NO\\SUCH\\KVMAKE.EXE"}));
    EXPECT_EQ(transcript().find("\"kind\":\"message\""), std::string::npos);  // a failed start is not reported
}

TEST_F(UserToolsTest, ChangeDeleteAndChooser) {
    addTool("Editor", "C:\\BIN\\EDIT.EXE", false);
    fs::create_directories(home() / "bin");
    test_support::writeFile(home() / "bin" / "tool.exe", "x");
    ToolList list(workspace());
    // The script opens the tool chooser, picks tool.exe, turns parameter requests on and saves.
    answers("press ...\nfile " + (home() / "bin" / "tool.exe").string() + "\nset Request Parameters=on\npress OK\n");
    list.onChange();
    EXPECT_NE(transcript().find("\"title\":\"Choose a Tool\""), std::string::npos);
    // The working directory is back at the workspace home once the chooser has closed.
    EXPECT_EQ(fs::current_path(), home());
    {
        store::FileUse inUse(workspace().tools());
        store::KeyedFile& tools = workspace().tools();
        tools.set(use::TOOLNAME);
        // The tool just changed is the only record, so the first next() in menu-name order reads
        // it.
        ASSERT_EQ(tools.next(), store::Error::None);
        EXPECT_EQ(tools.record().number(use::COMLINARG), 1);
        std::string path(tools.record().text(use::TOOLPATH));
        // "\bin\tool.exe" is 13 characters, the end of the full path that was chosen.
        EXPECT_EQ(path.substr(path.size() - 13), "\\bin\\tool.exe");
    }
    list.onDelete();
    EXPECT_EQ(list.rowCount(), 0u);
}

}  // namespace
}  // namespace vorn::authoring::testing
