/*
 * Tests the language list and form. They cover deriving a language code from a chosen file, adding
 * through the file chooser, refusing changes and duplicates, and refusing to delete a language a
 * project still uses. Dialogs take their replies from queued answers, and the checks read the
 * transcript.
 */
#include "authoring_fixture.h"

#include "authoring/projects/languages.h"
#include "authoring/projects/project_form.h"
#include "authoring/projects/projects.h"
#include "store/opening.h"

namespace vorn::authoring::testing {
namespace {

TEST(LanguageCode, IsTakenFromTheChosenFilesExtension) {
    struct Case {
        const char* path;
        const char* code;
    };
    // The code is what follows the first dot of the file name, with dots in directories ignored,
    // cut to three characters and upper-cased. So kvid.gerx gives GER, KVID.D.X gives D.X, and a
    // name with no dot gives an empty code.
    for (const Case& c : {Case{"kvid.ger", "GER"}, Case{"C:\\KIT\\KVID.FRE", "FRE"},
                          Case{"C:\\KIT.V2\\kvid.ita", "ITA"}, Case{"/home/kit.d/KVID.eng", "ENG"}, Case{"KVID.E", "E"},
                          Case{"kvid.gerx", "GER"}, Case{"KVID.D.X", "D.X"}, Case{"KVID", ""}})
        EXPECT_EQ(languageCodeOf(c.path), c.code) << c.path;
}

class LanguagesTest : public AuthoringTest {
protected:
    // A key that is not present counts as disabled.
    bool buttonEnabled(const LanguageList& list, std::string_view key) {
        for (const DialogItem& item : list.items())
            if (item.key == key) return item.enabled;
        return false;
    }
};

TEST_F(LanguagesTest, ChoosingKvidGerFillsTheCodeAndCancelClosesWithoutSaving) {
    {
        LanguageList list(workspace());
        // Pressing ... opens the chooser, the file line names the chosen path, and ok confirms it.
        answers("press ...\nfile " + (home() / "kvid.ger").string() + "\npress ok\n");
        list.onAdd();
        ASSERT_EQ(list.rowCount(), 1u);
        EXPECT_EQ(list.rowText(0), "GER");
        EXPECT_NE(transcript().find("\"title\":\"Select Language To Add\""), std::string::npos);
        EXPECT_NE(transcript().find("Language Files|KVID.*"), std::string::npos);
    }
    LanguageForm form(workspace());
    form.set("language", "FRE");
    answers("cancel\n");
    EXPECT_EQ(form.choose(), ui::Dialog::Reaction::Close);
    EXPECT_EQ(form.value("language"), "");
    EXPECT_FALSE(languageExists(workspace(), "FRE"));
    // The working directory is expected back at home() once the chooser has run.
    EXPECT_EQ(fs::current_path(), home());
}

TEST_F(LanguagesTest, ChangeIsAnInvalidRequestAndSelectOnlyPicks) {
    ASSERT_TRUE(addLanguage(workspace(), "ENG"));
    LanguageList list(workspace());
    EXPECT_EQ(list.title(), "VORN2 Language Support");
    EXPECT_FALSE(buttonEnabled(list, "select"));
    list.onChange();
    EXPECT_NE(transcript().find("\"caption\":\"Invalid Request\""), std::string::npos);
    EXPECT_NE(transcript().find(std::string(kChangesNotAllowed)), std::string::npos);
    answers("press ...\nfile kvid.ger\npress ok\n");
    list.onAdd();
    EXPECT_FALSE(buttonEnabled(list, "select"));  // still not a picker after a refresh
    EXPECT_TRUE(buttonEnabled(LanguageList(workspace(), true), "select"));
    // The duplicate check ignores case, so eng clashes with ENG.
    EXPECT_FALSE(addLanguage(workspace(), "eng"));
    EXPECT_NE(transcript().find("duplicate entry for the key:TGT:Tluniq"), std::string::npos);
}

TEST_F(LanguagesTest, LanguageInUseCannotBeDeletedUntilTheProjectMovesOff) {
    ASSERT_TRUE(addLanguage(workspace(), "ENG"));
    ASSERT_TRUE(addLanguage(workspace(), "GER"));
    {
        ProjectForm form(workspace(), ProjectAction::New);
        form.set("name", "ALPHA");
        form.typeLanguage("GER");
        ASSERT_EQ(form.ok(), ui::Dialog::Reaction::Close);
    }
    LanguageList list(workspace());
    // Typing G moves the highlight to GER, the row the delete then targets.
    list.typeLetter('G');
    list.onDelete();
    EXPECT_TRUE(languageExists(workspace(), "GER"));
    EXPECT_NE(transcript().find("This record is referenced from the file prjconf."), std::string::npos);

    {
        store::FileUse use(workspace().projects());
        // Reconfigure works on the project record that findProject positioned while the file is in
        // use.
        ASSERT_TRUE(findProject(workspace(), "ALPHA"));
        ProjectForm form(workspace(), ProjectAction::Reconfigure);
        form.typeLanguage("ENG");
        ASSERT_EQ(form.ok(), ui::Dialog::Reaction::Close);
    }
    LanguageList again(workspace());
    again.typeLetter('G');
    again.onDelete();
    EXPECT_FALSE(languageExists(workspace(), "GER"));
    EXPECT_EQ(again.rowCount(), 1u);
}

}  // namespace
}  // namespace vorn::authoring::testing
