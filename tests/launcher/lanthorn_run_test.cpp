// lanthorn_g run as a process, starting the small browser class beside this file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/scene.h"

namespace vorn::launcher {
namespace {

namespace fs = std::filesystem;
using test_support::readFile;
using test_support::RunResult;
using test_support::Scene;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

std::vector<std::string> readLines(const fs::path& path) {
    // Binary mode keeps newline translation out of the read. The trace file holds one entry per
    // line, read back in order.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Each test runs the real lanthorn_g inside a Scene. It then inspects the trace file written
// through VORN_JVM_TRACE, the weblog under the settings folder, and the message and exit events
// the scene records.
class LanthornRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Both folders must exist, because a home that is missing or is not a directory stops the
        // launcher.
        fs::create_directories(home());
        fs::create_directories(browserHome());
    }

    fs::path home() const { return scene_.root() / "home"; }  // the scene's HOME
    fs::path browserHome() const { return scene_.root() / "browser"; }
    fs::path traceFile() const { return scene_.root() / "trace"; }
    fs::path weblog() const { return home() / ".lanthorn" / "weblog"; }

    // Runs lanthorn_g with a known class path, browser home and temporary folder; `unset`
    // names variables the launcher must not see (env(1) leaves them out and runs it).
    RunResult run(const std::vector<std::string>& arguments, std::map<std::string, std::string> env = {},
                  const std::vector<std::string>& unset = {}) {
        // try_emplace fills these only when the test did not give its own value. The trace path,
        // by contrast, is always set, because every check of what the machine received reads it.
        env.try_emplace("CLASSPATH", classes_.string());
        env.try_emplace("LANTHORN_HOME", browserHome().string());
        env.try_emplace("TEMP", "/given/temp");
        env["VORN_JVM_TRACE"] = traceFile().string();
        std::vector<std::string> command;
        // The -u options must come before the program, because env stops reading its own options
        // at the command name. This removes a variable even when the map above supplied it, as
        // with TEMP.
        for (const auto& name : unset) command.insert(command.end(), {"-u", name});
        command.push_back(program().string());
        command.insert(command.end(), arguments.begin(), arguments.end());
        return scene_.run("/usr/bin/env", command, env);
    }

    static fs::path program() { return fs::path(VORN_BIN_DIR) / "lanthorn_g"; }

    // Message boxes the launcher raised during the run, as recorded by the scene.
    std::vector<nlohmann::json> messages() const { return scene_.events("message"); }

    const fs::path classes_ = LAUNCHER_TEST_CLASSES;
    Scene scene_;
};

TEST_F(LanthornRun, PreparesTheBrowsersEnvironmentAndLogsItsOutput) {
    RunResult result = run({"-verbose", "page.html", "-debug"});
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::string home = browserHome().string();
    // The launcher adds -Dlanthorn.home ahead of the main class and turns the slash-separated
    // class name into dots. "-debug" still reaches the machine here, even though it is reported as
    // unsupported in the log below.
    EXPECT_THAT(readLines(traceFile()), ElementsAre("lanthorn_g", "-verbose", "-debug", "-Dlanthorn.home=" + home,
                                                    "vela.lanthorn.Main", "page.html"));

    // -verbose:class interleaves the machine's lines with the browser's.
    const std::string log = readFile(weblog());
    EXPECT_THAT(log, StartsWith("Starting Lanthorn...\n"));
    const std::string bin = program().parent_path().string();
    const std::string lines[] = {
        "arg=page.html",
        "lanthorn.home=" + home,
        "HOME=" + this->home().string(),
        "TEMP=/given/temp",
        "CLASSPATH=" + classes_.string() + ":" + bin + "/../classes:" + bin + "/../lib/classes.zip",
        "lanthorn_g: option -debug is not supported and is ignored",
    };
    for (const auto& line : lines) EXPECT_THAT(log, HasSubstr("\n" + line + "\n"));
    EXPECT_THAT(log, HasSubstr("[info][class,load] vela.lanthorn.Main"));
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "");
    EXPECT_THAT(messages(), ::testing::IsEmpty());
    // On the first run there is no earlier log, so no .bak is made.
    EXPECT_FALSE(fs::exists(weblog().string() + ".bak"));
}

TEST_F(LanthornRun, NoLogAsFirstArgumentKeepsTheConsole) {
    RunResult result = run({"-NoLog", "page.html"});
    ASSERT_EQ(result.status, 0) << result.errors;
    // The leading -NoLog is taken by the launcher itself and does not reach the machine. The
    // output then goes to the console, and the settings folder is still created.
    EXPECT_THAT(readLines(traceFile()), ElementsAre("lanthorn_g", "-Dlanthorn.home=" + browserHome().string(),
                                                    "vela.lanthorn.Main", "page.html"));
    EXPECT_THAT(result.output, StartsWith("arg=page.html\n"));
    EXPECT_THAT(result.errors, Not(HasSubstr("Starting Lanthorn")));
    EXPECT_TRUE(fs::is_directory(home() / ".lanthorn"));
    EXPECT_FALSE(fs::exists(weblog()));
}

TEST_F(LanthornRun, NoLogElsewhereIsAnOptionForTheMachine) {
    RunResult result = run({"page.html", "-nolog"});
    ASSERT_EQ(result.status, 0) << result.errors;
    // Anywhere but first, -nolog is an ordinary machine option, and the log is still written.
    EXPECT_THAT(readLines(traceFile()), ElementsAre("lanthorn_g", "-nolog", "-Dlanthorn.home=" + browserHome().string(),
                                                    "vela.lanthorn.Main", "page.html"));
    EXPECT_THAT(readFile(weblog()), HasSubstr("arg=page.html"));
}

TEST_F(LanthornRun, HomeFallsBackToTheBrowserHome) {
    // Only HOMEDRIVE: the pair is incomplete, so the browser home serves.
    RunResult result = run({}, {{"HOMEDRIVE", "C:"}}, {"HOME", "HOMEPATH"});
    ASSERT_EQ(result.status, 0) << result.errors;
    const fs::path settings = browserHome() / ".lanthorn";
    EXPECT_THAT(readFile(settings / "weblog"), HasSubstr("\nHOME=" + browserHome().string() + "\n"));
}

TEST_F(LanthornRun, HomeFromDriveAndPathResolvesThroughThePrefix) {
    fs::create_directories(scene_.prefix() / "drive_c" / "Users" / "me");
    // C: and \Users\me resolve under the prefix's drive_c folder for the file, while HOME is
    // reported in drive form.
    RunResult result = run({}, {{"HOMEDRIVE", "C:"}, {"HOMEPATH", "\\Users\\me"}}, {"HOME"});
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_THAT(readFile(scene_.prefix() / "drive_c" / "Users" / "me" / ".lanthorn" / "weblog"),
                HasSubstr("\nHOME=C:\\Users\\me\n"));
}

TEST_F(LanthornRun, DriveRootHomeIsShortenedAfterTheSettingsDirectory) {
    fs::create_directories(scene_.prefix() / "dosdevices");
    fs::create_directories(scene_.root() / "d");
    fs::create_directory_symlink(scene_.root() / "d", scene_.prefix() / "dosdevices" / "d:");
    RunResult result = run({}, {{"HOME", "D:\\"}});
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_THAT(readFile(scene_.root() / "d" / ".lanthorn" / "weblog"), HasSubstr("\nHOME=D:\n"));
}

TEST_F(LanthornRun, UnsetTempBecomesTheHostsTemporaryFolder) {
    // A first -nolog keeps output on the console, so the TEMP line is read from result.output.
    RunResult result = run({"-nolog"}, {}, {"TEMP"});
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_THAT(result.output, HasSubstr("\nTEMP=" + fs::temp_directory_path().string() + "\n"));
}

TEST_F(LanthornRun, UnusableHomeOrSettingsDirectoryIsFatal) {
    // A plain file stands in for a home that exists but cannot hold the .lanthorn folder.
    std::ofstream(scene_.root() / "plain-file") << "not a folder";
    const struct {
        std::string home;
        std::string text;
    } cases[] = {
        {(scene_.root() / "missing").string(),
         "'" + (scene_.root() / "missing").string() + "' does not exist or is not a directory"},
        {(scene_.root() / "plain-file").string(),
         "Could not create directory '" + (scene_.root() / "plain-file").string() + "/.lanthorn'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.home);
        // The transcript is removed between cases so each case starts without the previous run's
        // events.
        fs::remove(scene_.transcriptFile());
        RunResult result = run({"page.html"}, {{"HOME", c.home}});
        EXPECT_EQ(result.status, 1);
        ASSERT_EQ(messages().size(), 1u);
        const nlohmann::json box = messages()[0];
        EXPECT_EQ(box["caption"], "Lanthorn Error");
        EXPECT_EQ(box["text"], c.text);
        EXPECT_EQ(box["icon"], "Error");
        EXPECT_EQ(box["buttons"], "Ok");
        // No trace file means the machine was never started after the error box.
        EXPECT_FALSE(fs::exists(traceFile())) << "the machine must not start";
    }
}

TEST_F(LanthornRun, EachStartKeepsThePreviousLogAsBackup) {
    // After three starts, the log holds the third run and .bak the second; the first run's log is
    // no longer kept.
    for (const char* page : {"first.html", "second.html", "third.html"}) ASSERT_EQ(run({page}).status, 0);
    EXPECT_THAT(readFile(weblog()), HasSubstr("arg=third.html"));
    EXPECT_THAT(readFile(weblog().string() + ".bak"), HasSubstr("arg=second.html"));
}

TEST_F(LanthornRun, UnusableLogFileDiscardsOutputAfterAWarning) {
    const std::string unopenable = (scene_.root() / "no-such-folder" / "weblog").string();
    const std::string blocked = (scene_.root() / "blocked").string();
    std::ofstream(blocked) << "older log";
    // The .bak name is a non-empty directory, so renaming the old log onto it fails.
    fs::create_directories(blocked + ".bak/inside");  // a backup that cannot be replaced
    const struct {
        std::string log;
        std::string warning;
    } cases[] = {
        {unopenable, "Unable to open log file '" + unopenable + "' for writing - output will be discarded."},
        {blocked, "Unable to rename log file '" + blocked + "' to '" + blocked + ".bak' -output will be discarded."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        fs::remove(scene_.transcriptFile());
        RunResult result = run({"page.html"}, {{"WEBLOG", c.log}});
        // The run still succeeds. Output is discarded, not sent to the console, so stdout and
        // stderr stay empty, and the one warning box is the only trace.
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.errors, "");
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0]["caption"], "Lanthorn Warning");
        EXPECT_EQ(messages()[0]["text"], c.warning);
        EXPECT_EQ(messages()[0]["buttons"], "Ok");
    }
    // When the rename fails, the earlier log is left as it was.
    EXPECT_EQ(readFile(blocked), "older log");
}

TEST_F(LanthornRun, TheBrowsersStatusIsTheLaunchersStatus) {
    const struct {
        std::string argument;
        int status;
        std::string logged;
    } cases[] = {
        {"exit=7", 7, "arg=exit=7"},
        {"throw", 1, "Exception in thread \"main\" java.lang.IllegalStateException: thrown by the browser"},
        // main returns first; the machine waits for the thread it started.
        {"thread", 0, "thread done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        fs::remove(scene_.transcriptFile());
        RunResult result = run({c.argument});
        EXPECT_EQ(result.status, c.status) << result.errors;
        // In every case the browser's own output still reaches the weblog.
        EXPECT_THAT(readFile(weblog()), HasSubstr(c.logged));
        // Exactly one exit event is recorded per run, and it carries the same status the process
        // returned.
        const auto exits = scene_.events("exit");
        ASSERT_EQ(exits.size(), 1u);
        EXPECT_EQ(exits[0]["status"], c.status);
    }
}

}  // namespace
}  // namespace vorn::launcher
