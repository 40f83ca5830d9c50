/*
 * Tests the project manager list and the work it starts from a row: selecting, copying, removing
 * and reconfiguring, together with selectProject and the About summary of a project. SetUp saves
 * GAMMA, ALPHA and BETA0, in that order, through the New form and then clears the current project,
 * so each test starts with three records and none selected. The list tests read rows and columns
 * from the manager, while the action tests feed dialog replies with answers() and look for
 * captions and texts in the transcript. projectCount opens the projects file just long enough to
 * count its records.
 */
#include "authoring_fixture.h"

#include "authoring/projects/languages.h"
#include "authoring/projects/project_about.h"
#include "authoring/projects/project_form.h"
#include "authoring/projects/project_manager.h"
#include "authoring/projects/projects.h"
#include "store/opening.h"
#include "store/project_layouts.h"

#include <functional>

namespace vorn::authoring::testing {
namespace {

namespace prj = store::prj;

using test_support::readFile;

class ProjectManagerTest : public AuthoringTest {
protected:
    void SetUp() override {
        AuthoringTest::SetUp();
        for (const char* code : {"ENG", "GER"}) ASSERT_TRUE(addLanguage(workspace(), code));
        // Saved out of alphabetical order, so the list's order can only come from sorting by name.
        create("GAMMA", "OS2", "GER");
        create("ALPHA", "W32", "ENG");
        create("BETA0", "DOS", "ENG");
        // Saving a new project makes it current, so the last one saved is cleared here.
        workspace().clearProject();
    }
    void create(const std::string& name, const std::string& os, const std::string& language) {
        ProjectForm form(workspace(), ProjectAction::New);
        form.set("name", name);
        form.onTargetOs(os);
        form.typeLanguage(language);
        form.set("description", name + " description");
        ASSERT_EQ(form.ok(), ui::Dialog::Reaction::Close);
    }
    // Gives a project's three files distinct contents, as its lists would.
    void fillFiles(const std::string& name) {
        for (const char* ext : {".SRC", ".DSK", ".TGT"})
            test_support::writeFile(home() / (name + ext), name + ext + std::string(3, '\0') + "\xff");
    }
    bool said(const std::string& caption, const std::string& text) const {
        // The caption must be followed at once by the text, so both belong to the same message.
        return transcript().find("\"caption\":\"" + caption + "\",\"text\":\"" + text + "\"") != std::string::npos;
    }
    std::int64_t projectCount() {
        store::FileUse use(workspace().projects());
        std::int64_t count = 0;
        workspace().projects().count(count);
        return count;
    }
};

TEST_F(ProjectManagerTest, ListsProjectsByNameWithTheirColumns) {
    ProjectManager manager(workspace());
    EXPECT_EQ(manager.title(), "Install Projects");
    ASSERT_EQ(manager.rowCount(), 3u);
    std::vector<std::string> titles;
    for (const auto& column : manager.columns()) titles.push_back(column.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"TOS", "TL", "Name", "Description"}));
    // Rows are sorted by name: ALPHA, BETA0, GAMMA; each row shows target, language, name and
    // description.
    EXPECT_EQ(manager.rowText(0), "W32 | ENG | ALPHA | ALPHA description");
    EXPECT_EQ(manager.row(1)[2], "BETA0");
    EXPECT_EQ(manager.rowText(2), "OS2 | GER | GAMMA | GAMMA description");
    // A lowercase letter still moves the highlight to GAMMA, row 2.
    manager.typeLetter('g');
    EXPECT_EQ(manager.highlighted(), 2u);
}

TEST_F(ProjectManagerTest, SelectShowsTheNameAsCaptionAndUnlocksProjectCommands) {
    // A stale DISKBLDR.ISC is left in home so selecting can be seen to delete it.
    test_support::writeFile(home() / "DISKBLDR.ISC", "old");
    EXPECT_FALSE(workspace().requireProject());
    ProjectManager manager(workspace());
    // The locator text "ga" is enough to reach GAMMA before select is pressed.
    answers("set locator=ga\npress select\n");
    ui::host().run(manager);
    EXPECT_EQ(manager.pressed(), "select");
    EXPECT_EQ(workspace().project().name, "GAMMA");
    EXPECT_TRUE(said("GAMMA", "Has Been Selected As The Current Project"));
    EXPECT_FALSE(fs::exists(home() / "DISKBLDR.ISC"));
    EXPECT_TRUE(workspace().requireProject());
}

TEST_F(ProjectManagerTest, SelectByNameIgnoresCaseAndRefusesAnUnknownName) {
    // The name is found whatever its case, and the project is stored under its saved spelling.
    EXPECT_TRUE(selectProject(workspace(), "alpha"));
    EXPECT_EQ(workspace().project().name, "ALPHA");
    // An unknown name shows a retrieval error and leaves the current project as it was.
    EXPECT_FALSE(selectProject(workspace(), "NOPE"));
    EXPECT_NE(transcript().find("Record Retrieval Error"), std::string::npos);
    EXPECT_EQ(workspace().project().name, "ALPHA");
}

TEST_F(ProjectManagerTest, CopyMakesExactFilesAndAnEqualRecord) {
    fillFiles("ALPHA");
    ProjectManager manager(workspace());
    // The replies give the new name, confirm the copy dialog, then dismiss the completion message.
    answers("set Name For New Project=ALPHA2\npress OK\npress ok\n");
    manager.copy();
    EXPECT_TRUE(said("ALPHA2", "Has Been Created And Is Now The Current Project"));
    EXPECT_EQ(workspace().project().name, "ALPHA2");
    for (const char* ext : {".SRC", ".DSK", ".TGT"})
        EXPECT_EQ(readFile(home() / (std::string("ALPHA2") + ext)), readFile(home() / (std::string("ALPHA") + ext)));

    store::FileUse use(workspace().projects());
    store::KeyedFile& projects = workspace().projects();
    projects.record().setText(prj::PRJNAME, "ALPHA");
    ASSERT_EQ(projects.get(prj::UNIQPRJ), store::Error::None);
    // The ALPHA record is copied out before the buffer is reused for ALPHA2.
    store::Record alpha = projects.record();
    projects.record().setText(prj::PRJNAME, "ALPHA2");
    ASSERT_EQ(projects.get(prj::UNIQPRJ), store::Error::None);
    // Every field except the name must hold the same text and the same integer.
    for (int field = 0; field < static_cast<int>(alpha.layout().fields.size()); ++field) {
        if (field == prj::PRJNAME) continue;
        EXPECT_EQ(projects.record().value(field).text, alpha.value(field).text) << field;
        EXPECT_EQ(projects.record().value(field).integer, alpha.value(field).integer) << field;
    }
}

TEST_F(ProjectManagerTest, CopyToAnExistingNameIsRefusedAndLeavesBothProjectsFiles) {
    fillFiles("ALPHA");
    fillFiles("GAMMA");
    std::string gammaSrc = readFile(home() / "GAMMA.SRC");
    ProjectManager manager(workspace());
    // gamma matches GAMMA whatever the case, so the copy is refused as a duplicate; the remaining
    // replies dismiss the messages and cancel the dialog.
    answers("set Name For New Project=gamma\npress OK\npress ok\nOk\npress cancel\n");
    manager.copy();
    EXPECT_NE(transcript().find("duplicate entry for the key:prj:uniqprj"), std::string::npos);
    // GAMMA's files keep their contents, so no copy was written over them.
    EXPECT_EQ(readFile(home() / "GAMMA.SRC"), gammaSrc);
    EXPECT_EQ(projectCount(), 3);
    EXPECT_FALSE(workspace().project().selected());  // a cancelled copy leaves none
}

TEST_F(ProjectManagerTest, CancelledCopyDialogLeavesNoProjectSelected) {
    // GAMMA is made current first to show that the cancel deselects it.
    ASSERT_TRUE(selectProject(workspace(), "GAMMA"));
    ProjectManager manager(workspace());
    answers("press Cancel\n");
    EXPECT_EQ(manager.copy(), ui::Dialog::Reaction::Stay);
    EXPECT_FALSE(workspace().project().selected());
    EXPECT_EQ(projectCount(), 3);
}

TEST_F(ProjectManagerTest, DeletingAnotherProjectStillLeavesNoneSelected) {
    fillFiles("GAMMA");
    // ALPHA is current while GAMMA is removed, and the removal still leaves no project current.
    ASSERT_TRUE(selectProject(workspace(), "ALPHA"));
    ProjectManager manager(workspace());
    manager.typeLetter('G');
    answers("press ok\n");
    manager.remove();
    EXPECT_FALSE(workspace().project().selected());
    EXPECT_FALSE(fs::exists(home() / "GAMMA.SRC"));
    // The list is refreshed and drops the deleted row.
    EXPECT_EQ(manager.rowCount(), 2u);
    EXPECT_TRUE(said("Delete Project", "Operation Completed"));
}

TEST_F(ProjectManagerTest, DoubleClickReconfiguresAndOkMakesTheProjectCurrent) {
    ProjectManager manager(workspace());
    // B highlights BETA0, and pressing the list opens its Reconfigure form with the queued
    // replies.
    manager.typeLetter('B');
    answers("set description=Changed\npress ok\n");
    manager.press("list");
    EXPECT_EQ(workspace().project().name, "BETA0");
    EXPECT_EQ(workspace().project().description, "Changed");
    // Row 1 shows the new description, so the list is refreshed after the form closes.
    EXPECT_EQ(manager.row(1)[3], "Changed");
}

// Which items the About summary shows for each kind of project.
TEST_F(ProjectManagerTest, AboutShowsOnlyTheItemsOfTheTarget) {
    struct Case {
        const char* name;
        // Each case edits a default CurrentProject before an About summary is built from it.
        std::function<void(CurrentProject&)> setUp;
        std::vector<std::string> shownItems;
        std::vector<std::string> hiddenItems;
    };
    std::vector<Case> cases{
        {"dos, patch and config.sys",
         [](CurrentProject& p) {
             p.targetOs = "DOS";
             p.patch = 1;
             p.configSys = "1";
             p.filesValue = 40;
             // Uninstall is set on a DOS project yet must stay hidden, because the summary shows
             // only the items of the target.
             p.uninstall = 1;
         },
         {"patch", "configsys", "files"},
         {"uninstall", "uninstalltext", "group", "enhanced", "rebuilder", "unzipper", "dirpurge", "autoexec"}},
        {"w32 plain",
         [](CurrentProject& p) { p.targetOs = "W32"; },
         {"uninstall", "group"},
         {"uninstalltext", "enhanced", "patch", "configsys", "files", "autoexec"}},
        {"w16 uninstall and enhanced",
         [](CurrentProject& p) {
             p.targetOs = "W16";
             p.uninstall = 1;
             p.enhanced = 1;
             // patch is set on a W16 project and must stay hidden for the same reason.
             p.patch = 1;
         },
         {"uninstall", "uninstalltext", "enhanced", "group"},
         {"patch", "files"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentProject project;
        c.setUp(project);
        ProjectAbout about(project);
        auto visible = [&](const std::string& key) {
            for (const DialogItem& item : about.items())
                if (item.key == key) return item.visible;
            // An absent key fails the test so that it cannot pass for a hidden item.
            ADD_FAILURE() << key;
            return false;
        };
        for (const std::string& key : c.shownItems) EXPECT_TRUE(visible(key)) << key;
        for (const std::string& key : c.hiddenItems) EXPECT_FALSE(visible(key)) << key;
    }
    CurrentProject dos;
    dos.targetOs = "DOS";
    dos.configSys = "1";
    dos.filesValue = 40;
    ProjectAbout about(dos);
    // The files count is shown as its number and Config.sys as ticked.
    EXPECT_EQ(about.value("files"), "40");
    EXPECT_TRUE(about.isOn("configsys"));
}

}  // namespace
}  // namespace vorn::authoring::testing
