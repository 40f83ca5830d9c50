// Several stations on one store on a database server: homes on "other machines" (their own
// folders and prefixes) run VORN32 against the test server, and a home's files travel to the
// server and back.
#include "support/files.h"
#include "support/scene.h"
#include "support/test_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace vorn::e2e {

using namespace test_support;

namespace {

// The fixture runs VORN32 in separate home folders, each with its own prefix, and checks that one
// project's records reach a database server schema and come back unchanged. SetUp skips the test
// when no server address is set; otherwise it names a schema of its own. home makes a station
// folder, vorn32 runs the program in it, and fileList returns the DEMO project's file list, the
// value compared between stations. makeProject must run on a home before fileList can succeed
// there.
class Stations : public ::testing::Test {
protected:
    void SetUp() override {
        if (address_.empty()) GTEST_SKIP() << "no test database server (VORN_TEST_POSTGRES)";
        // The schema joins the process id and the test name, e.g.
        // "e2e_4211_StoreCopyThereAndBackKeepsEveryRecord", so each test and each concurrent run
        // starts from an empty schema.
        store_ = address_ + "&schema=e2e_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    // A home of its own on another machine: a folder, and a prefix of its own.
    fs::path home(const std::string& name, bool onServer) {
        const fs::path folder = scene_.work() / name;
        fs::create_directories(folder);
        // Only homes made with onServer name the schema; the others reach it only through the
        // store copy commands.
        if (onServer) writeFile(folder / "STORE.INI", "Store=" + store_ + "\r\n");
        return folder;
    }

    RunResult vorn32(const fs::path& home, const std::vector<std::string>& args) {
        // A prefix per home keeps whatever VORN32 stores under its prefix apart between stations,
        // so the store is the only thing they share.
        const std::map<std::string, std::string> env = {{"VORN_PREFIX", (home / "prefix").string()}};
        return scene_.run("VORN32.EXE", args, env, home, 60);
    }

    std::string fileList(const fs::path& home) {
        const RunResult list = vorn32(home, {"-p", "DEMO", "file", "list"});
        EXPECT_EQ(list.status, 0) << list.errors;
        return list.output;
    }

    // A project with two diskettes, two target paths and three files.
    void makeProject(const fs::path& home) {
        // Each source file holds its own name as content, which is enough to add it to a project.
        for (const char* name : {"README.TXT", "APP.EXE", "readme.doc"}) writeFile(scene_.work() / "src" / name, name);
        const RunResult made =
            vorn32(home, {"language", "add", "ENG", "+", "project", "new", "DEMO", "--target", "W32"});
        ASSERT_EQ(made.status, 0) << made.output << made.errors;
        // Commands joined by "+" run in one VORN32 call: two diskettes, a root path plus DOCS,
        // three files.
        std::vector<std::string> chain = {"-p", "DEMO", "disk", "add", "+",    "disk", "add",
                                          "+",  "path", "add",  "+",   "path", "add",  "DOCS"};
        for (const char* name : {"README.TXT", "APP.EXE", "readme.doc"})
            chain.insert(chain.end(), {"+", "file", "add", (scene_.work() / "src" / name).string()});
        // Moving APP.EXE to diskette 2 and path 2 gives the list more than one diskette and path.
        chain.insert(chain.end(), {"+", "file", "set", "APP.EXE", "--disk", "2", "--dest", "2"});
        const RunResult filled = vorn32(home, chain);
        ASSERT_EQ(filled.status, 0) << filled.output << filled.errors;
    }

    Scene scene_;
    std::string address_ = testServerAddress();
    std::string store_;
};

TEST_F(Stations, StoreCopyThereAndBackKeepsEveryRecord) {
    const fs::path first = home("first", false);
    makeProject(first);
    const std::string list = fileList(first);
    ASSERT_NE(list, "");

    const RunResult there = vorn32(first, {"store", "copy", "--to", store_});
    ASSERT_EQ(there.status, 0) << there.errors;
    EXPECT_NE(there.output.find("Copied 1 project in "), std::string::npos) << there.output;
    // A fresh station pointed at the schema lists the same files, proving the copy landed there.
    EXPECT_EQ(fileList(home("station", true)), list);

    const fs::path back = home("back", false);
    const RunResult copied = vorn32(back, {"store", "copy", "--from", store_});
    ASSERT_EQ(copied.status, 0) << copied.errors;
    // Copying from the store writes a local project file into a home that had none.
    EXPECT_TRUE(fs::exists(back / "QUILLMOR.PRJ"));
    EXPECT_EQ(fileList(back), list);

    // The server's projects are not overwritten by a second copy unless asked.
    const RunResult again = vorn32(first, {"store", "copy", "--to", store_});
    // A schema that already holds a project refuses a plain copy; --replace lets it through.
    EXPECT_NE(again.status, 0);
    EXPECT_NE(again.errors.find("already holds 1 projects"), std::string::npos) << again.errors;
    EXPECT_EQ(vorn32(first, {"store", "copy", "--to", store_, "--replace"}).status, 0);
}

TEST_F(Stations, ChangesAndCascadesOfOneStationAreSeenByTheOther) {
    const fs::path first = home("first", true);
    const fs::path second = home("second", true);
    makeProject(first);
    const std::string before = fileList(second);
    ASSERT_EQ(before, fileList(first));

    // Renumbering path 2 to 5 on one station must change the file list the other sees, since
    // APP.EXE sits on that path.
    const RunResult renumbered = vorn32(second, {"-p", "DEMO", "path", "set", "2", "--number", "5"});
    ASSERT_EQ(renumbered.status, 0) << renumbered.errors;
    const std::string after = fileList(first);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, fileList(second));
    const RunResult paths = vorn32(first, {"-p", "DEMO", "path", "list"});
    EXPECT_NE(paths.output.find("5"), std::string::npos) << paths.output;
}

TEST_F(Stations, UnreachableServerStopsTheProgramWithItsReason) {
    const fs::path lost = home("lost", false);
    // A host given as a folder path is read as a socket directory; this one does not exist, so
    // connecting fails.
    writeFile(lost / "STORE.INI", "Store=postgresql:///vorn?host=" + (lost / "nowhere").string() + "\r\n");
    const RunResult listed = vorn32(lost, {"project", "list"});
    EXPECT_NE(listed.status, 0);
    EXPECT_EQ(listed.output, "");
    const auto messages = scene_.events("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].value("caption", ""), "File Access Error");
    EXPECT_NE(messages[0].value("text", "").find("No such file or directory"), std::string::npos) << messages[0];
    EXPECT_NE(listed.errors.find("Disk Error"), std::string::npos) << listed.errors;
    // The failed connection leaves no local project file behind.
    EXPECT_FALSE(fs::exists(lost / "QUILLMOR.PRJ"));
}

}  // namespace
}  // namespace vorn::e2e
