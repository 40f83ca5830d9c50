#include "scripts/installer_script.h"

#include "support/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::scripts {
namespace {

using test_support::crlfLines;

std::string withSections(const std::vector<std::string>& body) {
    std::vector<std::string> lines{
        "; TIME: 10:00:00 DATE: 01/02/1997", "[Diskettes]", "1=Disk 1", "[Destinations]", "1=.", "2=SAMPLES"};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back("[VORN25]");
    return crlfLines(lines);
}

InstallerScript parse(const std::string& text) {
    ScriptError error;
    auto script = parseInstallerScript(text, error);
    EXPECT_TRUE(script) << error.message();
    return script.value_or(InstallerScript{});
}

ScriptError rejection(const std::string& text) {
    ScriptError error;
    EXPECT_FALSE(parseInstallerScript(text, error));
    return error;
}

TEST(InstallerScript, ProjectKeysIgnoreCaseAndBlanksAroundTheEquals) {
    // Two [Project] headers in different case feed the same fields. Keys and values lose the
    // blanks around them, and the unknown key is dropped without an error.
    auto script = parse(withSections({"[project]", "dIsKsPaCe=12", "[PROJECT]", "DefPath =  C:\\APP ", "PrjName=Demo",
                                      "DefShellTitle=Demo Group", "DoShell=Yes", "Unknown=ignored"}));
    EXPECT_EQ(script.diskSpace, 12);
    EXPECT_EQ(script.defPath, "C:\\APP");
    EXPECT_EQ(script.prjName, "Demo");
    EXPECT_EQ(script.defShellTitle, "Demo Group");
    EXPECT_EQ(script.doShell, "Yes");
}

TEST(InstallerScript, DiskSpaceReadsDigitsModulo65536) {
    struct Case {
        const char* line;
        std::uint16_t value;
    };
    // Digits are read up to the first non-digit: 12abc gives 12 and abc gives 0. 70000 wraps to
    // 70000 - 65536 = 4464.
    for (const auto& c : std::vector<Case>{{"DiskSpace=12abc", 12}, {"DiskSpace=abc", 0}, {"DiskSpace=70000", 4464}})
        EXPECT_EQ(parse(withSections({"[Project]", c.line})).diskSpace, c.value) << c.line;
}

TEST(InstallerScript, ARepeatedKeyOverwritesAndValuesAreHeldCutToTheirWidths) {
    auto script =
        parse(withSections({"[Project]", "PrjName=First", "PrjName=" + std::string(45, 'N'), "DoShell=Yessir"}));
    EXPECT_EQ(script.prjName, std::string(39, 'N'));
    EXPECT_EQ(script.doShell, "Yess");
}

TEST(InstallerScript, ComponentFieldsAreStripped) {
    // The blanks around each comma are dropped, and the trailing comma ends the sixth field.
    auto script = parse(withSections({"[Components]", "A.EXE , A.EX_ , Ask , NUL , 2 , 1 ,"}));
    ASSERT_EQ(script.components.size(), 1u);
    EXPECT_EQ(script.components[0], (InstallComponent{"A.EXE", "A.EX_", "Ask", "NUL", 2, 1}));
}

TEST(InstallerScript, ShellItemsTakeTheCommandToTheFirstCommaAndTheTitleToTheNext) {
    auto script = parse(
        withSections({"[Shell Items]", "VIEWER.EXE -r,Picture Viewer,", "A.EXE,Editor", "B.EXE,Title,rest,", "C.EXE"}));
    EXPECT_EQ(script.shellItems,
              (std::vector<ShellItem>{
                  {"VIEWER.EXE -r", "Picture Viewer"}, {"A.EXE", "Editor"}, {"B.EXE", "Title"}, {"C.EXE", ""}}));
}

TEST(InstallerScript, LinesAfterTheEndMarkerAreNotRead) {
    // The appended [Project] lines and the last line, which has no carriage return, come after
    // [VORN25], so they are neither applied nor rejected.
    auto script = parse(withSections({"[Project]", "PrjName=Before"}) + "[Project]\r\nPrjName=After\r\n" +
                        "garbage without carriage return");
    EXPECT_EQ(script.prjName, "Before");
}

TEST(InstallerScript, TheLaterOfTwoLinesWithOneNumberWins) {
    // The preamble already set disk 1, and the body adds a second entry for it. diskette(1)
    // returns the later entry, while both stay in the list.
    auto script = parse(withSections({"[Diskettes]", "1=Second label"}));
    ASSERT_TRUE(script.diskette(1));
    EXPECT_EQ(script.diskette(1)->text, "Second label");
    EXPECT_EQ(script.diskettes.size(), 2u) << "a repeated section appends";
}

TEST(InstallerScript, UnknownSectionsAreSkippedAndHeadersIgnoreCase) {
    auto script =
        parse(withSections({"[Extras]", "anything, at all", "no equals", "[COMPONENTS]", "X,X,Yes,NUL,1,1,"}));
    EXPECT_EQ(script.components.size(), 1u);
}

TEST(InstallerScript, RejectsUndefinedCasesNamingTheLine) {
    struct Case {
        std::string text;
        int line;
        const char* reasonPart;
    };
    std::vector<std::string> tooManyDisks{"[Diskettes]"};
    for (int i = 0; i < 33; ++i) tooManyDisks.push_back(std::to_string(i + 1) + "=D");
    std::vector<std::string> tooManyItems{"[Shell Items]"};
    for (int i = 0; i < 33; ++i) tooManyItems.push_back("X,Y,");
    for (const auto& c : std::vector<Case>{{crlfLines({"[Project]", "PrjName=x"}), 2, "end marker"},
                                           {withSections({"[Project]", "PrjName"}), 8, "no '='"},
                                           {withSections({"[Diskettes]", "2 Disk two"}), 8, "no '='"},
                                           {withSections({"[Destinations]", "3"}), 8, "no '='"},
                                           {withSections({"[Components]", "A,A,Yes,NUL,1,1"}), 8, "six"},
                                           {withSections({"[Components]", "A,A,Yes,NUL,7,1,"}), 8, "destination 7"},
                                           {withSections({"[Components]", "A,A,Yes,NUL,1,9,"}), 8, "disk 9"},
                                           {withSections(tooManyDisks), 39, "more than 32"},
                                           {withSections(tooManyItems), 40, "more than 32"}}) {
        ScriptError error = rejection(c.text);
        EXPECT_EQ(error.line, c.line) << error.message();
        EXPECT_NE(error.message().find(c.reasonPart), std::string::npos) << error.message();
    }
}

TEST(InstallerScript, TheComponentTableHolds320Lines) {
    std::vector<std::string> body{"[Components]"};
    for (int i = 0; i < 320; ++i) body.push_back("F,F,Yes,NUL,1,1,");
    std::string text = withSections(body);
    // Checks that the 320 lines fit within the read limit, so success here cannot come from
    // truncated text.
    ASSERT_LE(text.size(), kScriptReadLimit);
    EXPECT_EQ(parse(text).components.size(), 320u);
    body.push_back("F,F,Yes,NUL,1,1,");
    // One more line makes 321, and the reader must refuse it for the count.
    EXPECT_NE(rejection(withSections(body)).message().find("more than 320"), std::string::npos);
}

// The sample fills every field, including a long file name with its short DOS name and a shell
// item whose command takes an argument.
InstallerScript sample() {
    InstallerScript s;
    s.prjName = "Demo Application";
    s.defPath = "C:\\DEMO";
    s.diskSpace = 1234;
    s.defShellTitle = "Demo";
    s.doShell = "Yes";
    s.diskettes = {{1, "Program Disk 1"}, {2, "Program Disk 2"}};
    s.destinations = {{1, "."}, {2, "SAMPLES"}};
    s.components = {{"UNSETW32.EXE", "UNSETW32", "Yes", "NUL", 1, 1},
                    {"README.TXT", "README.TXT", "Yes", "NUL", 1, 1},
                    {"Long Name.dat", "LONGNA~1.DA_", "Ask", "NUL", 2, 2}};
    s.shellItems = {{"UNSETW32.EXE", "Remove Application"}, {"VIEWER.EXE -r", "Picture Viewer"}};
    return s;
}

TEST(InstallerScript, WriterProducesTheGeneratorsLayoutAndReadsBack) {
    // Sections come in a fixed order, and each component and shell item line ends with a comma.
    // Parsing the text gives back the sample exactly.
    std::string text = writeInstallerScript(sample(), {"12:34:56", "01/02/1997"});
    EXPECT_EQ(text, crlfLines({"; TIME: 12:34:56 DATE: 01/02/1997",
                               "[Project]",
                               "PrjName=Demo Application",
                               "DefPath=C:\\DEMO",
                               "DiskSpace=1234",
                               "DefShellTitle=Demo",
                               "DoShell=Yes",
                               "[Diskettes]",
                               "1=Program Disk 1",
                               "2=Program Disk 2",
                               "[Destinations]",
                               "1=.",
                               "2=SAMPLES",
                               "[Components]",
                               "UNSETW32.EXE,UNSETW32,Yes,NUL,1,1,",
                               "README.TXT,README.TXT,Yes,NUL,1,1,",
                               "Long Name.dat,LONGNA~1.DA_,Ask,NUL,2,2,",
                               "[Shell Items]",
                               "UNSETW32.EXE,Remove Application,",
                               "VIEWER.EXE -r,Picture Viewer,",
                               "[VORN25]"}));
    EXPECT_EQ(parse(text), sample());
}

TEST(InstallerScript, DosLayoutHasNoSectionsAndNamesEachDiskOnChange) {
    DosInstallerScript s;
    s.description = "Demo";
    s.defaultDirectory = "DEMO";
    s.installDrive = "C";
    s.diskSpace = 12;
    s.modifyAutoexec = true;
    s.directories = {"SAMPLES"};
    s.files = {{1, "Disk 1", "A.EXE", "A.EX_", "", "Yes"},
               {1, "Disk 1", "B.TXT", "B.TXT", "SAMPLES", "No"},
               {2, "Disk 2", "C.DAT", "C.DAT", "", "Pat"}};
    // The description is written as given, and defaultDirectory gains a leading backslash.
    // diskSpace 12 is written as 12000 and modifyAutoexec true as Yes. CURRENT_DISK and the disk's
    // label are written only when the disk number changes, so A.EXE and B.TXT share one. An empty
    // folder is written as two backslashes and SAMPLES as \SAMPLES\.
    EXPECT_EQ(writeDosInstallerScript(s), crlfLines({"PROD_INFO",    "Demo",         "\\DEMO",       "C",
                                                     "12000",        "Yes",          "N\\A",         "MAKE_TARGET_DIR",
                                                     "SAMPLES",      "END_DIRS",     "CURRENT_DISK", "Disk 1",
                                                     "INSTALL_FILE", "A.EXE",        "A.EX_",        "\\\\",
                                                     "Yes",          "INSTALL_FILE", "B.TXT",        "B.TXT",
                                                     "\\SAMPLES\\",  "No",           "CURRENT_DISK", "Disk 2",
                                                     "INSTALL_FILE", "C.DAT",        "C.DAT",        "\\\\",
                                                     "Pat"}));
    // With modifyAutoexec false the answer becomes No, and a configFiles of 30 takes the place of
    // the N\A line that follows it.
    s.modifyAutoexec = false;
    s.configFiles = 30;
    std::string text = writeDosInstallerScript(s);
    EXPECT_NE(text.find("\r\nNo\r\n30\r\nMAKE_TARGET_DIR"), std::string::npos);
}

}  // namespace
}  // namespace vorn::scripts
