/*
 * Tests deleteUnlessReferenced and putBackRenumbering on both engines. ReferentialTest opens the
 * source-file store `sources` for each test, and each test makes its own parent files.
 * RenumberingTest adds target paths 3 and 5 with five source files pointing at them.
 * destinations() reads through a second KeyedFile, so only stored values count. injectFailure
 * makes the store itself reject one child's put-back, so a cascade can be seen failing part way.
 */
#include "store_fixture.h"

#include "store/referential.h"

#include <sqlite3.h>

namespace vorn::store::testing {
namespace {

class ReferentialTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        createAndOpen(sources);
    }

    // Adds a numbered parent record (a diskette or target path) to `file`.
    static void addNumbered(KeyedFile& file, int field, int number) {
        file.clear();
        file.record().setNumber(field, number);
        // ASSERT_EQ in a void helper returns only from this helper, so the caller carries on after
        // a failed add.
        ASSERT_EQ(file.add(), Error::None);
    }

    // Reads the parent record numbered `number` into the buffer.
    static Error readNumbered(KeyedFile& file, int field, int key, int number) {
        file.clear();
        file.record().setNumber(field, number);
        // The get's error is returned, not asserted, so tests can expect RecordNotFound once a
        // parent has been deleted or renumbered.
        return file.get(key);
    }

    // The destination number of every source file, in name order, as another station sees it.
    std::vector<std::int64_t> destinations() {
        // A second KeyedFile on the same path: a value counts only once it is stored, not while it
        // sits in the buffer of `sources`.
        KeyedFile station(multsetfLayout(), sources.path());
        EXPECT_EQ(station.open(), Error::None);
        std::vector<std::int64_t> numbers;
        // Name order fixes the positions. With A.TXT to E.TXT, {7, 5, 7, 7, 7} means every file
        // but B.TXT is on path 7.
        station.set(msf::BY_FNAME);
        while (station.next() == Error::None) numbers.push_back(station.record().number(msf::FDSET));
        return numbers;
    }

    KeyedFile sources{multsetfLayout(), file("DEMO.SRC")};
};
VORN_ON_BOTH_ENGINES(ReferentialTest);

TEST_P(ReferentialTest, DiskettesWithFilesCannotBeDeletedUntilTheFilesMove) {
    KeyedFile disks(multsetdLayout(), file("DEMO.DSK"));
    createAndOpen(disks);
    addNumbered(disks, msd::FDISK, 1);
    addNumbered(disks, msd::FDISK, 2);
    ASSERT_EQ(addSource(sources, "C:\\SRC", "A.TXT", 1), Error::None);
    // The children of a diskette: the source file, its diskette key and the field holding the
    // diskette number.
    const ChildLink files{sources, msf::BY_DISK, msf::FDISK};

    // The delete works on the record read into `disks`, so diskette 1 is read first.
    ASSERT_EQ(readNumbered(disks, msd::FDISK, msd::FDISK_NUM, 1), Error::None);
    Error error = Error::None;
    // A.TXT still points at diskette 1, so the delete is refused and one message box is shown.
    EXPECT_EQ(deleteUnlessReferenced(disks, msd::FDISK, files, error), DeleteResult::Referenced);
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].caption, "Referential Integrity Delete Error");
    EXPECT_EQ(ui().messages[0].text,
              "This record is referenced from the file MULTSETF.  This record cannot be deleted "
              "while these references exist.");
    EXPECT_EQ(readNumbered(disks, msd::FDISK, msd::FDISK_NUM, 1), Error::None);

    sources.clear();
    sources.record().setText(msf::FNAME, "A.TXT");
    ASSERT_EQ(sources.get(msf::BY_FNAME), Error::None);
    sources.record().setNumber(msf::FDISK, 2);
    ASSERT_EQ(sources.putBack(), Error::None);

    ASSERT_EQ(readNumbered(disks, msd::FDISK, msd::FDISK_NUM, 1), Error::None);
    EXPECT_EQ(deleteUnlessReferenced(disks, msd::FDISK, files, error), DeleteResult::Deleted);
    EXPECT_EQ(readNumbered(disks, msd::FDISK, msd::FDISK_NUM, 1), Error::RecordNotFound);
    EXPECT_EQ(ui().messages.size(), 1u);
}

TEST_P(ReferentialTest, LanguageUsedByAProjectCannotBeDeleted) {
    KeyedFile languages(tgtlangsLayout(), file("PLUGIN.LGS"));
    KeyedFile projects(prjconfLayout(), file("QUILLMOR.PRJ"));
    createAndOpen(languages);
    createAndOpen(projects);
    languages.clear();
    languages.record().setText(tgt::TLANG, "GER");
    ASSERT_EQ(languages.add(), Error::None);
    projects.clear();
    projects.record().setText(prj::PRJNAME, "DEMO");
    // The project holds the language in lower case and still counts as a reference to GER.
    projects.record().setText(prj::TLANG, "ger");
    ASSERT_EQ(projects.add(), Error::None);

    Error error = Error::None;
    EXPECT_EQ(deleteUnlessReferenced(languages, tgt::TLANG, {projects, prj::LANGKEY, prj::TLANG}, error),
              DeleteResult::Referenced);
    ASSERT_EQ(ui().messages.size(), 1u);
    // The message names the child by its layout (prjconf here, MULTSETF above), not by its file
    // name QUILLMOR.PRJ.
    EXPECT_EQ(ui().messages[0].text,
              "This record is referenced from the file prjconf.  This record cannot be deleted "
              "while these references exist.");
}

class RenumberingTest : public ReferentialTest {
protected:
    void SetUp() override {
        ReferentialTest::SetUp();
        createAndOpen(paths);
        addNumbered(paths, msp::FDSET, 3);
        addNumbered(paths, msp::FDSET, 5);
        // Four children on path 3 (A, C, D, E) and B.TXT on 5, all on diskette 1.
        const std::pair<const char*, int> files[] = {
            {"A.TXT", 3}, {"B.TXT", 5}, {"C.TXT", 3}, {"D.TXT", 3}, {"E.TXT", 3}};
        for (const auto& [name, destination] : files)
            ASSERT_EQ(addSource(sources, "C:\\SRC", name, 1, destination), Error::None);
    }

    // Renumbers target path 3 to 7 as the target-path form saves it.
    Error renumber3To7() {
        EXPECT_EQ(readNumbered(paths, msp::FDSET, msp::FDSET_KEY, 3), Error::None);
        // The old number is kept before the field changes, then passed on as the number the
        // children hold now.
        const std::int64_t old = paths.record().number(msp::FDSET);
        paths.record().setNumber(msp::FDSET, 7);
        return putBackRenumbering(paths, msp::FDSET, old, {sources, msf::BY_DEST, msf::FDSET});
    }

    // Makes every put-back of a record with MSF:DSIZE 999 fail, as a failing disk would, or
    // no longer.
    void injectFailure(bool on) {
        // Server: a plpgsql trigger raises an exception on each update of a row whose old DSIZE is
        // 999. Its function lives in the test's schema, so TearDown's DROP SCHEMA CASCADE removes
        // it even after only the trigger is dropped.
        if (onServer()) {
            const std::string function = "\"" + schemaName() + "\".injected()";
            server().run(on ? "CREATE FUNCTION " + function +
                                  " RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF OLD.\"MSF:DSIZE\" = 999 THEN "
                                  "RAISE EXCEPTION 'injected'; END IF; RETURN NEW; END$$; "
                                  "CREATE TRIGGER injected BEFORE UPDATE ON " +
                                  tableOf("DEMO.SRC") + " FOR EACH ROW EXECUTE FUNCTION " + function
                            : "DROP TRIGGER injected ON " + tableOf("DEMO.SRC"));
            return;
        }
        // Files: a connection of the test's own adds the trigger to the MULTSETF table in the
        // source file, where the store's connection meets it too.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(sources.path().c_str(), &raw), SQLITE_OK);
        const char* text = on ? "CREATE TRIGGER injected BEFORE UPDATE ON MULTSETF "
                                "WHEN old.\"MSF:DSIZE\" = 999 BEGIN SELECT RAISE(ABORT, 'injected'); END"
                              : "DROP TRIGGER injected";
        EXPECT_EQ(sqlite3_exec(raw, text, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }

    KeyedFile paths{multsetpLayout(), file("DEMO.TGT")};
};
VORN_ON_BOTH_ENGINES(RenumberingTest);

TEST_P(RenumberingTest, NewNumberIsCarriedToEveryChild) {
    ASSERT_EQ(renumber3To7(), Error::None);
    EXPECT_EQ(destinations(), (std::vector<std::int64_t>{7, 5, 7, 7, 7}));
    EXPECT_EQ(readNumbered(paths, msp::FDSET, msp::FDSET_KEY, 7), Error::None);
    EXPECT_EQ(readNumbered(paths, msp::FDSET, msp::FDSET_KEY, 3), Error::RecordNotFound);
}

TEST_P(RenumberingTest, FailurePartWayLeavesEveryChildOnTheOldNumber) {
    // The third child refuses the change, as a failing disk would.
    sources.clear();
    sources.record().setText(msf::FNAME, "D.TXT");
    ASSERT_EQ(sources.get(msf::BY_FNAME), Error::None);
    // DSIZE 999 is set before the trigger exists, so this put-back still succeeds.
    sources.record().setNumber(msf::DSIZE, 999);
    ASSERT_EQ(sources.putBack(), Error::None);
    injectFailure(true);

    EXPECT_NE(renumber3To7(), Error::None);
    // Every child is back on 3 and there is no path 7, so the cascade was undone whole, whichever
    // children had been written first.
    EXPECT_EQ(destinations(), (std::vector<std::int64_t>{3, 5, 3, 3, 3}));
    EXPECT_EQ(readNumbered(paths, msp::FDSET, msp::FDSET_KEY, 7), Error::RecordNotFound);

    // Once the cause has gone, saving again succeeds.
    injectFailure(false);
    ASSERT_EQ(renumber3To7(), Error::None);
    EXPECT_EQ(destinations(), (std::vector<std::int64_t>{7, 5, 7, 7, 7}));
}

TEST_P(RenumberingTest, ParentChangedByAnotherStationIsNotSaved) {
    ASSERT_EQ(readNumbered(paths, msp::FDSET, msp::FDSET_KEY, 3), Error::None);
    KeyedFile station2(multsetpLayout(), paths.path());
    ASSERT_EQ(station2.open(), Error::None);
    ASSERT_EQ(readNumbered(station2, msp::FDSET, msp::FDSET_KEY, 3), Error::None);
    // Another station changes path 3 after `paths` has read it.
    station2.record().setText(msp::DESTNAME, "\\OTHER");
    ASSERT_EQ(station2.putBack(), Error::None);

    paths.record().setNumber(msp::FDSET, 7);
    // Only the number differs in the buffer of `paths`, yet the save is refused because the stored
    // record changed after it was read.
    EXPECT_EQ(putBackRenumbering(paths, msp::FDSET, 3, {sources, msf::BY_DEST, msf::FDSET}),
              Error::ChangedByAnotherStation);
    EXPECT_EQ(destinations(), (std::vector<std::int64_t>{3, 5, 3, 3, 3}));
}

}  // namespace
}  // namespace vorn::store::testing
