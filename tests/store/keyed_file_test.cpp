#include "store_fixture.h"

#include "store/copying.h"
#include "store/transaction.h"

#include <algorithm>
#include <cctype>
#include <thread>

namespace vorn::store::testing {
namespace {

using namespace std::chrono_literals;

class KeyedFileTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        createAndOpen(sources);
    }

    // The file names in the order a traversal of `key` reads them.
    std::vector<std::string> namesInOrder(KeyedFile& file, int key, bool forward = true) {
        std::vector<std::string> names;
        if (forward)
            file.set(key);
        else
            file.setToEnd(key);
        while ((forward ? file.next() : file.previous()) == Error::None)
            names.emplace_back(file.record().text(msf::FNAME));
        return names;
    }

    KeyedFile sources{multsetfLayout(), file("DEMO.SRC")};
};
VORN_ON_BOTH_ENGINES(KeyedFileTest);

TEST_P(KeyedFileTest, RecordsAreAddedReadChangedAndDeleted) {
    ASSERT_EQ(addSource(sources, "C:\\SRC", "ONE.TXT"), Error::None);
    ASSERT_EQ(addSource(sources, "C:\\SRC", "TWO.TXT"), Error::None);

    sources.clear();
    sources.record().setText(msf::FNAME, "two.txt");
    ASSERT_EQ(sources.get(msf::BY_FNAME), Error::RecordNotFound);  // case-sensitive key
    sources.record().setText(msf::FPATH, "c:\\src");
    ASSERT_EQ(sources.get(msf::NO_DUPSKEY), Error::None);
    EXPECT_EQ(sources.record().text(msf::FNAME), "TWO.TXT");

    sources.record().setNumber(msf::DSIZE, 1234);
    ASSERT_EQ(sources.putBack(), Error::None);
    ASSERT_EQ(sources.putBack(), Error::None);  // the station's own put-backs never conflict
    ASSERT_EQ(sources.erase(), Error::None);
    EXPECT_EQ(sources.erase(), Error::RecordNotFound);  // nothing read any more

    std::int64_t records = 0;
    ASSERT_EQ(sources.count(records), Error::None);
    EXPECT_EQ(records, 1);
}

TEST_P(KeyedFileTest, FieldsAreCutToTheirWidthAndTypeAsStored) {
    sources.clear();
    sources.record().setText(msf::FNAME, "VERYLONGNAME.TXT");
    sources.record().setText(msf::FPATH, std::string(300, 'p'));
    sources.record().setText(msf::PMTEXT, "Text with blanks   ");
    sources.record().setNumber(msf::FDISK, 70000);  // SHORT
    sources.record().setNumber(msf::LFNSUP, 257);   // BYTE
    sources.record().setReal(msf::FSIZE, 1.5e10);
    ASSERT_EQ(sources.add(), Error::None);

    KeyedFile other(multsetfLayout(), sources.path());
    ASSERT_EQ(other.open(), Error::None);
    other.set(msf::GENKEY);
    ASSERT_EQ(other.next(), Error::None);
    const Record& record = other.record();
    EXPECT_EQ(record.text(msf::FNAME), "VERYLONGNAME");
    EXPECT_EQ(record.text(msf::FPATH), std::string(260, 'p'));
    EXPECT_EQ(record.text(msf::PMTEXT), "Text with blanks");
    EXPECT_EQ(record.number(msf::FDISK), 70000 - 65536);
    EXPECT_EQ(record.number(msf::LFNSUP), 1);
    EXPECT_EQ(record.real(msf::FSIZE), 1.5e10);
}

TEST_P(KeyedFileTest, UniqueKeyRefusesTheSameNameInTheSameDirectoryOnly) {
    ASSERT_EQ(addSource(sources, "C:\\SRC", "README.TXT"), Error::None);

    EXPECT_EQ(addSource(sources, "c:\\src  ", "readme.txt"), Error::DuplicateKey);
    EXPECT_EQ(sources.duplicateKeyName(), "MSF:No_dupskey");
    EXPECT_EQ(sources.duplicateCheck(), Error::DuplicateKey);

    EXPECT_EQ(addSource(sources, "C:\\OTHER", "README.TXT"), Error::None);
    // Changing the second into the first is refused the same way.
    sources.record().setText(msf::FPATH, "C:\\SRC");
    EXPECT_EQ(sources.putBack(), Error::DuplicateKey);
    EXPECT_EQ(sources.duplicateKeyName(), "MSF:No_dupskey");

    std::int64_t records = 0;
    ASSERT_EQ(sources.count(records), Error::None);
    EXPECT_EQ(records, 2);
}

TEST_P(KeyedFileTest, OnlyTheFileNameKeyTellsLetterCaseApart) {
    const std::pair<const char*, const char*> files[] = {
        {"C:\\ONE", "a.txt"}, {"C:\\TWO", "B.TXT"}, {"C:\\THREE", "A.TXT"}};
    for (const auto& [path, name] : files) ASSERT_EQ(addSource(sources, path, name), Error::None);

    EXPECT_EQ(namesInOrder(sources, msf::BY_FNAME), (std::vector<std::string>{"A.TXT", "B.TXT", "a.txt"}));
    // Equal values of a key come in the order they were added.
    EXPECT_EQ(namesInOrder(sources, msf::GENKEY), (std::vector<std::string>{"a.txt", "A.TXT", "B.TXT"}));
    EXPECT_EQ(namesInOrder(sources, msf::GENKEY, false), (std::vector<std::string>{"B.TXT", "A.TXT", "a.txt"}));
}

TEST_P(KeyedFileTest, TraversalStartsAtAPartialKeyAndTurnsBack) {
    const std::pair<int, const char*> files[] = {{2, "B1.TXT"}, {1, "A1.TXT"}, {3, "C1.TXT"}, {2, "B2.TXT"}};
    for (const auto& [disk, name] : files) ASSERT_EQ(addSource(sources, "C:\\SRC", name, disk), Error::None);

    sources.clear();
    sources.record().setNumber(msf::FDISK, 2);
    sources.set(msf::GENKEY, 1);
    ASSERT_EQ(sources.next(), Error::None);
    EXPECT_EQ(sources.record().number(msf::FDISK), 2);
    ASSERT_EQ(sources.next(), Error::None);
    EXPECT_EQ(sources.record().number(msf::FDISK), 2);
    ASSERT_EQ(sources.next(), Error::None);
    EXPECT_EQ(sources.record().number(msf::FDISK), 3);
    EXPECT_EQ(sources.next(), Error::RecordNotFound);
    ASSERT_EQ(sources.previous(), Error::None);
    EXPECT_EQ(sources.record().number(msf::FDISK), 2);

    sources.clear();
    sources.record().setNumber(msf::FDISK, 2);
    sources.set(msf::GENKEY, 1);
    ASSERT_EQ(sources.previous(), Error::None);  // the last record before the place
    EXPECT_EQ(sources.record().number(msf::FDISK), 1);
    EXPECT_EQ(sources.previous(), Error::RecordNotFound);
}

TEST_P(KeyedFileTest, LongTraversalsReadEveryRecordOnceInBothDirections) {
    Transaction transaction;
    ASSERT_EQ(transaction.begin({&sources}), Error::None);
    constexpr int kRecords = 3000;
    for (int i = 0; i < kRecords; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%05d.TXT", (i * 7919) % kRecords);
        ASSERT_EQ(addSource(sources, "C:\\SRC", name, 1), Error::None);
    }
    ASSERT_EQ(transaction.commit(), Error::None);

    // All on one diskette: the order of BY_DISK among equal values is the order of adding.
    const auto byDisk = namesInOrder(sources, msf::BY_DISK);
    ASSERT_EQ(byDisk.size(), std::size_t{kRecords});
    for (int i = 0; i < kRecords; i += 499) {
        char name[16];
        std::snprintf(name, sizeof name, "F%05d.TXT", (i * 7919) % kRecords);
        EXPECT_EQ(byDisk[i], name);
    }
    const auto forward = namesInOrder(sources, msf::GENKEY);
    auto backward = namesInOrder(sources, msf::GENKEY, false);
    ASSERT_EQ(forward.size(), std::size_t{kRecords});
    EXPECT_TRUE(std::is_sorted(forward.begin(), forward.end()));
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, forward);
}

// Key values that differ only in letter case are one value: their records follow in the order
// of adding across the chunks a traversal reads, in both directions, and a run of them leads
// on to the runs before and after it.
TEST_P(KeyedFileTest, EqualKeyValuesKeepTheOrderOfAddingAcrossChunks) {
    struct Added {
        std::string path;
        std::string name;
    };
    std::vector<Added> added;
    for (int i = 0; i < 40; ++i) {
        added.push_back({"C:\\D" + std::to_string(100 + i), i % 2 ? "same.txt" : "SAME.TXT"});
        if (i % 7 == 3) added.push_back({"C:\\E" + std::to_string(100 + i), "zzz.txt"});
        if (i % 9 == 5) added.push_back({"C:\\F" + std::to_string(100 + i), "AAA.TXT"});
    }
    for (const Added& a : added) ASSERT_EQ(addSource(sources, a.path, a.name), Error::None);
    auto upper = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    std::stable_sort(added.begin(), added.end(),
                     [&](const Added& a, const Added& b) { return upper(a.name) < upper(b.name); });
    std::vector<std::string> paths, forward, backward;
    for (const Added& a : added) paths.push_back(a.path);

    sources.set(msf::GENKEY);
    while (sources.next() == Error::None) forward.emplace_back(sources.record().text(msf::FPATH));
    sources.setToEnd(msf::GENKEY);
    while (sources.previous() == Error::None) backward.emplace_back(sources.record().text(msf::FPATH));
    EXPECT_EQ(forward, paths);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, paths);
}

TEST_P(KeyedFileTest, RememberedPositionFindsTheRecordAgain) {
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"})
        ASSERT_EQ(addSource(sources, "C:\\SRC", name), Error::None);
    sources.set(msf::BY_FNAME);
    ASSERT_EQ(sources.next(), Error::None);
    ASSERT_EQ(sources.next(), Error::None);
    const Position atB = sources.position(msf::BY_FNAME);
    ASSERT_EQ(sources.next(), Error::None);
    ASSERT_EQ(sources.next(), Error::None);

    sources.restore(atB);
    ASSERT_EQ(sources.next(), Error::None);
    EXPECT_EQ(sources.record().text(msf::FNAME), "B.TXT");
    sources.restore(atB);
    ASSERT_EQ(sources.previous(), Error::None);
    EXPECT_EQ(sources.record().text(msf::FNAME), "A.TXT");

    sources.clear();
    ASSERT_EQ(sources.reget(atB), Error::None);
    EXPECT_EQ(sources.record().text(msf::FNAME), "B.TXT");
    ASSERT_EQ(sources.erase(), Error::None);
    EXPECT_EQ(sources.reget(atB), Error::RecordNotFound);
    sources.restore(atB);  // the place stays: the next record follows it
    ASSERT_EQ(sources.next(), Error::None);
    EXPECT_EQ(sources.record().text(msf::FNAME), "C.TXT");
}

TEST_P(KeyedFileTest, AnotherStationsChangeIsDetectedOnPutBackAndDelete) {
    ASSERT_EQ(addSource(sources, "C:\\SRC", "SHARED.TXT"), Error::None);
    KeyedFile station2(multsetfLayout(), sources.path());
    ASSERT_EQ(station2.open(), Error::None);

    auto readBoth = [&] {
        for (KeyedFile* station : {&sources, &station2}) {
            station->clear();
            station->record().setText(msf::FNAME, "SHARED.TXT");
            ASSERT_EQ(station->get(msf::BY_FNAME), Error::None);
        }
    };
    readBoth();
    station2.record().setText(msf::PMTEXT, "from station 2");
    ASSERT_EQ(station2.putBack(), Error::None);
    sources.record().setText(msf::PMTEXT, "from station 1");
    EXPECT_EQ(sources.putBack(), Error::ChangedByAnotherStation);
    EXPECT_EQ(sources.erase(), Error::ChangedByAnotherStation);

    readBoth();  // re-read: the save goes through
    EXPECT_EQ(sources.record().text(msf::PMTEXT), "from station 2");
    ASSERT_EQ(sources.putBack(), Error::None);

    ASSERT_EQ(sources.erase(), Error::None);
    EXPECT_EQ(station2.putBack(), Error::RecordNotFound);
}

TEST_P(KeyedFileTest, TraversalSeesAnotherStationsChangeAfterAPause) {
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) ASSERT_EQ(addSource(sources, "C:\\SRC", name), Error::None);
    KeyedFile station2(multsetfLayout(), sources.path());
    ASSERT_EQ(station2.open(), Error::None);

    sources.set(msf::BY_FNAME);
    ASSERT_EQ(sources.next(), Error::None);
    station2.clear();
    station2.record().setText(msf::FNAME, "C.TXT");
    ASSERT_EQ(station2.get(msf::BY_FNAME), Error::None);
    station2.record().setText(msf::PMTEXT, "changed");
    ASSERT_EQ(station2.putBack(), Error::None);
    std::this_thread::sleep_for(30ms);  // a user looking at the window

    ASSERT_EQ(sources.next(), Error::None);
    ASSERT_EQ(sources.next(), Error::None);
    EXPECT_EQ(sources.record().text(msf::PMTEXT), "changed");
    ASSERT_EQ(sources.putBack(), Error::None);
}

TEST_P(KeyedFileTest, TransactionOverTwoFilesCommitsBothOrNeither) {
    KeyedFile disks(multsetdLayout(), file("DEMO.DSK"));
    createAndOpen(disks);
    auto addBoth = [&](int disk) {
        disks.clear();
        disks.record().setNumber(msd::FDISK, disk);
        ASSERT_EQ(disks.add(), Error::None);
        ASSERT_EQ(addSource(sources, "C:\\SRC", "F" + std::to_string(disk) + ".TXT", disk), Error::None);
    };
    {
        Transaction transaction;
        ASSERT_EQ(transaction.begin({&disks, &sources}), Error::None);
        addBoth(1);
        transaction.rollback();
    }
    {
        Transaction transaction;
        ASSERT_EQ(transaction.begin({&disks, &sources}), Error::None);
        addBoth(2);
    }  // ended without commit
    {
        Transaction transaction;
        ASSERT_EQ(transaction.begin({&disks, &sources}), Error::None);
        addBoth(3);
        ASSERT_EQ(transaction.commit(), Error::None);
    }
    KeyedFile otherDisks(multsetdLayout(), disks.path());
    KeyedFile otherSources(multsetfLayout(), sources.path());
    ASSERT_EQ(otherDisks.open(), Error::None);
    ASSERT_EQ(otherSources.open(), Error::None);
    std::int64_t diskCount = 0, sourceCount = 0;
    ASSERT_EQ(otherDisks.count(diskCount), Error::None);
    ASSERT_EQ(otherSources.count(sourceCount), Error::None);
    EXPECT_EQ(diskCount, 1);
    EXPECT_EQ(sourceCount, 1);
    otherSources.set(msf::BY_DISK);
    ASSERT_EQ(otherSources.next(), Error::None);
    EXPECT_EQ(otherSources.record().number(msf::FDISK), 3);
}

TEST_P(KeyedFileTest, PutBackRolledBackCanBeSavedAgain) {
    ASSERT_EQ(addSource(sources, "C:\\SRC", "A.TXT"), Error::None);
    sources.record().setText(msf::PMTEXT, "first try");
    {
        Transaction transaction;
        ASSERT_EQ(transaction.begin({&sources}), Error::None);
        ASSERT_EQ(sources.putBack(), Error::None);
        transaction.rollback();
    }
    EXPECT_EQ(sources.putBack(), Error::None);
}

TEST_P(KeyedFileTest, RemovedFileIsGone) {
    ASSERT_EQ(addSource(sources, "C:\\SRC", "A.TXT"), Error::None);
    ASSERT_EQ(sources.remove(), Error::None);
    EXPECT_FALSE(std::filesystem::exists(sources.path()));
    EXPECT_EQ(sources.open(), Error::FileNotFound);
    EXPECT_EQ(sources.remove(), Error::FileNotFound);
    EXPECT_EQ(sources.next(), Error::RecordNotFound);
    EXPECT_EQ(sources.add(), Error::FileNotFound);
}

TEST_P(KeyedFileTest, CopyHoldsEveryRecordInItsOrder) {
    const std::pair<const char*, const char*> files[] = {
        {"C:\\ONE", "b.txt"}, {"C:\\ONE", "A.TXT"}, {"C:\\TWO", "B.TXT"}, {"C:\\TWO", "a.txt"}};
    for (const auto& [path, name] : files) ASSERT_EQ(addSource(sources, path, name), Error::None);
    sources.close();
    KeyedFile copy(multsetfLayout(), file("COPY.SRC"));
    ASSERT_EQ(copyKeyedFile(sources, copy), Error::None);
    ASSERT_EQ(copy.open(), Error::None);
    EXPECT_EQ(namesInOrder(copy, msf::GENKEY), (std::vector<std::string>{"A.TXT", "a.txt", "b.txt", "B.TXT"}));
    EXPECT_EQ(namesInOrder(copy, msf::BY_FNAME), (std::vector<std::string>{"A.TXT", "B.TXT", "a.txt", "b.txt"}));

    KeyedFile missing(multsetfLayout(), file("NONE.SRC"));
    KeyedFile notMade(multsetfLayout(), file("NOTMADE.SRC"));
    EXPECT_EQ(copyKeyedFile(missing, notMade), Error::FileNotFound);
    EXPECT_EQ(notMade.open(), Error::FileNotFound);
}

}  // namespace
}  // namespace vorn::store::testing
