/*
 * Builds the installer script INSTALL.ISC and the disk builder script DISKBLDR.ISC for four sample
 * projects, one per target OS, and compares each with a golden file under VORN_TEST_DATA line by
 * line, with the time and date comment masked. The scripts are then parsed again by the readers of
 * the installer and the disk builder and checked against the sample that produced them. Every
 * sample shares one set of diskettes, destinations and files, each file built by nesting small
 * FileSpec helpers that each set one property. Further tests cover the completion message,
 * cancelling, having no project, a line too long for its reader, disk space rounding, the
 * confirmation form and the kit files named per target.
 */
#include "build_fixture.h"

#include "authoring/generation/script_generation.h"
#include "scripts/diskbuilder_script.h"
#include "scripts/installer_script.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace vorn::authoring::testing {
namespace {

// Text without a final CR LF gets "<no CR LF>" appended to its last line, so a bad ending shows up
// as a differing line. For example "a\r\nb" gives {"a", "b<no CR LF>"}, and empty text gives no
// lines.
std::vector<std::string> splitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t end = text.find("\r\n", offset);
        if (end == std::string::npos) {
            lines.push_back(text.substr(offset) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(offset, end - offset));
        offset = end + 2;
    }
    return lines;
}

std::vector<std::string> expectedLines(const std::string& name) {
    // The golden files are read with getline and so are split on LF only; a missing file fails
    // here and yields no lines.
    std::ifstream in(fs::path(VORN_TEST_DATA) / "authoring" / name);
    EXPECT_TRUE(in) << name;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The generated lines with the comment's clock masked.
std::vector<std::string> masked(const std::string& text) {
    std::vector<std::string> lines = splitCrLf(text);
    for (std::string& line : lines)
        if (line.starts_with("; TIME: ") && line.find(" DATE: ") != std::string::npos) line = "; TIME: * DATE: *";
    return lines;
}

struct Sample {
    const char* name;
    ProjectSetup project;
    std::vector<std::pair<int, std::string>> diskettes;
    std::vector<std::pair<int, std::string>> destinations;
    std::vector<FileSpec> files;
};

// The label follows the disk, so disk 2 gives "Demo Setup Disk #2". Destination 2 is named
// DEMO\DATA and every other number, 0 included, DEFAULT. The instruction defaults to "Yes".
FileSpec file(std::string name, int disk, int destination, std::string instruction = "Yes") {
    FileSpec f;
    f.name = std::move(name);
    f.disk = disk;
    f.diskLabel = "Demo Setup Disk #" + std::to_string(disk);
    f.destination = destination;
    f.destinationName = destination == 2 ? "DEMO\\DATA" : "DEFAULT";
    f.instruction = std::move(instruction);
    return f;
}

// These helpers take the spec by value and return the changed copy, so they nest, as in
// patching(shell(file(...))).
FileSpec shell(FileSpec f, std::string text, std::string parameters = {}) {
    f.type = "Shell";
    f.shellText = std::move(text);
    f.parameters = std::move(parameters);
    return f;
}

FileSpec withLongName(FileSpec f, std::string longName) {
    f.longNameSupport = 1;
    f.longName = std::move(longName);
    return f;
}

FileSpec patching(FileSpec f, std::string nameToPatch) {
    f.nameToPatch = std::move(nameToPatch);
    return f;
}

FileSpec copied(FileSpec f) {
    f.status = "Copy";
    return f;
}

// The files every sample shares: shipped, shown, deleted, unassigned and shell cases.
std::vector<FileSpec> commonFiles() {
    // A Zip file also needs its unzipped size.
    FileSpec zip = file("DATA.ZIP", 2, 2, "Zip");
    zip.unzippedSize = 50000;
    FileSpec shown = shell(file("NOTEPAD.EXE", 1, 1, "Sho"), "Notes");
    // A shell item whose status is "n\a" rather than Copy.
    shown.status = "n\\a";
    FileSpec systemFile = file("SHARED.DLL", 1, 1, "Ask");
    // An Ask file placed in the DLL location.
    systemFile.location = "DLL";
    return {
        shell(file("DEMO.EXE", 1, 1), "Demo"),
        copied(file("alpha.txt", 1, 2)),
        withLongName(shell(file("VIEWER.EXE", 2, 1), "Picture Viewer", "-r"), "Picture Viewer.exe"),
        patching(shell(file("DEMO.KVP", 2, 1, "Pat"), "Patched Demo"), "DEMO.EXE"),
        patching(file("BIG.001", 2, 2, "Rbz"), "BIG.ZIP"),
        withLongName(patching(shell(file("PART.001", 2, 1, "Fin"), "Rebuilt"), "PART.DAT"), "Rebuilt Part.dat"),
        zip,
        shown,
        file("OLD.DLL", 1, 1, "Del"),
        systemFile,
        shell(file("NODEST.TXT", 1, 0), "No Destination"),
        file("NODISK.TXT", 0, 1),
    };
}

Sample sample(const char* name, ProjectSetup project) {
    Sample s{name,
             std::move(project),
             {{0, "Unused"}, {1, "Demo Setup Disk #1"}, {2, "Demo Setup Disk #2"}},
             {{0, "NOWHERE"}, {1, "DEFAULT"}, {2, "DEMO\\DATA"}},
             commonFiles()};
    return s;
}

std::vector<Sample> samples() {
    // The W32 sample keeps ProjectSetup's defaults for target and installer name and sets only its
    // options.
    ProjectSetup w32;
    w32.enhanced = 1;
    w32.uninstall = 1;
    ProjectSetup w16;
    w16.targetOs = "W16";
    w16.installerName = "Setup16.exe";
    ProjectSetup os2;
    os2.targetOs = "OS2";
    os2.installerName = "Install.exe";
    os2.uninstall = 1;
    // The master drive is read back as the disk builder's transfer drive, here "B:".
    os2.masterDrive = "B";
    ProjectSetup dos;
    dos.targetOs = "DOS";
    dos.installerName = "Install.exe";
    dos.installDrive = "D";
    // The DOS sample turns on every DOS option, with Config.sys and a files count of 30.
    dos.patch = dos.rebuild = dos.unzip = dos.treeDeletion = 1;
    dos.autoexec = 1;
    dos.configSys = 1;
    dos.filesValue = 30;
    return {sample("w32_enhanced_uninstall", w32), sample("w16_standard", w16), sample("os2_uninstall", os2),
            sample("dos_all_options", dos)};
}

// The generated scripts read back by the readers of the installer and the disk builder, and
// compared with the sample they come from: a golden file cannot vouch for a script those
// readers refuse or read otherwise.
void expectReadBack(const Sample& s, const fs::path& home) {
    scripts::ScriptError error;
    const auto disks = scripts::readDiskBuilderScript(home / "DISKBLDR.ISC", error);
    ASSERT_TRUE(disks) << error.message();
    // The transfer entry is the master drive followed by a colon.
    EXPECT_EQ(disks->transfer, s.project.masterDrive + ":");
    std::vector<scripts::NumberedEntry> diskettes;
    for (const auto& [number, label] : s.diskettes)
        if (number > 0) diskettes.push_back({static_cast<std::uint16_t>(number), label});
    EXPECT_EQ(disks->diskettes, diskettes);

    auto shipped = [&](const std::string& diskName, int disk) {
        return std::any_of(s.files.begin(), s.files.end(),
                           [&](const FileSpec& f) { return f.name == diskName && f.disk == disk; });
    };
    for (const auto& c : disks->components)
        if (c.source.starts_with("S:\\SRC\\")) {
            EXPECT_EQ(c.source, "S:\\SRC\\" + c.diskName);
            EXPECT_TRUE(shipped(c.diskName, c.disk)) << c.diskName << " on diskette " << c.disk;
        }
    if (s.project.targetOs == "DOS") return;  // its installer script has no reader here

    const auto install = scripts::readInstallerScript(home / "INSTALL.ISC", error);
    ASSERT_TRUE(install) << error.message();
    EXPECT_EQ(install->prjName, s.project.description);
    EXPECT_EQ(install->diskettes, diskettes);
    std::vector<scripts::NumberedEntry> destinations;
    for (const auto& [number, name] : s.destinations)
        if (number > 0) destinations.push_back({static_cast<std::uint16_t>(number), name == "DEFAULT" ? "." : name});
    EXPECT_EQ(install->destinations, destinations);
    std::size_t placed = 0;
    for (const FileSpec& f : s.files) {
        // A file with no diskette or no destination is not placed by the installer.
        if (f.disk == 0 || f.destination == 0) continue;
        ++placed;
        EXPECT_TRUE(std::any_of(install->components.begin(), install->components.end(),
                                [&](const scripts::InstallComponent& c) {
                                    return c.diskName == f.name && c.disk == f.disk && c.destination == f.destination &&
                                           c.instruction == f.instruction;
                                }))
            << f.name;
    }
    // An uninstall project adds one component beyond the placed files.
    EXPECT_EQ(install->components.size(), placed + (s.project.uninstall ? 1 : 0));
    // What the disk builder puts on a diskette, the installer finds there.
    for (const auto& c : disks->components) {
        if (!c.source.starts_with("S:\\SRC\\")) continue;
        EXPECT_TRUE(std::any_of(
            install->components.begin(), install->components.end(),
            [&](const scripts::InstallComponent& i) { return i.diskName == c.diskName && i.disk == c.disk; }))
            << c.diskName;
    }
}

class ScriptGenerationTest : public BuildTest {
protected:
    void setUp(const Sample& s) {
        // The project is selected before its diskettes, destinations and files are added.
        selectProject(s.project);
        for (const auto& [number, label] : s.diskettes) addDiskette(number, label);
        for (const auto& [number, name] : s.destinations) addDestination(number, name);
        for (const FileSpec& f : s.files) addFile(f);
    }
    void expectScript(const std::string& script, const std::string& expectedFile) {
        SCOPED_TRACE(expectedFile);
        const std::vector<std::string> actual = masked(homeText(script));
        const std::vector<std::string> expected = expectedLines(expectedFile);
        // The comparison runs over the longer of the two, with "<missing>" standing in for absent
        // lines, so extra or missing lines fail at their line number.
        for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i)
            EXPECT_EQ(i < actual.size() ? actual[i] : "<missing>", i < expected.size() ? expected[i] : "<missing>")
                << "line " << i + 1;
    }
};

TEST_F(ScriptGenerationTest, BuildsBothScriptsOfEachTargetAsExpected) {
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.name);
        workspace().clearProject();
        setUp(s);
        // The replies cover the dialogs of one build, confirmation and completion among them.
        answers("press ok\npress ok\nOk\n");
        ASSERT_EQ(buildScripts(workspace()), BuildOutcome::Built) << transcript();
        expectScript("INSTALL.ISC", std::string(s.name) + ".INSTALL.ISC");
        expectScript("DISKBLDR.ISC", std::string(s.name) + ".DISKBLDR.ISC");
        expectReadBack(s, home());
        // A successful build records the name of the project it was built for.
        EXPECT_EQ(workspace().builtScriptsProject, s.project.name);
        // No sample sets a name, so all keep ProjectSetup's default; the files and the record are
        // removed so the next sample can be created under it.
        fs::remove(home() / (s.project.name + ".SRC"));
        fs::remove(home() / (s.project.name + ".DSK"));
        fs::remove(home() / (s.project.name + ".TGT"));
        store::FileUse use(workspace().projects());
        workspace().projects().record().setText(prj::PRJNAME, s.project.name);
        ASSERT_EQ(workspace().projects().get(prj::UNIQPRJ), store::Error::None);
        ASSERT_EQ(workspace().projects().erase(), store::Error::None);
    }
    // After all builds no .tmp file may remain in home.
    EXPECT_TRUE(std::none_of(fs::directory_iterator(home()), fs::directory_iterator(),
                             [](const fs::directory_entry& e) { return e.path().extension() == ".tmp"; }));
}

TEST_F(ScriptGenerationTest, CompletesWithAMessageTitledByTheProject) {
    setUp(samples()[0]);
    answers("press ok\npress ok\n");
    ASSERT_EQ(buildScripts(workspace()), BuildOutcome::Built);
    const std::string log = transcript();
    // The completion message carries the project's name as its caption.
    EXPECT_NE(log.find(R"("caption":"DEMO","text":"Installer and Disk Builder Script Generation Complete")"),
              std::string::npos)
        << log;
}

TEST_F(ScriptGenerationTest, CancelWritesNothingAndKeepsTheLastBuild) {
    setUp(samples()[0]);
    // A name set beforehand shows that a cancelled build leaves the record of the last build
    // alone.
    workspace().builtScriptsProject = "OTHER";
    // The second reply cancels the confirmation, so no script is written.
    answers("press ok\npress cancel\n");
    EXPECT_EQ(buildScripts(workspace()), BuildOutcome::Cancelled);
    EXPECT_FALSE(fs::exists(home() / "INSTALL.ISC"));
    EXPECT_FALSE(fs::exists(home() / "DISKBLDR.ISC"));
    EXPECT_EQ(workspace().builtScriptsProject, "OTHER");
}

TEST_F(ScriptGenerationTest, RefusedWithoutAProject) {
    // With no project selected the build fails at once, with the message and no script written.
    EXPECT_EQ(buildScripts(workspace()), BuildOutcome::Failed);
    EXPECT_NE(transcript().find("You Must Initialize or Select a Project First"), std::string::npos);
    EXPECT_FALSE(fs::exists(home() / "DISKBLDR.ISC"));
}

TEST_F(ScriptGenerationTest, ALineTooLongForItsReaderIsRefusedAndNothingIsWritten) {
    setUp(samples()[0]);
    // A first build leaves scripts in home, so the failure can be seen to keep them.
    ASSERT_EQ(buildScripts(workspace()), BuildOutcome::Built);
    const std::string previousInstaller = homeText("INSTALL.ISC");
    FileSpec deep = file("DEEP.DAT", 1, 1);
    // An 80-character folder after "S:\" pushes this file's disk builder line past the length its
    // reader accepts.
    deep.path = "S:\\" + std::string(80, 'D');
    addFile(deep);
    answers("");
    EXPECT_EQ(buildScripts(workspace()), BuildOutcome::Failed);
    const std::string log = transcript();
    // The error names the script and line, and the log quotes the start of the refused line.
    EXPECT_NE(log.find("DISKBLDR.ISC line "), std::string::npos) << log;
    EXPECT_NE(log.find("DEEP.DAT,DEEP.DAT,Compress,1,"), std::string::npos);
    // Neither script is replaced: INSTALL.ISC keeps the first build's text and DISKBLDR.ISC has no
    // DEEP.DAT line.
    EXPECT_EQ(homeText("INSTALL.ISC"), previousInstaller);
    EXPECT_EQ(homeText("DISKBLDR.ISC").find("DEEP.DAT"), std::string::npos);
    // A failed build clears the name of the last built project.
    EXPECT_EQ(workspace().builtScriptsProject, "");
    EXPECT_TRUE(std::none_of(fs::directory_iterator(home()), fs::directory_iterator(),
                             [](const fs::directory_entry& e) { return e.path().extension() == ".tmp"; }));
}

TEST_F(ScriptGenerationTest, DiskSpaceIsTheTargetBytesInThousands) {
    const std::pair<double, std::string> rows[] = {
        {999, "DiskSpace=1"},
        {1999, "DiskSpace=1"},
        {2000, "DiskSpace=2"},
        // More than the installer's 16-bit number holds: the most it holds, not a wrap.
        {70'000'000, "DiskSpace=65535"}};
    for (const auto& [bytes, line] : rows) {
        workspace().clearProject();
        fs::remove(home() / "DEMO.SRC");
        ProjectSetup setup;
        // The name takes the bytes modulo 10000, giving SIZE999, SIZE1999, SIZE2000 and SIZE0, a
        // distinct project for each row.
        setup.name = "SIZE" + std::to_string(static_cast<long>(bytes) % 10000);
        selectProject(setup);
        FileSpec sized = file("SIZED.DAT", 1, 1);
        sized.size = bytes;
        addFile(sized);
        ASSERT_EQ(buildScripts(workspace()), BuildOutcome::Built);
        // The CR LF on both sides makes the line match whole, so "DiskSpace=1" cannot match a
        // longer number.
        EXPECT_NE(homeText("INSTALL.ISC").find("\r\n" + line + "\r\n"), std::string::npos) << line;
    }
}

TEST_F(ScriptGenerationTest, TheConfirmationShowsTheOptionsOfTheTarget) {
    CurrentProject project;
    project.targetOs = "DOS";
    project.patch = 1;
    project.configSys = "1";
    project.filesValue = 40;
    GenerateScriptsForm dosForm(project, Statistics{});
    // An item the target does not offer is absent altogether, while an offered option that is not
    // set is present but disabled.
    auto find = [](const GenerateScriptsForm& form, std::string_view key) -> std::optional<ui::DialogItem> {
        for (const ui::DialogItem& item : form.items())
            if (item.key == key) return item;
        return std::nullopt;
    };
    ASSERT_TRUE(find(dosForm, "Patcher"));
    EXPECT_TRUE(find(dosForm, "Patcher")->enabled);
    // Rebuilder is offered for DOS but was not set, so it is disabled.
    EXPECT_FALSE(find(dosForm, "Rebuilder")->enabled);
    EXPECT_TRUE(find(dosForm, "Config.sys")->enabled);
    EXPECT_EQ(find(dosForm, "Files=")->value, "40");
    EXPECT_FALSE(find(dosForm, "DIRPURGE.EXE")->enabled);
    EXPECT_FALSE(find(dosForm, "Enhanced"));

    // The project is reset to defaults before the W32 case.
    project = {};
    project.targetOs = "W32";
    project.uninstall = 1;
    project.uninstallerText = "Remove Demo";
    GenerateScriptsForm w32Form(project, Statistics{});
    EXPECT_FALSE(find(w32Form, "Enhanced")->enabled);
    EXPECT_TRUE(find(w32Form, "Uninstaller")->enabled);
    EXPECT_EQ(find(w32Form, "Uninstaller Text")->value, "Remove Demo");
    EXPECT_FALSE(find(w32Form, "Patcher"));
}

TEST(SupportComponents, NameTheKitFilesOfTheTarget) {
    struct Row {
        const char* targetOs;
        int enhanced, uninstall;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"W32", 0, 0, {"K:\\KVIW32.ENG,Setup.exe,Copy,1,", "K:\\INSTALL.ISC,INSTW32.ISC,Copy,1,"}},
        {"W32",
         1,
         1,
         {"K:\\KVIW32P.ENG,Setup.exe,Copy,1,", "K:\\INSTALL.ISC,INSTW32.ISC,Copy,1,",
          "K:\\UNSETW32.ENG,UNSETW32,Compress,1,"}},
        {"W16",
         1,
         1,
         {"K:\\KVIW16P.ENG,Setup.exe,Copy,1,", "K:\\INSTALL.ISC,INSTW16.ISC,Copy,1,",
          "K:\\UNSETWIN.ENG,UNSETWIN,Compress,1,"}},
        {"OS2",
         0,
         1,
         {"K:\\KVI2.ENG,Setup.exe,Copy,1,", "K:\\INSTALL.ISC,INSTOS2.ISC,Copy,1,",
          "K:\\UNSETOS2.ENG,UNSETOS2,Compress,1,"}},
        {"DOS",
         0,
         1,
         {"K:\\KVID.ENG,Setup.exe,Copy,1,", "K:\\INSTALL.ISC,INSTDOS.ISC,Copy,1,",
          "K:\\PAGEVIEW.EXE,PAGEVIEW.EXE,Copy,1,", "K:\\KVEXPAND.EXE,KVEXPAND.EXE,Copy,1,"}},
    };
    for (const Row& row : rows) {
        CurrentProject project;
        project.targetOs = row.targetOs;
        project.enhanced = row.enhanced;
        project.uninstall = row.uninstall;
        project.language = "ENG";
        project.installerName = "Setup.exe";
        // A home at a drive's root has its backslash already.
        std::vector<std::string> lines;
        for (const auto& c : supportComponents(project, "K:\\"))
            lines.push_back(c.source + "," + c.diskName + "," + c.instruction + "," + std::to_string(c.disk) + ",");
        EXPECT_EQ(lines, row.lines) << row.targetOs;
    }
}

}  // namespace
}  // namespace vorn::authoring::testing
