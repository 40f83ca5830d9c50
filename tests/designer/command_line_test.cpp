// The batch command line of the designer program.
#include "designer/project_file.h"
#include "designer/project_json.h"
#include "sample_project.h"

#include "support/files.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#ifdef CORVIN_PROGRAM

namespace vorn::designer {
namespace {

namespace fs = std::filesystem;

// Runs the designer program as a shell command inside a fresh temporary folder, so every file it
// reads or writes is a plain name relative to `dir`.
class CommandLine : public ::testing::Test {
protected:
    // Rewrites the `answers` file on every call, so answers never carry over from one run. It
    // points VORN_ANSWERS at that file, redirects stdout and stderr into `out` and `err`, and
    // returns the exit code taken from the `system` status.
    int corvin(const std::string& args, const std::string& answers = "") {
        test_support::writeFile(dir / "answers", answers);
        const std::string line = "cd '" + dir.string() +
                                 "' && VORN_UI=script VORN_ANSWERS=answers " CORVIN_PROGRAM " " + args + " >out 2>err";
        return WEXITSTATUS(std::system(line.c_str()));
    }
    std::string read(const std::string& name) { return test_support::readFile(dir / name); }

    test_support::TemporaryFolder folder{"corvin-cli"};
    // Members are initialised in declaration order, so `folder` already exists when its path is
    // read here.
    const fs::path dir = folder.path();
};

// A new project is checked for its defaults: kind 0, the code editor, and a first form named
// MainForm. Then a rich project goes through dump to JSON and load back, and the result must match
// the source byte for byte.
TEST_F(CommandLine, NewDumpLoadRoundTrip) {
    ASSERT_EQ(corvin("new a.Corvin --name Hello --kind application"), 0) << read("err");
    auto project = loadProject(read("a.Corvin"));
    ASSERT_TRUE(project) << project.error;
    EXPECT_EQ(project.value->setting.name, "Hello");
    EXPECT_EQ(project.value->setting.kind, 0);
    EXPECT_EQ(project.value->setting.codeEditor, "Notepad.exe");
    EXPECT_EQ(project.value->forms.items[0]->name(), "MainForm");

    std::string error;
    ASSERT_TRUE(writeDesignerFile(dir / "rich.Corvin", saveProject(*sample::richProject()), error));
    ASSERT_EQ(corvin("dump rich.Corvin"), 0) << read("err");
    // `dump` prints the JSON on stdout, so the `out` file is copied into the input for `load`.
    test_support::writeFile(dir / "rich.json", read("out"));
    ASSERT_EQ(corvin("load rich.json -o back.Corvin"), 0) << read("err");
    EXPECT_EQ(read("back.Corvin"), read("rich.Corvin"));
}

// A damaged archive and a JSON whose `setting` is a number both make the program exit with 1. A
// failed `load` must not leave a partial output file behind.
TEST_F(CommandLine, RefusesDamagedFilesWithAMessage) {
    test_support::writeFile(dir / "bad.Corvin", "not a project");
    EXPECT_EQ(corvin("dump bad.Corvin"), 1);
    EXPECT_NE(read("err").find("Unexpected file format."), std::string::npos) << read("err");
    test_support::writeFile(dir / "bad.json", "{\"setting\": 5}");
    EXPECT_EQ(corvin("load bad.json -o x.Corvin"), 1);
    EXPECT_FALSE(fs::exists(dir / "x.Corvin"));
}

TEST_F(CommandLine, DictionaryAndTableTexts) {
    std::string error;
    ASSERT_TRUE(writeDesignerFile(dir / "rich.Corvin", saveProject(*sample::richProject()), error));
    ASSERT_EQ(corvin("dict export rich.Corvin names.dic"), 0) << read("err");
    // The 19 characters are the header word, a space, "Dictionary:" and a space.
    EXPECT_EQ(read("names.dic").substr(0, 19), "Corvin Dictionary: ");
    // Both fields exist already: one question each, answered Yes then No.
    ASSERT_EQ(corvin("dict import rich.Corvin names.dic", "Yes\nNo\n"), 0) << read("err");
    ASSERT_EQ(corvin("table export rich.Corvin Orders orders.tab"), 0) << read("err");
    // Appends one more field record in the table text form: name, empty description, data type and
    // key, each ended by CR LF. "Zip" is not in the dictionary, so importing it asks one question,
    // and Yes adds it to the table and the dictionary. That takes the dictionary from 2 fields to
    // 3.
    std::ofstream(dir / "orders.tab", std::ios::app) << "Zip\r\n\r\nA - Any Character\r\nN - No Key\r\n";
    ASSERT_EQ(corvin("table import rich.Corvin Orders orders.tab", "Yes\n"), 0) << read("err");
    auto project = loadProject(read("rich.Corvin"));
    ASSERT_TRUE(project) << project.error;
    EXPECT_EQ(project.value->tables.items[1]->fields.size(), 5u);
    EXPECT_EQ(project.value->dictionary()->fields.size(), 3u);
    // An export naming a table the project lacks fails with exit code 1.
    EXPECT_EQ(corvin("table export rich.Corvin Nowhere x.tab"), 1);
}

TEST_F(CommandLine, GenerateWritesTheFiles) {
    std::string error;
    auto project = sample::richProject(1);
    // The code path uses a Windows separator and is relative to the folder the program runs in.
    // The `gen` folder is created beforehand.
    project->setting.codePath = "gen\\";
    fs::create_directories(dir / "gen");
    ASSERT_TRUE(writeDesignerFile(dir / "rich.Corvin", saveProject(*project), error));
    ASSERT_EQ(corvin("generate rich.Corvin"), 0) << read("err");
    EXPECT_EQ(read("out"), "Source code generated!\n");
    EXPECT_TRUE(fs::exists(dir / "gen" / "DemoApp.Java"));
    EXPECT_TRUE(fs::exists(dir / "gen" / "DemoApp.html"));
}

}  // namespace
}  // namespace vorn::designer

#endif
