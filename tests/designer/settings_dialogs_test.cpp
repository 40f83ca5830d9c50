/*
 * Tests the system-settings and Java-environment dialogs through their set and press methods
 * rather than a real window. The fixture installs a FakeUi as the global user interface and points
 * the start directory at a temporary folder. Each dialog reads and writes its settings list file
 * there, and storedList parses that file back. File choosers answer from a queue the test fills,
 * and message boxes are only counted. A final test covers drivePart on drive, UNC and driveless
 * paths.
 */
#include "designer/project_file.h"
#include "designer/settings_dialogs.h"
#include "platform/dospath.h"

#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>

namespace vorn::designer {
namespace {

namespace fs = std::filesystem;

// Answers file choosers from a queue and records message boxes.
class FakeUi : public ui::Ui {
public:
    // Answers for successive chooseFile calls; an empty optional stands for a cancelled chooser.
    std::deque<std::optional<std::string>> files;
    std::vector<std::string> messages;

    ui::Answer message(const ui::Message& m) override {
        messages.push_back(m.text);
        return ui::Answer::Ok;
    }
    std::optional<std::string> chooseFile(const ui::FileRequest&) override {
        // An exhausted queue also reads as cancelled.
        if (files.empty()) return std::nullopt;
        auto answer = files.front();
        files.pop_front();
        return answer;
    }
    void run(ui::Dialog&) override {}
    // No progress window; callers get a null pointer.
    std::unique_ptr<ui::Progress> progress(ui::ProgressRequest) override { return nullptr; }
};

class SettingsDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // The dialogs build their default tool paths from this DOS form of the temporary folder.
        start.path = platform::dos::toDos(dir);
        auto fake = std::make_unique<FakeUi>();
        // Kept as a raw pointer because setUi takes ownership of the fake.
        ui = fake.get();
        ui::setUi(std::move(fake));
    }

    std::vector<CSystemSetting> storedList() {
        auto bytes = readDesignerFile(dir / kSettingsFileName);
        return loadSettingsList(bytes.value).value;
    }

    test_support::TemporaryFolder folder{"corvin-settings"};
    const fs::path dir = folder.path();
    StartDirectory start;
    FakeUi* ui = nullptr;
};

TEST_F(SettingsDialogs, OpeningCreatesTheListWithDefault) {
    SystemSettingsDialog dialog(start);
    // Before open, the values are defaults derived from the start path; note the trailing space in
    // the browser command.
    EXPECT_EQ(dialog.values().name, "Untitled");
    EXPECT_EQ(dialog.values().browser, start.path + "\\Java\\Bin\\appletviewer.exe ");
    EXPECT_EQ(dialog.values().kind, 1);
    dialog.open();
    ASSERT_EQ(dialog.settings().size(), 1u);
    EXPECT_EQ(dialog.settings()[0].name, "Default");
    // Opening with no list file writes one that holds the single Default entry.
    EXPECT_EQ(storedList().size(), 1u);
}

TEST_F(SettingsDialogs, UnreadableListIsReportedAndLeftEmpty) {
    // Content that loadSettingsList cannot parse is reported with one message, and the dialog
    // keeps no entries.
    std::ofstream(dir / kSettingsFileName) << "garbage";
    SystemSettingsDialog dialog(start);
    dialog.open();
    EXPECT_TRUE(dialog.settings().empty());
    EXPECT_EQ(ui->messages.size(), 1u);
}

TEST_F(SettingsDialogs, ChoosingASettingKeepsNameCompilerAndFlags) {
    CSystemSetting jdk;
    jdk.name = "Jdk";
    jdk.codePath = "D:\\out\\";
    jdk.interpreter = "jre";
    jdk.compiler = "jikes";
    jdk.kind = 0;
    std::string error;
    ASSERT_TRUE(writeDesignerFile(dir / kSettingsFileName, saveSettingsList({jdk}), error));
    SystemSettingsDialog dialog(start);
    dialog.open();
    dialog.set("Project Name", "Mine");
    dialog.set("Compiler  Flags", "-g");
    // Picking Jdk copies its code path, interpreter and kind, while the name, compiler and flags
    // typed before stay as they were.
    dialog.set("System Setting Name", "Jdk");
    EXPECT_EQ(dialog.values().codePath, "D:\\out\\");
    EXPECT_EQ(dialog.values().interpreter, "jre");
    EXPECT_EQ(dialog.values().kind, 0);
    EXPECT_EQ(dialog.values().name, "Mine");
    EXPECT_EQ(dialog.values().compiler, start.path + "\\Java\\Bin\\Javac.exe ");
    EXPECT_EQ(dialog.values().compilerFlags, "-g");

    // OK on an existing name: the entry's compiler and flags stay.
    dialog.set("Generated Code Path", "E:\\new\\");
    EXPECT_EQ(dialog.press("OK"), ui::Dialog::Reaction::Close);
    auto list = storedList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].codePath, "E:\\new\\");
    EXPECT_EQ(list[0].compiler, "jikes");
    EXPECT_EQ(list[0].compilerFlags, "");
}

TEST_F(SettingsDialogs, OkWithANewNameAddsAnEntry) {
    SystemSettingsDialog dialog(start);
    dialog.open();
    dialog.set("System Setting Name", "Fresh");
    // The new entry is stored with an empty compiler, yet the project setting built from the
    // dialog keeps jikes.
    dialog.set("Compiler", "jikes");
    dialog.press("OK");
    auto list = storedList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].name, "Fresh");
    EXPECT_EQ(list[1].compiler, "");
    EXPECT_EQ(dialog.newProjectSetting().settingName, "Fresh");
    EXPECT_EQ(dialog.newProjectSetting().compiler, "jikes");
}

TEST_F(SettingsDialogs, SystemSettingCommandStoresDefaultsAsEmpty) {
    CSystemSetting project;
    project.name = "Demo";
    SystemSettingsDialog dialog(start);
    dialog.showSetting(project);
    EXPECT_EQ(dialog.values().codeEditor, "Notepad.exe");
    // storeInto writes values equal to their defaults as empty strings, and the browser matches
    // its default without regard to case, so only the changed editor survives.
    dialog.set("Browser", start.path + "\\JAVA\\BIN\\APPLETVIEWER.EXE ");  // differs in case only
    dialog.set("Code Editor", "vi");
    dialog.storeInto(project);
    EXPECT_EQ(project.browser, "");
    EXPECT_EQ(project.interpreter, "");
    EXPECT_EQ(project.compiler, "");
    EXPECT_EQ(project.codeEditor, "vi");
}

TEST_F(SettingsDialogs, BrowseChangesAFieldOnlyWhenConfirmed) {
    SystemSettingsDialog dialog(start);
    ui->files = {std::nullopt, std::string("C:\\JDK"), std::string("C:\\tools\\jre.exe")};
    // The first answer is a cancel, leaving the field empty; the folder answer then gains a
    // trailing backslash, while a chosen program file is kept as is.
    dialog.press("Browse Generated Code Path");
    EXPECT_EQ(dialog.values().codePath, "");
    dialog.press("Browse Generated Code Path");
    EXPECT_EQ(dialog.values().codePath, "C:\\JDK\\");
    dialog.press("Browse Run Time Virtual Machine");
    EXPECT_EQ(dialog.values().interpreter, "C:\\tools\\jre.exe");
}

TEST_F(SettingsDialogs, EnvironmentDialog) {
    EnvironmentDialog dialog({}, start);
    EXPECT_EQ(dialog.values().javaHome, start.java());
    dialog.set("HOMEDRIVE", "D:");
    dialog.set("HOMEPATH", "\\JDK");
    // The Java home is the home drive followed by the home path.
    EXPECT_EQ(dialog.values().javaHome, "D:\\JDK");
    ui->files = {std::string("E:\\lib"), std::string("\\\\server\\share\\jdk"), std::string("F:\\java\\")};
    // A chosen classpath folder is appended after a semicolon with a trailing backslash. A UNC
    // answer for HOMEDRIVE keeps only its server part, and a HOMEPATH answer drops its drive, so
    // the home becomes \\server\java\.
    dialog.press("Browse CLASSPATH");
    EXPECT_EQ(dialog.values().classPath, defaultEnvironment(start).classPath + ";E:\\lib\\");
    dialog.press("Browse HOMEDRIVE");
    EXPECT_EQ(dialog.values().homeDrive, "\\\\server");
    dialog.press("Browse HOMEPATH");
    EXPECT_EQ(dialog.values().homePath, "\\java\\");
    EXPECT_EQ(dialog.values().javaHome, "\\\\server\\java\\");
    EXPECT_EQ(dialog.press("OK"), ui::Dialog::Reaction::Close);
}

TEST(DrivePart, Cases) {
    // A UNC path yields its server part with or without a share, and a path without a drive yields
    // an empty string.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\JDK\\", "C:"}, {"\\\\srv\\share\\", "\\\\srv"}, {"\\\\srv", "\\\\srv"}, {"\\plain\\", ""}};
    for (const auto& [path, drive] : cases) EXPECT_EQ(drivePart(path), drive) << path;
}

}  // namespace
}  // namespace vorn::designer
