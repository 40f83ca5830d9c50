#include "store_fixture.h"

#include "store/opening.h"
#include "store/transaction.h"

#include <sqlite3.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

namespace vorn::store::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class OpeningTest : public StoreTest {
protected:
    // Opens as a procedure does, recording how the program would have ended.
    bool open(KeyedFile& file) {
        OpeningOptions options;
        options.recoveryWait = 5s;
        options.end = [this](std::string_view reason) { endReasons.emplace_back(reason); };
        return openKeyedFile(file, options);
    }

    // A source file list of `count` records, closed again.
    void makeSources(const fs::path& path, int count) {
        KeyedFile sources(multsetfLayout(), path);
        createAndOpen(sources);
        Transaction transaction;
        ASSERT_EQ(transaction.begin({&sources}), Error::None);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(
                addSource(sources, "C:\\A\\RATHER\\LONG\\SOURCE\\DIRECTORY", "F" + std::to_string(i) + ".TXT", i % 3),
                Error::None);
        }
        ASSERT_EQ(transaction.commit(), Error::None);
    }

    // The names a traversal of MSF:GENKEY reads.
    static std::vector<std::string> genkeyOrder(KeyedFile& sources) {
        std::vector<std::string> names;
        sources.set(msf::GENKEY);
        while (sources.next() == Error::None) names.emplace_back(sources.record().text(msf::FNAME));
        return names;
    }

    std::vector<std::string> endReasons;
};
VORN_ON_BOTH_ENGINES(OpeningTest);

// What only files can go through: bytes damaged, a lock held by another program.
class FileOpeningTest : public OpeningTest {};
VORN_ON_FILES_ONLY(FileOpeningTest);

// A raw connection for damaging a file behind the store's back.
struct RawDatabase {
    explicit RawDatabase(const fs::path& path) { sqlite3_open(path.c_str(), &db); }
    ~RawDatabase() { sqlite3_close(db); }
    void run(const std::string& text) { ASSERT_EQ(sqlite3_exec(db, text.c_str(), 0, 0, 0), SQLITE_OK) << text; }
    std::int64_t rootPage(const std::string& name) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1", -1, &statement, 0);
        sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        const std::int64_t page = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
        sqlite3_finalize(statement);
        return page;
    }
    sqlite3* db = nullptr;
};

void overwritePage(const fs::path& path, std::int64_t page, std::uint32_t seed) {
    constexpr std::int64_t kPageSize = 4096;
    std::fstream stream(path, std::ios::in | std::ios::out | std::ios::binary);
    std::mt19937 random(seed);
    std::string garbage(kPageSize, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    stream.seekp((page - 1) * kPageSize);
    stream.write(garbage.data(), kPageSize);
}

TEST_P(OpeningTest, MissingFilesAreCreatedEmptyAtFirstUse) {
    for (const FileLayout* layout : {&prjconfLayout(), &multsetfLayout(), &multsetdLayout(), &multsetpLayout(),
                                     &tgtlangsLayout(), &usertoolsLayout()}) {
        SCOPED_TRACE(std::string(layout->label));
        KeyedFile keyed(*layout, file(std::string(layout->label) + ".DAT"));
        ASSERT_TRUE(open(keyed));
        std::int64_t records = -1;
        ASSERT_EQ(keyed.count(records), Error::None);
        EXPECT_EQ(records, 0);
        keyed.close();
        EXPECT_EQ(keyed.open(), Error::None);  // and it is a sound file
    }
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_TRUE(endReasons.empty());
}

TEST_P(FileOpeningTest, FileThatIsNoRecordFileOfThisLayoutEndsTheProgram) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"random bytes",
         [](const fs::path& path) {
             std::ofstream stream(path, std::ios::binary);
             std::mt19937 random(7);
             for (int i = 0; i < 10000; ++i) stream.put(static_cast<char>(random()));
         }},
        {"cut inside the header",
         [this](const fs::path& path) {
             makeSources(path, 1);
             fs::resize_file(path, 60);
         }},
        {"cut after its first pages",
         [this](const fs::path& path) {
             makeSources(path, 400);
             fs::resize_file(path, 3 * 4096);
         }},
        {"a record page damaged",
         [this](const fs::path& path) {
             makeSources(path, 400);
             overwritePage(path, RawDatabase(path).rootPage("MULTSETF"), 1);
         }},
        {"another layout",
         [this](const fs::path& path) {
             KeyedFile disks(multsetdLayout(), path);
             ASSERT_EQ(disks.create(), Error::None);
         }},
        {"empty", [](const fs::path& path) { std::ofstream{path}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = file("BROKEN.SRC");
        fs::remove(path);
        c.make(path);
        ui().messages.clear();
        endReasons.clear();

        KeyedFile sources(multsetfLayout(), path, "C:\\HOME\\BROKEN.SRC");
        EXPECT_FALSE(open(sources));
        ASSERT_EQ(ui().messages.size(), 1u);
        EXPECT_EQ(ui().messages[0].caption, "Invalid File");
        EXPECT_EQ(ui().messages[0].text,
                  "Error: (Invalid file (37)) accessing C:\\HOME\\BROKEN.SRC.  Press OK to end "
                  "this application.");
        EXPECT_EQ(endReasons, std::vector<std::string>{"Invalid File!"});
    }
}

TEST_P(FileOpeningTest, FileWithBytesChangedAnywhereIsOpenedOrRefusedWithoutHarm) {
    const fs::path sound = file("SOUND.SRC");
    makeSources(sound, 200);
    const fs::path path = file("MUTATED.SRC");
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        fs::copy_file(sound, path, fs::copy_options::overwrite_existing);
        {
            std::fstream stream(path, std::ios::in | std::ios::out | std::ios::binary);
            std::mt19937 random(seed);
            const auto size = static_cast<std::uint32_t>(fs::file_size(path));
            for (std::uint32_t i = 0; i < 1 + seed % 4; ++i) {
                stream.seekp(random() % size);
                stream.put(static_cast<char>(random()));
            }
        }
        KeyedFile sources(multsetfLayout(), path);
        const Error error = sources.open();
        if (error == Error::InvalidKeyFile)
            EXPECT_EQ(sources.rebuildKeys(), Error::None);
        else
            EXPECT_TRUE(error == Error::None || error == Error::InvalidFile) << describe(error);
        if (sources.open() != Error::None) continue;
        // Whatever opens reads to the end, within each field's width.
        sources.set(msf::GENKEY);
        while (sources.next() == Error::None) EXPECT_LE(sources.record().text(msf::FPATH).size(), 260u);
    }
}

class DamagedKeysTest : public OpeningTest {
protected:
    void SetUp() override {
        OpeningTest::SetUp();
        makeSources(path, 300);
        KeyedFile sound(multsetfLayout(), path);
        ASSERT_EQ(sound.open(), Error::None);
        expectedOrder = genkeyOrder(sound);
    }

    void expectRepairedByYes() {
        KeyedFile sources(multsetfLayout(), path);
        ui().answers = {ui::Answer::Yes};
        ASSERT_TRUE(open(sources));
        ASSERT_EQ(ui().messages.size(), 1u);
        const ui::Message& question = ui().messages[0];
        EXPECT_EQ(question.caption, "Invalid Key");
        EXPECT_EQ(question.text, "MULTSETF key file is invalid.  Do you want to rebuild the key?");
        EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
        EXPECT_EQ(question.defaultAnswer, ui::Answer::Yes);
        EXPECT_TRUE(endReasons.empty());

        EXPECT_EQ(genkeyOrder(sources), expectedOrder);
        EXPECT_EQ(addSource(sources, "C:\\A\\RATHER\\LONG\\SOURCE\\DIRECTORY", "f7.txt"), Error::DuplicateKey);
        sources.close();
        EXPECT_EQ(sources.open(), Error::None);  // sound from now on
    }

    // Removes a key behind the store's back.
    void dropKey(const std::string& name) {
        if (onServer())
            server().run("DROP INDEX \"" + schemaName() + "\".\"DEMO.SRC/" + name + "\"");
        else
            RawDatabase(path).run("DROP INDEX \"" + name + "\"");
    }

    const fs::path path = file("DEMO.SRC");
    std::vector<std::string> expectedOrder;
};
VORN_ON_BOTH_ENGINES(DamagedKeysTest);

class DamagedKeyPagesTest : public DamagedKeysTest {};
VORN_ON_FILES_ONLY(DamagedKeyPagesTest);

TEST_P(DamagedKeyPagesTest, DamagedIndexPageIsRepairedByYes) {
    overwritePage(path, RawDatabase(path).rootPage("MSF:GENKEY"), 2);
    expectRepairedByYes();
}

TEST_P(DamagedKeyPagesTest, KeysOutOfStepWithTheRecordsAreRepairedByYes) {
    {
        // Two keys of two components trade their entries: every page is sound, but neither
        // key finds the records where it looks.
        RawDatabase raw(path);
        const auto genkey = std::to_string(raw.rootPage("MSF:GENKEY"));
        const auto noDups = std::to_string(raw.rootPage("MSF:NO_DUPSKEY"));
        raw.run(
            "PRAGMA writable_schema=ON; UPDATE sqlite_master SET rootpage = CASE name "
            "WHEN 'MSF:GENKEY' THEN " +
            noDups + " ELSE " + genkey +
            " END "
            "WHERE name IN ('MSF:GENKEY', 'MSF:NO_DUPSKEY'); PRAGMA writable_schema=OFF");
    }
    expectRepairedByYes();
}

TEST_P(DamagedKeysTest, MissingKeyIsRebuiltByYes) {
    dropKey("MSF:BY_FNAME");
    expectRepairedByYes();
}

TEST_P(DamagedKeyPagesTest, NoEndsTheProgramAndLeavesTheFile) {
    overwritePage(path, RawDatabase(path).rootPage("MSF:GENKEY"), 2);
    const auto before = fs::file_size(path);
    KeyedFile sources(multsetfLayout(), path);
    ui().answers = {ui::Answer::No};
    EXPECT_FALSE(open(sources));
    EXPECT_EQ(endReasons, std::vector<std::string>{"Invalid Key!"});
    EXPECT_EQ(sources.open(), Error::InvalidKeyFile);
    EXPECT_EQ(fs::file_size(path), before);
}

TEST_P(FileOpeningTest, LockedFileIsOpenedOnceTheOtherStationLetsGo) {
    const fs::path path = file("DEMO.DSK");
    KeyedFile holder(multsetdLayout(), path);
    createAndOpen(holder);
    RawDatabase raw(path);
    raw.run("BEGIN EXCLUSIVE");
    std::thread release([&] {
        std::this_thread::sleep_for(300ms);
        raw.run("ROLLBACK");
    });
    KeyedFile disks(multsetdLayout(), path);
    disks.setBusyTimeout(20ms);
    EXPECT_EQ(disks.open(), Error::FileLocked);
    EXPECT_TRUE(open(disks));
    release.join();
    EXPECT_TRUE(ui().messages.empty());
}

TEST_P(FileOpeningTest, OtherFailuresAreShownAndEndTheProgram) {
    struct Case {
        const char* what;
        fs::path path;
        const char* caption;
        std::string text;
        const char* reason;
    };
    fs::create_directory(file("FOLDER.DSK"));
    const Case cases[] = {
        {"a folder in the file's place", file("FOLDER.DSK"), "File Access Error",
         "File (HOME\\FILE.DSK) could not be opened.  Error: Access denied (5).", "Disk Error"},
        {"a folder that does not exist", file("MISSING") / "FILE.DSK", "File Creation Error",
         "Error: (Disk error (38)) creating HOME\\FILE.DSK.  Press OK to end this application.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui().messages.clear();
        endReasons.clear();
        KeyedFile disks(multsetdLayout(), c.path, "HOME\\FILE.DSK");
        EXPECT_FALSE(open(disks));
        ASSERT_EQ(ui().messages.size(), 1u);
        EXPECT_EQ(ui().messages[0].caption, c.caption);
        EXPECT_EQ(ui().messages[0].text, c.text);
        EXPECT_EQ(endReasons, std::vector<std::string>{c.reason});
    }
}

TEST_P(OpeningTest, FileOfAnotherLayoutEndsTheProgram) {
    const fs::path path = file("BROKEN.SRC");
    KeyedFile disks(multsetdLayout(), path);
    ASSERT_EQ(disks.create(), Error::None);
    KeyedFile sources(multsetfLayout(), path, "C:\\HOME\\BROKEN.SRC");
    EXPECT_FALSE(open(sources));
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].caption, "Invalid File");
    EXPECT_EQ(endReasons, std::vector<std::string>{"Invalid File!"});
}

// A home whose store cannot be reached ends the program at its first file with the reason,
// rather than showing nothing in it; nothing is created anywhere.
TEST_P(FileOpeningTest, UnreachableStoreIsReportedWithTheServersReason) {
    struct Case {
        const char* what;
        std::string setting;
        std::string reason;
    };
    const Case cases[] = {
        {"no server there", "postgresql:///vorn?host=" + file("nothing").string(), "No such file or directory"},
        {"not an address", "sqlite:QUILLMOR.PRJ", "not a postgresql:// URI"},
        {"a password in it", "postgresql://author:secret@localhost/vorn",
         "a password in the store's address is refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui().messages.clear();
        endReasons.clear();
        std::ofstream(file("STORE.INI")) << "Store=" << c.setting << "\n";
        KeyedFile projects(prjconfLayout(), file("QUILLMOR.PRJ"), "HOME\\QUILLMOR.PRJ");
        EXPECT_FALSE(open(projects));
        ASSERT_EQ(ui().messages.size(), 1u);
        EXPECT_EQ(ui().messages[0].caption, "File Access Error");
        EXPECT_EQ(
            ui().messages[0].text.find("File (HOME\\QUILLMOR.PRJ) could not be opened.  Error: Disk error (38): "), 0u)
            << ui().messages[0].text;
        EXPECT_NE(ui().messages[0].text.find(c.reason), std::string::npos) << ui().messages[0].text;
        EXPECT_EQ(ui().messages[0].text.find("secret"), std::string::npos);
        EXPECT_EQ(endReasons, std::vector<std::string>{"Disk Error"});
        EXPECT_FALSE(fs::exists(file("QUILLMOR.PRJ")));
    }
}

TEST_P(OpeningTest, FileIsClosedAfterItsLastUser) {
    KeyedFile tools(usertoolsLayout(), file("USERDEF.TLS"));
    {
        FileUse first(tools);
        ASSERT_TRUE(first.ok());
        {
            FileUse second(tools);
            EXPECT_EQ(tools.users(), 2);
        }
        EXPECT_TRUE(tools.isOpen());
    }
    EXPECT_FALSE(tools.isOpen());
    EXPECT_EQ(tools.users(), 0);
}

}  // namespace
}  // namespace vorn::store::testing
