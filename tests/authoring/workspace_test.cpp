/*
 * Tests the Workspace and BrowseList. Building a workspace deletes the generated scripts, and the
 * current project is filled from a project record and cleared to blanks. LanguagePicker is a small
 * BrowseList over language records that locates rows by typed letters and picks one through the
 * host.
 */
#include "authoring_fixture.h"

#include "authoring/records/browse_list.h"
#include "authoring/records/record_saving.h"
#include "store/opening.h"
#include "store/project_layouts.h"

namespace vorn::authoring::testing {
namespace {

namespace prj = store::prj;
namespace tgt = store::tgt;

TEST_F(AuthoringTest, StartUpRemovesBothScriptsAndNoProjectIsSelected) {
    test_support::writeFile(home() / "INSTALL.ISC", "old");
    test_support::writeFile(home() / "DISKBLDR.ISC", "old");
    // Building a second workspace on the same home deletes both generated scripts.
    Workspace again(home());
    EXPECT_FALSE(fs::exists(home() / "INSTALL.ISC"));
    EXPECT_FALSE(fs::exists(home() / "DISKBLDR.ISC"));
    EXPECT_FALSE(again.project().selected());
    EXPECT_FALSE(again.diskBuilderPresent());
    EXPECT_EQ(again.project().masterDrive, "A");
    // With no project chosen, the fields hold their start values, unlike the blanks that
    // clearProject leaves.
    EXPECT_EQ(again.project().configSys, "'N\\A'");
}

TEST_F(AuthoringTest, CurrentProjectIsFilledFromTheRecordAndClearedToBlank) {
    store::FileUse use(workspace().projects());
    store::Record& project = workspace().projects().record();
    project.clear();
    project.setText(prj::PRJNAME, "ALPHA");
    project.setText(prj::PINSTALLER, "W32");
    project.setNumber(prj::CONFILES, 1);
    // The value is set first to show that makeCurrent resets it to 0.
    workspace().project().DiskSpaceKb = 77;
    workspace().makeCurrent(project);
    const CurrentProject& current = workspace().project();
    EXPECT_TRUE(current.selected());
    EXPECT_EQ(current.sourceFileName, workspace().homeDos() + "\\ALPHA.SRC");
    // The CONFILES number 1 becomes the text "1".
    EXPECT_EQ(current.configSys, "1");
    EXPECT_EQ(current.DiskSpaceKb, 0);
    // The diskette file is named after the project.
    EXPECT_EQ(workspace().diskettes().path(), home() / "ALPHA.DSK");

    workspace().clearProject();
    EXPECT_FALSE(workspace().project().selected());
    EXPECT_EQ(workspace().project().masterDrive, "");
    EXPECT_EQ(workspace().project().installerName, "");
    EXPECT_FALSE(workspace().requireProject());
    EXPECT_NE(transcript().find("You Must Initialize or Select a Project First"), std::string::npos);
}

class LanguagePicker : public BrowseList {
public:
    explicit LanguagePicker(store::KeyedFile& file)
        : BrowseList("languages", "Languages", file, tgt::TLUNIQ, {{"Language", tgt::TLANG}}, tgt::TLANG, true) {
        // A record button acts on the highlighted row, so it is enabled only while the list has
        // one.
        addRecordButton(ui::defaultButtonItem("select", "&Select"));
        add(ui::cancelButtonItem("cancel", "&Cancel"));
        refresh();
    }

protected:
    Reaction onPress(const DialogItem& button) override {
        // Select picks the highlighted record into the file's record; other buttons fall back to
        // the default handling.
        if (button.key == "select") return pick();
        return FormModel::onPress(button);
    }
};

TEST_F(AuthoringTest, BrowseListLocatesByTypedLettersAndPicksThroughTheHost) {
    store::KeyedFile& languages = workspace().languages();
    store::FileUse use(languages);
    for (const char* code : {"ENG", "GER", "FRE", "GRE"}) {
        languages.clear();
        languages.record().setText(tgt::TLANG, code);
        ASSERT_EQ(addRecord(languages), SaveOutcome::Saved);
    }
    languages.clear();
    languages.record().setText(tgt::TLANG, "ger");
    EXPECT_EQ(addRecord(languages), SaveOutcome::Stay);  // the unique key ignores case

    LanguagePicker list(languages);
    ASSERT_EQ(list.rowCount(), 4u);
    EXPECT_EQ(list.row(0)[0], "ENG");
    // The rows are ENG, FRE, GER and GRE. "g" finds GER at 2, "gr" finds GRE at 3, and after a
    // backspace "ge" finds GER again.
    list.typeLetter('g');
    EXPECT_EQ(list.highlighted(), 2u);  // GER
    list.typeLetter('r');
    EXPECT_EQ(list.highlighted(), 3u);  // GRE
    list.backspace();
    list.typeLetter('e');
    EXPECT_EQ(list.highlighted(), 2u);

    // Typing "fr" in the locator highlights FRE, and Select loads it into the record.
    answers("set locator=fr\npress select\n");
    ui::host().run(list);
    ASSERT_TRUE(list.picked());
    EXPECT_EQ(languages.record().text(tgt::TLANG), "FRE");
}

TEST_F(AuthoringTest, RecordButtonsAreDisabledWhileTheListIsEmpty) {
    store::FileUse use(workspace().languages());
    LanguagePicker list(workspace().languages());
    EXPECT_EQ(list.rowCount(), 0u);
    // An empty list has no highlighted row.
    EXPECT_FALSE(list.highlighted());
    bool selectEnabled = true;
    for (const DialogItem& item : list.items())
        if (item.key == "select") selectEnabled = item.enabled;
    EXPECT_FALSE(selectEnabled);
}

}  // namespace
}  // namespace vorn::authoring::testing
