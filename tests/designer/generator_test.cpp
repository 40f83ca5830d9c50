/*
 * Exercises the Java code generator at each level: single event lines, event trees rendered to
 * text, control definitions, menus, the HTML page, whole files compared with stored expected text,
 * and output written to disk. Every case starts from `sample::richProject(kind)`. Kind 0 is
 * compared with the application file and kind 1 with the applet file. The `GeneratedFiles` fixture
 * puts real image files on disk so that the copying into `images` can be checked by content.
 */
#include "designer/generation.h"
#include "designer/java_generator.h"
#include "sample_project.h"

#include "support/files.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vorn::designer {
namespace {

namespace fs = std::filesystem;

using test_support::readFile;

// One translation case: the source line, whether the project is built as an applet, and the exact
// text expected back.
struct LineCase {
    const char* line;
    bool applet;
    const char* expected;
};

TEST(JavaGenerator, TranslatesEventLines) {
    auto project = sample::richProject();
    // A `~Name` reference becomes a qualified path: a form's control gets its form, a table field
    // gets `Table_Field`, and an unknown name is kept under DemoApp. Only the last comparison
    // operator is turned into `COMPARE(left,right) op 0`, as `a<=b!=c` shows. Sound statements
    // produce only the indent outside applets.
    const std::vector<LineCase> cases = {
        {"", false, "\t"},
        {"EXIT();", false, "\tCVFunctions.EXIT();"},
        {"if(~Field1.Value==~Nowhere.Value)", false,
         "\tif(CVFunctions.COMPARE(DemoApp.MainForm.Field1.Value,DemoApp.Nowhere.Value)==0)"},
        {"else if(ABS(~SField1.Value)> 5)", false,
         "\telse if(CVFunctions.COMPARE(CVFunctions.ABS(DemoApp.Second.SField1.Value),5)> 0)"},
        {"if(a<=b!=c)", false, "\tif(CVFunctions.COMPARE(a<=b,c)!=0)"},
        {"else", false, "\telse"},
        {"SELECTINDEX(~Customers,~Name);", false,
         "\tCVFunctions.SELECTINDEX(DemoApp.Customers,DemoApp.Customers_Name);"},
        {"STARTSOUND(~C:\\snd\\ding.au);", false, "\t"},
        {"STARTSOUND(~C:\\snd\\ding.au);", true,
         "\tDemoApp.DemoAudio = DemoApp.MainForm.getAudioClip( DemoApp.DemoUrl, \"Audio/ding.au\" );\n\n"
         "\tCVFunctions.STARTSOUND(DemoApp.DemoAudio);"},
        {"STOPSOUND(~C:\\snd\\ding.au);", true,
         "\tif( DemoApp.DemoAudio != null )\n\t\tCVFunctions.STOPSOUND(DemoApp.DemoAudio);"},
        {"ADDRECORD(~Customers);", false,
         "\tDemoApp.Customers.SaveOldRecord();\n\tDemoApp.MainFormForm_UpdateTableFromLinks();\n"
         "\tCVFunctions.ADDRECORD(DemoApp.Customers);\n\tDemoApp.MainFormForm_UpdateTableToLinks();"},
        {"FIND(~Customers,~Field1.Value);", false,
         "\tDemoApp.MainFormForm_UpdateTableFromLinks();\n\tCVFunctions.FIND(DemoApp.Customers,DemoApp.MainForm.Field1."
         "Value);"
         "\n\tDemoApp.MainFormForm_UpdateTableToLinks();"},
        {"CLOSEFORM(~Second);", false, "\t\tpostEvent( new Event( (Object)this, CVEvent.CLOSE, (Object)this ) );\n"},
        {"OPENURL(~Field1.Value);", false, "\tCVFunctions.OPENURL(null, DemoApp.MainForm.Field1.Value);"},
        {"OPENURL(\"http://x\");", true, "\tCVFunctions.OPENURL(DemoApp.MainForm, \"http://x\");"},
        {"USERFUNCTION(\"doIt\");", false, "\tdoIt\");"},
    };
    // Every case is translated with the indent "\t", and that indent starts each expected line.
    for (const auto& c : cases) EXPECT_EQ(translateLine({*project, c.applet}, c.line, "\t"), c.expected) << c.line;
}

// A condition wraps its children in braces, even when it has none, like the `else`. A statement
// gets a semicolon. Nesting adds one tab, and every line ends in CR LF.
TEST(JavaGenerator, RendersConditionBlocksWithNesting) {
    auto event = sample::node("Click", CEventItem::Event);
    auto& condition = event->addFirstChild(sample::node("if(a==b)", CEventItem::Condition));
    sample::appendChild(condition, sample::node("EXIT()", CEventItem::Statement));
    sample::appendChild(*event, sample::node("else", CEventItem::Condition));
    sample::appendChild(*event, sample::node("HIDE(~X)", CEventItem::Statement));
    EXPECT_EQ(renderEventCode(*event), "if(a==b)\r\n{\r\n\tEXIT();\r\n}\r\nelse\r\n{\r\n}\r\nHIDE(~X);\r\n");
}

// Looks for each fragment anywhere in the generated application, so neither their order nor the
// surrounding text is checked.
TEST(JavaGenerator, ControlDefinitions) {
    auto project = sample::richProject(0);
    const std::string java = generateJava(*project).text;
    const std::vector<std::string> pieces = {
        // Multi-lined text: CR LF and tab escaped, a final \n appended.
        "\"a\\nb\\tc\\n\"",
        // Animation with an empty entry keeps the indexes and the full count.
        "\t\tImage Anim1ImageLoop[];\n\t\tAnim1ImageLoop = new Image[3];\n"
        "\t\tAnim1ImageLoop[0] = DemoApp.Anim1Image0;\n\t\tAnim1ImageLoop[2] = DemoApp.Anim1Image2;\n"
        "\t\tAnim1 = new CVAnimation(70, 200, 50, 50, true, true, true, 100, Anim1ImageLoop, "
        "3);\n\t\tCFBack.add(Anim1);\n",
        // A control whose events hold no code still gets its block.
        "\t\tif( ( evt.target ).equals( Radio1 ) )\n\t\t{\n\t\t}\n\n",
        "\t\tButton1 = new CVButton(120, 10, 80, 24, \"Button1 caption\", 1, null, true, false, true, new Color(192, "
        "192, 192) );\n",
        "\t\tList1.addItem(\"one\");\n\t\tList1.addItem(\"two\");\n",
        "\t\tText1 = new CVStatic(10, 90, 100, 20, \"Courier\", 12, true, false, false, \"Hello\"",
        "\t\tMainForm.Field1.SetValue(Customers.Field[0].Value);\n",
        "\t\tCustomers.Field[0].Value = MainForm.Field1.Value;\n",
        "\t\tmFile.addSeparator();\n",
    };
    for (const auto& piece : pieces) EXPECT_NE(java.find(piece), std::string::npos) << piece;
}

// Only an application with menus calls setMenuBar, and an applet has no MenuBar text at all. With
// the menus cleared, the menu comment is followed directly by setLayout.
TEST(JavaGenerator, MenusOnlyForApplicationsWithAMenu) {
    auto application = sample::richProject(0);
    EXPECT_NE(generateJava(*application).text.find("setMenuBar( mMainFormMenuBar );"), std::string::npos);
    auto applet = sample::richProject(1);
    EXPECT_EQ(generateJava(*applet).text.find("MenuBar"), std::string::npos);
    application->menus.items.clear();
    const std::string java = generateJava(*application).text;
    EXPECT_EQ(java.find("MenuBar"), std::string::npos);
    EXPECT_NE(java.find("\t\t// ** Create the Frame Menu\n\t\tsetLayout"), std::string::npos);
}

// The page takes its title and the applet's width and height from the applet project, and names
// DemoApp.class.
TEST(JavaGenerator, HtmlPage) {
    auto project = sample::richProject(1);
    EXPECT_EQ(generateHtml(*project),
              "<HTML>\n\n<HEAD>\n\n<TITLE>\nDemo\n</TITLE>\n\n</HEAD>\n\n<BODY>\n\n"
              "<APPLET CODE=DemoApp.class WIDTH=500 HEIGHT=400>\n</APPLET>\n\n</BODY>\n\n</HTML>\n");
}

// The expected files were checked by hand against the generation rules; any change to the
// generated text shows here.
TEST(JavaGenerator, MatchesExpectedFiles) {
    // VORN_TEST_DATA is a path given at build time that points at the stored test data.
    const fs::path expected = fs::path(VORN_TEST_DATA) / "designer" / "expected";
    for (int kind : {0, 1}) {
        const std::string name = kind ? "DemoApplet.java" : "DemoApplication.java";
        EXPECT_EQ(generateJava(*sample::richProject(kind)).text, readFile(expected / name)) << name;
    }
}

// Writes three small image files whose content is their own name, so a copy can be recognised by
// reading it.
class GeneratedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "pics");
        for (const char* pic : {"logo.gif", "a.gif", "c.gif"}) std::ofstream(dir / "pics" / pic) << pic;
    }

    // Points every graphic control at logo.gif and every animation at a.gif, an empty entry and
    // c.gif. The folder is given with a trailing Windows separator, matching how project paths are
    // stored.
    std::unique_ptr<CProject> project(int kind, const std::string& codePath) {
        auto p = sample::richProject(kind);
        p->setting.codePath = codePath;
        const std::string pics = (dir / "pics").string() + "\\";
        for (auto& form : p->forms.items)
            for (auto& c : form->controls) {
                if (auto* g = std::get_if<GraphicData>(&c->block)) g->imagePath = pics + "logo.gif";
                if (auto* a = std::get_if<AnimationData>(&c->block)) a->images = {pics + "a.gif", "", pics + "c.gif"};
            }
        return p;
    }

    test_support::TemporaryFolder folder{"corvin-gen"};
    const fs::path dir = folder.path();
};

TEST_F(GeneratedFiles, WritesCrLfFilesFoldersAndCopies) {
    auto p = project(1, (dir / "out").string() + "\\");
    fs::create_directories(dir / "out");
    generateProject(*p);
    const std::string java = readFile(dir / "out" / "DemoApp.Java");
    EXPECT_EQ(java, textFileBytes(generateJava(*p).text));
    // The first LF sits just after a CR, which shows the text was written with CR LF line ends.
    EXPECT_EQ(java.find("\n"), java.find("\r\n") + 1);
    EXPECT_EQ(readFile(dir / "out" / "DemoApp.html"), textFileBytes(generateHtml(*p)));
    EXPECT_EQ(readFile(dir / "out" / "images" / "logo.gif"), "logo.gif");
    EXPECT_TRUE(fs::exists(dir / "out" / "images" / "c.gif"));
    EXPECT_TRUE(fs::is_directory(dir / "out" / "audio"));
    // Both the lower-case `audio` folder and an `Audio` link are made. The applet code loads
    // sounds through "Audio/…", as the STARTSOUND case shows.
    EXPECT_TRUE(fs::is_symlink(dir / "out" / "Audio"));
}

// With an empty code path the output lands in the process's current directory, so the test moves
// there and moves back before checking. An application (kind 0) gets no HTML page.
TEST_F(GeneratedFiles, EmptyCodePathMeansTheCurrentDirectory) {
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    auto p = project(0, "");
    generateProject(*p);
    fs::current_path(before);
    EXPECT_TRUE(fs::exists(dir / "DemoApp.Java"));
    EXPECT_FALSE(fs::exists(dir / "DemoApp.html"));
    EXPECT_TRUE(fs::is_directory(dir / "images"));
    EXPECT_TRUE(fs::is_directory(dir / "audio"));
}

}  // namespace
}  // namespace vorn::designer
