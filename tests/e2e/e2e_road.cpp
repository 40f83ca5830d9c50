// The road of one project: VORN32 records from its command line, Build Scripts and Make,
// PLATTER32 writing the master diskettes, the installer run from diskette 1 asking for
// diskette 2, the program group and the uninstall registration, then UNSETW32 and the
// uninstallation. Every program is the kit's own, in a copy of the kit as home.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry.h"
#include "support/scene.h"

namespace vorn::e2e {

using namespace test_support;

namespace {

// A program of the system's FAT tools (dosfstools, mtools).
fs::path tool(const std::string& name) {
    for (const char* folder : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"})
        if (fs::exists(fs::path(folder) / name)) return fs::path(folder) / name;
    return name;
}

std::string numberedLines(int count, const std::string& text) {
    std::string lines;
    for (int i = 1; i <= count; ++i) lines += std::to_string(i) + " " + text + "\r\n";
    return lines;
}

class Road : public ::testing::Test {
protected:
    Road() {
        home_ = scene_.kit();
        // The home and the sources reached through drive letters keep script lines short.
        fs::create_directories(scene_.prefix() / "dosdevices");
        fs::create_symlink(home_, scene_.prefix() / "dosdevices" / "k:");
        fs::create_symlink(source(""), scene_.prefix() / "dosdevices" / "s:");
    }

    fs::path source(const std::string& name) const { return scene_.work() / "src" / name; }
    fs::path installed(const std::string& name) const { return scene_.prefix() / "drive_c" / "DEMOAPP" / name; }
    fs::path diskette(int number) const {
        return scene_.prefix() / "diskettes" / ("Demo_Application_Setup_Disk_#" + std::to_string(number));
    }

    // Runs a kit program in the home; fails the test when it does not end with status 0.
    void run(const std::string& program, const std::vector<std::string>& args, const fs::path& cwd = {},
             const std::map<std::string, std::string>& env = {}) {
        const RunResult result = scene_.run(program, args, env, cwd.empty() ? home_ : cwd, 120);
        ASSERT_EQ(result.status, 0) << program << "\n" << result.output << result.errors;
    }

    void makeSources() {
        fs::create_directories(source(""));
        writeFile(source("README.TXT"), numberedLines(3000, "line of the readme"));
        writeFile(source("NOTES.TXT"), "notes\r\n");
        // A program that compresses well, and its next version as a patch.
        const std::string program = readFile(home_ / "KVP32.EXE").substr(0, 60000);
        std::string newer = program;
        newer.replace(5000, 11, "version two");
        writeFile(source("APP.EXE"), program);
        writeFile(scene_.work() / "APPNEW.EXE", newer);
        run("KVMAKE.EXE",
            {"patch", source("APP.EXE").string(), (scene_.work() / "APPNEW.EXE").string(), source("APP.KVP").string()});
        // An archive unzipped at the destination.
        writeFile(scene_.work() / "tree" / "DATA" / "TABLE.TXT", numberedLines(500, "row"));
        writeFile(scene_.work() / "tree" / "SAMPLE.TXT", "sample\r\n");
        run("KVTOOLS.EXE", {"zip", "create", source("DATA.ZIP").string()}, scene_.work() / "tree");
        // A file split into components over both diskettes, rebuilt at the destination.
        bigFile_ = numberedLines(60000, "of the big file");
        writeFile(source("BIG.DAT"), bigFile_);
        run("KVTOOLS.EXE", {"split", source("BIG.DAT").string(), "--size", "1000000", "--delete"});
        ASSERT_TRUE(fs::exists(source("BIG.002")));
        ASSERT_FALSE(fs::exists(source("BIG.003")));
    }

    // The project of the road in VORN32's records, its scripts built and its diskettes made.
    void makeDiskettes(const std::map<std::string, std::string>& env = {}) {
        makeSources();

        run("VORN32.EXE", {"language", "add", "ENG"});
        run("VORN32.EXE", {"project", "new", "DEMO", "--target", "W32", "--description", "Demo Application", "--dir",
                           "DEMOAPP", "--group", "Demo", "--uninstall", "--enhanced"});
        std::vector<std::string> chain = {"-p", "DEMO", "disk", "add", "+",    "disk", "add",
                                          "+",  "path", "add",  "+",   "path", "add",  "DOCS"};
        for (const char* name : {"README.TXT", "NOTES.TXT", "APP.EXE", "APP.KVP", "DATA.ZIP", "BIG.001", "BIG.002"})
            for (const std::string& word :
                 {std::string("+"), std::string("file"), std::string("add"), source(name).string()})
                chain.push_back(word);
        const std::vector<std::vector<std::string>> settings = {
            {"README.TXT", "--disk", "1", "--dest", "2"},
            {"APP.EXE", "--disk", "1", "--dest", "1"},
            {"APP.KVP", "--disk", "1", "--dest", "1", "--patch-name", "APP.EXE"},
            {"DATA.ZIP", "--disk", "1", "--dest", "1", "--unzipped-size", "6000"},
            {"BIG.001", "--disk", "1", "--dest", "1"},
            {"BIG.002", "--disk", "2", "--dest", "1", "--instruction", "Fin", "--patch-name", "BIG.DAT"},
            {"NOTES.TXT", "--disk", "2", "--dest", "2"},
        };
        for (const auto& setting : settings) {
            chain.insert(chain.end(), {"+", "file", "set"});
            chain.insert(chain.end(), setting.begin(), setting.end());
        }
        chain.insert(chain.end(), {"+", "build-scripts", "+", "make", "--wait"});
        run("VORN32.EXE", chain, {}, env);
    }

    // What the installer put in place, whichever diskettes it read.
    void expectInstalled() {
        EXPECT_EQ(readFile(installed("DOCS/README.TXT")), readFile(source("README.TXT")));
        EXPECT_EQ(readFile(installed("DOCS/NOTES.TXT")), "notes\r\n");
        EXPECT_EQ(readFile(installed("APP.EXE")), readFile(scene_.work() / "APPNEW.EXE"));
        EXPECT_EQ(readFile(installed("DATA/TABLE.TXT")), numberedLines(500, "row"));
        EXPECT_EQ(readFile(installed("SAMPLE.TXT")), "sample\r\n");
        EXPECT_EQ(readFile(installed("BIG.DAT")), bigFile_);
        EXPECT_FALSE(fs::exists(installed("BIG.001")));
        EXPECT_FALSE(fs::exists(installed("DATA.ZIP")));
        EXPECT_TRUE(fs::exists(installed("UNSETW32.EXE")));
    }

    Scene scene_;
    fs::path home_;
    std::string bigFile_;
};

TEST_F(Road, AProjectGoesFromItsRecordsToDiskettesToAnInstallationAndAway) {
    makeDiskettes();

    const std::string script = readFile(home_ / "INSTALL.ISC");
    EXPECT_NE(script.find("UNSETW32.EXE,UNSETW32,Yes,NUL,1,1,\r\nAPP.EXE,APP.EX_,Yes,NUL,1,1,\r\n"
                          "APP.EXE,APP.KVP,Pat,NUL,1,1,\r\n"),
              std::string::npos)
        << script;
    EXPECT_EQ(readFile(diskette(1) / "INSTW32.ISC"), script);
    EXPECT_TRUE(fs::exists(diskette(1) / "Setup.exe"));
    EXPECT_TRUE(fs::exists(diskette(1) / "APP.EX_"));
    EXPECT_TRUE(fs::exists(diskette(2) / "BIG.002"));

    // The installer from diskette 1; diskette 2 is "inserted" in A: by the disk builder.
    scene_.answers("press 106\nset 105=A:\\\npress 1\n");
    run((diskette(1) / "Setup.exe").string(), {}, diskette(1));
    expectInstalled();

    const std::string setup = "Z:" + (diskette(1) / "Setup.exe").string();
    std::string dosSetup = setup;
    for (char& c : dosSetup)
        if (c == '/') c = '\\';
    EXPECT_EQ(readFile(scene_.desktopLog()),
              "connect\n"
              "execute [CreateGroup(Demo,1)][ShowGroup(Demo,1,1)]\n"
              "execute [ShowGroup(Demo,1,1)]\n"
              "execute [DeleteItem(Remove Application)]\n"
              "execute [AddItem(C:\\DEMOAPP\\UNSETW32.EXE " +
                  dosSetup +
                  ",Remove Application)]\n"
                  "execute [DeleteItem(APP)]\n"
                  "execute [AddItem(C:\\DEMOAPP\\APP.EXE,APP)]\n"
                  "execute [DeleteItem(README)]\n"
                  "execute [AddItem(C:\\DEMOAPP\\DOCS\\README.TXT,README)]\n"
                  "execute [DeleteItem(NOTES)]\n"
                  "execute [AddItem(C:\\DEMOAPP\\DOCS\\NOTES.TXT,NOTES)]\n"
                  "execute [ExitProgMan(1)]\n"
                  "disconnect\n");
    ::setenv("VORN_PREFIX", scene_.prefix().c_str(), 1);
    const std::string key = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo";
    EXPECT_EQ(platform::Registry::open().getString(key, "DisplayName"), "Remove Application");
    EXPECT_EQ(platform::Registry::open().getString(key, "UninstallString"), "C:\\DEMOAPP\\UNSETW32.EXE " + dosSetup);

    // UNSETW32 starts the installer with the target path; it uninstalls and ends on its own.
    fs::remove(scene_.desktopLog());
    scene_.answers("Ok\npress 107\nYes\nYes\n");
    run(installed("UNSETW32.EXE").string(), {dosSetup}, installed(""));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto installerEnded = [&] {
        bool started = false;
        for (const auto& event : scene_.transcript()) {
            if (event["program"] == "unsetw32" && event["kind"] == "start") started = true;
            if (started && event["program"] == "setup" && event["kind"] == "exit") return true;
        }
        return false;
    };
    while (!installerEnded() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(installerEnded());
    EXPECT_FALSE(fs::exists(installed("")));
    EXPECT_EQ(readFile(scene_.desktopLog()),
              "connect\nexecute [DeleteGroup(Demo)]\nexecute [ExitProgMan(1)]\ndisconnect\n");
    EXPECT_FALSE(platform::Registry::open().keyExists(key));
}

// The same road with the prefix asking for diskette images: each diskette is also a FAT12
// image that the checker finds clean and the peer lists. With the folders gone, the installer
// installs from images alone, reading them read-only at A:; diskette 1 is an image the peer
// made of the same files, as an old diskette set made elsewhere would be.
TEST_F(Road, TheSameRoadWithDisketteImages) {
    makeDiskettes({{"VORN_DISKETTE_IMAGES", "2880"}});
    for (int number : {1, 2}) {
        const std::string image = diskette(number).string() + ".img";
        ASSERT_TRUE(fs::exists(image)) << image;
        const RunResult check = scene_.run(tool("fsck.fat").string(), {"-n", image});
        EXPECT_EQ(check.status, 0) << check.output << check.errors;
        const RunResult listing = scene_.run(tool("mdir").string(), {"-i", image, "::"});
        EXPECT_EQ(listing.status, 0) << listing.errors;
        EXPECT_NE(listing.output.find("Volume in drive : is DEMO APPLIC"), std::string::npos) << listing.output;
        for (const char* name :
             number == 1 ? std::vector<const char*>{"Setup.exe", "INSTW32  ISC", "APP      EX_", "BIG      001"}
                         : std::vector<const char*>{"BIG      002", "NOTES    TXT"})
            EXPECT_NE(listing.output.find(name), std::string::npos) << name << "\n" << listing.output;
    }
    const std::string peerImage = diskette(1).string() + ".img";
    fs::remove(peerImage);
    ASSERT_EQ(scene_.run(tool("mformat").string(), {"-C", "-f", "2880", "-v", "DISK1", "-i", peerImage, "::"}).status,
              0);
    std::vector<std::string> copy = {"-m", "-i", peerImage};
    for (const auto& entry : fs::directory_iterator(diskette(1))) copy.push_back(entry.path().string());
    copy.push_back("::");
    ASSERT_EQ(scene_.run(tool("mcopy").string(), copy).status, 0);
    fs::remove_all(diskette(1));
    fs::remove_all(diskette(2));

    run("PLATTER32.EXE", {"insert", "Demo Application Setup Disk #1"});
    const fs::path driveA = scene_.prefix() / "dosdevices" / "a:";
    scene_.answers("press 106\nset 105=A:\\\npress 1\n");
    run((driveA / "Setup.exe").string(), {}, driveA);
    expectInstalled();
    ::setenv("VORN_PREFIX", scene_.prefix().c_str(), 1);
    const std::string key = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo";
    EXPECT_EQ(platform::Registry::open().getString(key, "UninstallString"), "C:\\DEMOAPP\\UNSETW32.EXE A:\\Setup.exe");
}

}  // namespace
}  // namespace vorn::e2e
