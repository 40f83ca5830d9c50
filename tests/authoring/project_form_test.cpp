/*
 * Exercises the project form in its New, Reconfigure and Delete modes against a workspace that
 * holds the ENG and GER languages. Each test drives the form through set, onTargetOs, onUninstall,
 * onConfigSys and ok, then checks field values, which items are visible or enabled, the saved
 * project and the transcript of messages. Replies queued with answers() are given to the dialogs
 * the form opens, and their captions and texts are then looked up in the transcript.
 * ReconfigureTest first saves a W32 project named ALPHA and keeps the projects file open, so its
 * forms start from that record. The last test checks the result codes of copyProjectFile.
 */
#include "authoring_fixture.h"

#include "authoring/projects/languages.h"
#include "authoring/projects/project_form.h"
#include "store/opening.h"
#include "store/project_layouts.h"

namespace vorn::authoring::testing {
namespace {

namespace prj = store::prj;

class ProjectFormTest : public AuthoringTest {
protected:
    void SetUp() override {
        AuthoringTest::SetUp();
        // Both codes must exist: a New form defaults to ENG, and the language lookup test picks
        // GER from the list.
        for (const char* code : {"ENG", "GER"}) ASSERT_TRUE(addLanguage(workspace(), code));
    }
    // A key that matches no item reads as hidden rather than failing, so callers can ask about any
    // option.
    static bool shown(const ProjectForm& form, std::string_view key) {
        for (const DialogItem& item : form.items())
            if (item.key == key) return item.visible;
        return false;
    }
    // As with shown, an unknown key reads as disabled.
    static bool enabled(const ProjectForm& form, std::string_view key) {
        for (const DialogItem& item : form.items())
            if (item.key == key) return item.enabled;
        return false;
    }
    // Creates a project through the New form with `os` chosen.
    void create(const std::string& name, const std::string& os) {
        ProjectForm form(workspace(), ProjectAction::New);
        form.set("name", name);
        form.onTargetOs(os);
        ASSERT_EQ(form.ok(), ui::Dialog::Reaction::Close);
        ASSERT_TRUE(form.saved());
    }
    bool said(const std::string& text) const {
        // The quotes on both sides make the text match a whole message text, not a prefix or part
        // of a longer one.
        return transcript().find("\"text\":\"" + text + "\"") != std::string::npos;
    }
};

TEST_F(ProjectFormTest, NewFormIsPrefilledWithEveryOptionHidden) {
    ProjectForm form(workspace(), ProjectAction::New);
    // A fresh New form carries these defaults before any choice. The name stays empty and so must
    // be typed, and every option stays hidden until a target OS is picked.
    EXPECT_EQ(form.title(), "Project will be Added");
    EXPECT_EQ(form.fieldValue(prj::DESCRIPTION), "Project Description");
    EXPECT_EQ(form.fieldValue(prj::DEFSHELL), "Program Group");
    EXPECT_EQ(form.fieldValue(prj::PINSTALLER), "W32");
    EXPECT_EQ(form.fieldValue(prj::PDISKDIR), "A");
    EXPECT_EQ(form.fieldValue(prj::DESTINSTNAME), "Setup.exe");
    EXPECT_EQ(form.fieldValue(prj::UNINSTNAME), "Remove Application");
    EXPECT_EQ(form.fieldValue(prj::DEFINSTDRIVE), "C");
    EXPECT_EQ(form.fieldValue(prj::TLANG), "ENG");
    EXPECT_EQ(form.fieldValue(prj::PRJNAME), "");
    for (const char* key : {"enhanced", "uninstall", "dirpurge", "patcher", "rebuilder", "unzipper", "configsys",
                            "autoexec", "uninstalltext", "files", "shellgroup"})
        EXPECT_FALSE(shown(form, key)) << key;
}

// The target-OS table: options shown and cleared, installer names offered and chosen.
TEST_F(ProjectFormTest, TargetChoiceAppliesItsRowOfTheTable) {
    struct Case {
        const char* os;
        const char* installer;
        // The one installer name that stays disabled for this target; the other three stay
        // enabled.
        const char* disabledInstaller;
        // True for the DOS row, whose options form the other family from the Windows and OS/2
        // ones.
        bool dos;
    };
    for (const Case& c :
         {Case{"DOS", "Install.exe", "Setup32.exe", true}, Case{"W16", "Setup.exe", "Setup32.exe", false},
          Case{"W32", "Setup.exe", "Setup16.exe", false}, Case{"OS2", "Install.exe", "Setup16.exe", false}}) {
        SCOPED_TRACE(c.os);
        ProjectForm form(workspace(), ProjectAction::New);
        // Options of the other family are ticked first: the choice clears them.
        form.onTargetOs(c.dos ? "W32" : "DOS");
        for (const char* key : {"enhanced", "uninstall", "patcher", "rebuilder", "unzipper", "dirpurge", "autoexec"})
            if (shown(form, key)) form.set(key, "on");
        // Config.sys is ticked only while the form is on DOS, which is when the real choice is a
        // non-DOS one.
        form.onConfigSys(!c.dos);
        // onTargetOs reports whether the choice took effect; on a New form it asks nothing.
        ASSERT_TRUE(form.onTargetOs(c.os));
        // PINSTALLER holds the OS code itself, for example "OS2" after choosing OS2.
        EXPECT_EQ(form.fieldValue(prj::PINSTALLER), c.os);
        EXPECT_EQ(form.fieldValue(prj::DESTINSTNAME), c.installer);
        for (const char* key : {"dirpurge", "patcher", "rebuilder", "unzipper", "configsys", "autoexec"}) {
            EXPECT_EQ(shown(form, key), c.dos) << key;
            EXPECT_FALSE(form.isOn(key)) << key;
        }
        for (const char* key : {"enhanced", "uninstall"}) {
            EXPECT_EQ(shown(form, key), !c.dos) << key;
            EXPECT_FALSE(form.isOn(key)) << key;
        }
        EXPECT_EQ(shown(form, "shellgroup"), !c.dos);
        EXPECT_FALSE(shown(form, "uninstalltext"));  // only while Uninstall is ticked
        EXPECT_FALSE(shown(form, "files"));          // only while Modify Config.sys is ticked
        for (const char* name : {"Install.exe", "Setup16.exe", "Setup.exe", "Setup32.exe"})
            EXPECT_EQ(enabled(form, name), std::string_view(name) != c.disabledInstaller) << name;
    }
}

TEST_F(ProjectFormTest, CheckBoxesShowTheirEntriesAndConfigSysStartsAtThirty) {
    ProjectForm form(workspace(), ProjectAction::New);
    form.onTargetOs("W32");
    form.onUninstall(true);
    EXPECT_TRUE(shown(form, "uninstalltext"));
    form.onUninstall(false);
    EXPECT_FALSE(shown(form, "uninstalltext"));

    form.onTargetOs("DOS");
    // A DOS choice leaves the files count at 0 until Config.sys is ticked.
    EXPECT_EQ(form.fieldValue(prj::NUMCONFILES), "0");
    form.onConfigSys(true);
    EXPECT_TRUE(shown(form, "files"));
    // Ticking turns the 0 into 30 and shows the entry.
    EXPECT_EQ(form.fieldValue(prj::NUMCONFILES), "30");
    // A typed value survives unticking and ticking again, as the later check shows.
    form.set("files", "45");
    form.onConfigSys(false);
    EXPECT_FALSE(shown(form, "files"));
    form.onConfigSys(true);
    EXPECT_EQ(form.fieldValue(prj::NUMCONFILES), "45");  // only a 0 becomes 30
    form.set("enhanced", "on");                          // hidden for DOS, but stores as a flag all the same
    EXPECT_EQ(form.fieldValue(prj::PLUSVER), "1");
}

TEST_F(ProjectFormTest, SavingNewProjectMakesItCurrent) {
    // A stale INSTALL.ISC is left in home so the save can be seen to delete it.
    test_support::writeFile(home() / "INSTALL.ISC", "old");
    ProjectForm form(workspace(), ProjectAction::New);
    form.set("name", "ALPHA");
    form.onTargetOs("DOS");
    form.set("patcher", "on");
    form.onConfigSys(true);
    // Set straight on the current project, so the save can be seen to reset it to 0 for the new
    // project.
    workspace().project().DiskSpaceKb = 12;
    ASSERT_EQ(form.ok(), ui::Dialog::Reaction::Close);
    EXPECT_FALSE(fs::exists(home() / "INSTALL.ISC"));
    const CurrentProject& current = workspace().project();
    EXPECT_EQ(current.name, "ALPHA");
    EXPECT_EQ(current.targetOs, "DOS");
    EXPECT_EQ(current.installerName, "Install.exe");
    EXPECT_EQ(current.patch, 1);
    EXPECT_EQ(current.configSys, "1");
    // 30 comes from ticking Config.sys above; the DOS target chose Install.exe as installer name.
    EXPECT_EQ(current.filesValue, 30);
    EXPECT_EQ(current.DiskSpaceKb, 0);
}

TEST_F(ProjectFormTest, DuplicateOrUnusableNameKeepsTheFormOpen) {
    create("ALPHA", "W32");
    struct Case {
        const char* name;
        const char* message;
    };
    // "alpha" differs from the saved ALPHA only in case and still counts as a duplicate key, while
    // an empty name, a path and a name with a space are refused with a message beginning "A
    // project name is".
    for (const Case& c :
         {Case{"alpha", "Adding this record creates a duplicate entry for the key:prj:uniqprj"},
          Case{"", "A project name is"}, Case{"..\\X", "A project name is"}, Case{"A B", "A project name is"}}) {
        SCOPED_TRACE(c.name);
        ProjectForm form(workspace(), ProjectAction::New);
        form.set("name", c.name);
        EXPECT_EQ(form.ok(), ui::Dialog::Reaction::Stay);
        EXPECT_FALSE(form.saved());
        EXPECT_NE(transcript().find(c.message), std::string::npos);
    }
    // Counting needs the projects file open; only the first ALPHA record may be in it.
    store::FileUse use(workspace().projects());
    std::int64_t count = 0;
    workspace().projects().count(count);
    EXPECT_EQ(count, 1);
}

TEST_F(ProjectFormTest, UnknownLanguageOpensTheListAndOkChecksOnceMore) {
    ProjectForm form(workspace(), ProjectAction::New);
    form.set("name", "ALPHA");
    // Leaving the field with an unknown code opens the language list; these replies type G into
    // its locator and pick GER.
    answers("set locator=G\npress select\n");
    form.set("language", "XYZ");  // leaving the field looks the code up
    EXPECT_EQ(form.fieldValue(prj::TLANG), "GER");

    // Closing the list this time picks nothing.
    answers("press close\n");
    form.set("language", "QQQ");
    EXPECT_EQ(form.fieldValue(prj::TLANG), "QQQ");  // a cancel keeps the typed code
    // ok checks the code again, finds QQQ absent from the languages and keeps the form open with a
    // field error.
    EXPECT_EQ(form.ok(), ui::Dialog::Reaction::Stay);
    EXPECT_TRUE(said("The value for prj:Tlang must be found in the TGTLANGS file."));
    EXPECT_NE(transcript().find("\"caption\":\"Field Contents Error\""), std::string::npos);
    // A lowercase code for an existing language passes the check in ok.
    form.typeLanguage("ger");
    EXPECT_EQ(form.ok(), ui::Dialog::Reaction::Close);
}

class ReconfigureTest : public ProjectFormTest {
protected:
    // Reads ALPHA, a W32 project with uninstall and enhanced support, into the buffer.
    void SetUp() override {
        ProjectFormTest::SetUp();
        ProjectForm form(workspace(), ProjectAction::New);
        form.set("name", "ALPHA");
        form.onTargetOs("W32");
        form.onUninstall(true);
        form.set("enhanced", "on");
        // Setup32.exe is picked over the W32 default so that a Reconfigure form can be seen to
        // keep it.
        form.set("Setup32.exe", "on");
        ASSERT_EQ(form.ok(), ui::Dialog::Reaction::Close);
        // The projects file stays open for the whole test so its record buffer can be read and
        // used by the forms.
        use_ = std::make_unique<store::FileUse>(workspace().projects());
        read();
    }
    // The use ends before the workspace that holds the file does.
    void TearDown() override {
        use_.reset();
        ProjectFormTest::TearDown();
    }
    void read() {
        // The buffer is cleared, given the key name, then fetched through the unique key, which
        // fills the remaining fields.
        workspace().projects().clear();
        workspace().projects().record().setText(prj::PRJNAME, "ALPHA");
        ASSERT_EQ(workspace().projects().get(prj::UNIQPRJ), store::Error::None);
    }
    std::unique_ptr<store::FileUse> use_;
};

TEST_F(ReconfigureTest, OpensWithTheRecordsOptionsAndAFixedName) {
    ProjectForm form(workspace(), ProjectAction::Reconfigure);
    EXPECT_EQ(form.title(), "Project will be Changed");
    // The name is the record's key, so a Reconfigure form shows it but does not let it change.
    EXPECT_FALSE(enabled(form, "name"));
    EXPECT_TRUE(shown(form, "uninstalltext"));
    EXPECT_TRUE(form.isOn("enhanced"));
    EXPECT_EQ(form.fieldValue(prj::DESTINSTNAME), "Setup32.exe");  // shown, not reset
    // patcher belongs to DOS and stays hidden for this W32 record.
    EXPECT_FALSE(shown(form, "patcher"));
}

TEST_F(ReconfigureTest, SwitchingToDosAsksResetAndNoChangesNothing) {
    ProjectForm form(workspace(), ProjectAction::Reconfigure);
    // A target change on an existing project asks to reset its options first; a No leaves every
    // option, the installer name and the changed flag as they were.
    answers("No\n");
    EXPECT_FALSE(form.onTargetOs("DOS"));
    EXPECT_NE(transcript().find("\"caption\":\"Reset?\""), std::string::npos);
    EXPECT_EQ(form.fieldValue(prj::PINSTALLER), "W32");
    EXPECT_TRUE(form.isOn("enhanced"));
    EXPECT_TRUE(form.isOn("uninstall"));
    EXPECT_EQ(form.fieldValue(prj::DESTINSTNAME), "Setup32.exe");
    EXPECT_TRUE(shown(form, "enhanced"));
    EXPECT_FALSE(form.changed());

    answers("Yes\n");
    // After a Yes the form applies the DOS row just as a New form does, and ok writes the new
    // target into the current project.
    EXPECT_TRUE(form.onTargetOs("DOS"));
    EXPECT_EQ(form.fieldValue(prj::PINSTALLER), "DOS");
    EXPECT_EQ(form.fieldValue(prj::DESTINSTNAME), "Install.exe");
    EXPECT_FALSE(form.isOn("enhanced"));
    EXPECT_FALSE(form.isOn("uninstall"));
    EXPECT_TRUE(shown(form, "patcher"));
    ASSERT_EQ(form.ok(), ui::Dialog::Reaction::Close);
    EXPECT_EQ(workspace().project().targetOs, "DOS");
    EXPECT_EQ(workspace().project().uninstall, 0);
}

TEST_F(ReconfigureTest, DeleteFormDisablesEveryFieldAndRemovesTheProjectsFiles) {
    // The project's three files are created so the deletion can be seen to remove them.
    for (const char* ext : {".SRC", ".DSK", ".TGT"})
        test_support::writeFile(home() / (std::string("ALPHA") + ext), "x");
    ProjectForm form(workspace(), ProjectAction::Delete);
    EXPECT_EQ(form.title(), "Project will be Deleted");
    // Every item is disabled, yet ones the record turns on such as enhanced stay visible for
    // review.
    for (const char* key : {"name", "W32", "language", "Setup.exe", "enhanced", "uninstalltext"})
        EXPECT_FALSE(enabled(form, key)) << key;
    EXPECT_TRUE(shown(form, "enhanced"));
    ASSERT_EQ(form.ok(), ui::Dialog::Reaction::Close);
    for (const char* ext : {".SRC", ".DSK", ".TGT"}) EXPECT_FALSE(fs::exists(home() / (std::string("ALPHA") + ext)));
    // After the delete no project is current.
    EXPECT_FALSE(workspace().project().selected());
    EXPECT_NE(transcript().find("\"caption\":\"Delete Project\""), std::string::npos);
    EXPECT_TRUE(said("Operation Completed"));
}

TEST(ProjectFileCopy, ReportsTheCopysResultCodes) {
    const test_support::TemporaryFolder folder("vorn-copy");
    const fs::path dir = folder.path();
    std::string bytes(100000, '\0');
    // i * 7 cast to char cycles through all byte values, zero among them, so the copy must keep
    // binary content across its whole length.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    test_support::writeFile(dir / "from", bytes);
    test_support::writeFile(dir / "stale", "old");
    // The destination is a symbolic link to another file.
    fs::create_symlink(dir / "stale", dir / "to");

    // 0 is success: the link is replaced by a regular file holding the bytes, and the file it
    // pointed at keeps "old".
    EXPECT_EQ(copyProjectFile(dir / "from", dir / "to"), 0);
    EXPECT_EQ(test_support::readFile(dir / "to"), bytes);
    EXPECT_FALSE(fs::is_symlink(dir / "to"));
    EXPECT_EQ(test_support::readFile(dir / "stale"), "old");  // the link's target untouched
    // 1 when the source is missing, 2 when the destination's folder does not exist.
    EXPECT_EQ(copyProjectFile(dir / "missing", dir / "to2"), 1);
    EXPECT_EQ(copyProjectFile(dir / "from", dir / "no" / "such" / "dir"), 2);
}

}  // namespace
}  // namespace vorn::authoring::testing
