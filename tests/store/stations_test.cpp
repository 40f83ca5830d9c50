// Several stations on one store at once, each with a connection of its own, as VORN32 runs on
// several machines: no put-back is lost, and a renumbering cascade is seen whole.
#include "store_fixture.h"

#include "store/referential.h"
#include "store/transaction.h"

#include <thread>

namespace vorn::store::testing {
namespace {

using namespace std::chrono_literals;

using StationsTest = StoreTest;
VORN_ON_BOTH_ENGINES(StationsTest);

// One station's save of a changed field, as a form does it: a put-back in a transaction; a
// change of another station is read again and the change made once more.
Error addOneToSize(KeyedFile& sources, int& retries) {
    // Each pass reads SHARED.TXT again, so the increment builds on the size stored last. Only
    // ChangedByAnotherStation and FileLocked are tried again; any other result, None included,
    // ends the save.
    for (;;) {
        sources.clear();
        sources.record().setText(msf::FNAME, "SHARED.TXT");
        Error error = sources.get(msf::BY_FNAME);
        if (error != Error::None) return error;
        // Read 41, store 42: four stations doing this 25 times each must end on 100.
        sources.record().setNumber(msf::DSIZE, sources.record().number(msf::DSIZE) + 1);
        Transaction transaction;
        // Put-back and commit run only while every earlier step returned None, so the first error
        // decides whether to retry.
        error = transaction.begin({&sources});
        if (error == Error::None) error = sources.putBack();
        if (error == Error::None) error = transaction.commit();
        if (error != Error::ChangedByAnotherStation && error != Error::FileLocked) return error;
        ++retries;
    }
}

TEST_P(StationsTest, FourStationsSavingOneRecordLoseNoUpdate) {
    {
        // This creating KeyedFile is closed at the brace, before the stations open their own.
        KeyedFile sources(multsetfLayout(), file("DEMO.SRC"));
        createAndOpen(sources);
        ASSERT_EQ(addSource(sources, "C:\\SRC", "SHARED.TXT"), Error::None);
    }
    constexpr int kStations = 4;
    constexpr int kSaves = 25;
    std::vector<Error> failures(kStations, Error::None);
    std::vector<int> retries(kStations, 0);
    std::vector<std::thread> stations;
    for (int s = 0; s < kStations; ++s) {
        // `s` is copied. The failures and retries vectors are shared, but each thread writes only
        // its own element.
        stations.emplace_back([&, s] {
            KeyedFile sources(multsetfLayout(), file("DEMO.SRC"));
            failures[s] = sources.open();
            // The first failure stops this station and stays in failures[s] for the check below.
            for (int i = 0; i < kSaves && failures[s] == Error::None; ++i)
                failures[s] = addOneToSize(sources, retries[s]);
        });
    }
    for (std::thread& station : stations) station.join();
    for (int s = 0; s < kStations; ++s) EXPECT_EQ(failures[s], Error::None) << "station " << s;

    KeyedFile sources(multsetfLayout(), file("DEMO.SRC"));
    ASSERT_EQ(sources.open(), Error::None);
    sources.record().setText(msf::FNAME, "SHARED.TXT");
    ASSERT_EQ(sources.get(msf::BY_FNAME), Error::None);
    // The record was added without a size, so 4 × 25 = 100 means no save was lost.
    EXPECT_EQ(sources.record().number(msf::DSIZE), kStations * kSaves);
}

// The main thread renumbers the path twenty times between 3 and 7 while a second station walks all
// six children. A walk finding some but not all on one number would show a cascade seen half done.
TEST_P(StationsTest, ReaderDuringRenumberingSeesAllOldOrAllNewNumbers) {
    KeyedFile paths(multsetpLayout(), file("DEMO.TGT"));
    KeyedFile sources(multsetfLayout(), file("DEMO.SRC"));
    createAndOpen(paths);
    createAndOpen(sources);
    paths.clear();
    paths.record().setNumber(msp::FDSET, 3);
    ASSERT_EQ(paths.add(), Error::None);
    constexpr int kChildren = 6;  // one read of the other station reads them all
    for (int i = 0; i < kChildren; ++i)
        ASSERT_EQ(addSource(sources, "C:\\SRC", "F" + std::to_string(i) + ".TXT", 1, 3), Error::None);

    // `seen` is written only by the reader and read after join. `done` is atomic because both
    // threads touch it.
    std::atomic<bool> done{false};
    std::vector<std::string> seen;
    std::thread reader([&] {
        KeyedFile station(multsetfLayout(), file("DEMO.SRC"));
        if (station.open() != Error::None) {
            seen.push_back("not opened");
            return;
        }
        while (!done) {
            std::int64_t threes = 0, sevens = 0;
            station.set(msf::BY_FNAME);
            Error error;
            // Any number but 3 is counted as 7.
            while ((error = station.next()) == Error::None)
                (station.record().number(msf::FDSET) == 3 ? threes : sevens) += 1;
            // A walk ending in anything but RecordNotFound is recorded. So is one with between 1
            // and 5 threes; 0 or 6 are whole states.
            if (error != Error::RecordNotFound)
                seen.push_back(describe(error));
            else if (threes != 0 && threes != kChildren)
                seen.push_back(std::to_string(threes) + " of " + std::to_string(kChildren) + " on the old number");
            std::this_thread::sleep_for(1ms);
        }
    });
    std::int64_t number = 3;
    for (int round = 0; round < 20; ++round) {
        paths.clear();
        paths.record().setNumber(msp::FDSET, number);
        ASSERT_EQ(paths.get(msp::FDSET_KEY), Error::None);
        // Alternates 3 → 7 → 3, each round passing the number the children hold now.
        const std::int64_t next = number == 3 ? 7 : 3;
        paths.record().setNumber(msp::FDSET, next);
        ASSERT_EQ(putBackRenumbering(paths, msp::FDSET, number, {sources, msf::BY_DEST, msf::FDSET}), Error::None);
        number = next;
    }
    done = true;
    reader.join();
    // gtest builds the streamed message only when the expectation fails, so front() is reached
    // only when `seen` has an entry.
    EXPECT_TRUE(seen.empty()) << seen.front();
}

TEST_P(StationsTest, TransactionKeepsOtherWritersWaitingButNotReaders) {
    KeyedFile disks(multsetdLayout(), file("DEMO.DSK"));
    createAndOpen(disks);
    disks.clear();
    disks.record().setNumber(msd::FDISK, 1);
    ASSERT_EQ(disks.add(), Error::None);
    KeyedFile station2(multsetdLayout(), file("DEMO.DSK"));
    ASSERT_EQ(station2.open(), Error::None);
    station2.setBusyTimeout(50ms);

    Transaction holding;
    ASSERT_EQ(holding.begin({&disks}), Error::None);
    station2.clear();
    station2.record().setNumber(msd::FDISK, 1);
    // Reading goes on while the first station's transaction is open.
    EXPECT_EQ(station2.get(msd::FDISK_NUM), Error::None);
    Transaction waiting;
    EXPECT_EQ(waiting.begin({&station2}), Error::FileLocked);
    station2.record().setText(msd::DISKLABEL, "Second station");
    // A put-back outside a transaction is kept waiting by the lock too.
    EXPECT_EQ(station2.putBack(), Error::FileLocked);
    holding.rollback();

    // Once rolled back, the first station holds no lock and the same put-back goes through.
    EXPECT_EQ(station2.putBack(), Error::None);  // once the first station lets go
}

class ServerGoneTest : public StoreTest {
protected:
    // Ends every connection of the store's own to this test's schema, as a server going away
    // would, and returns how many there were.
    int endStoreConnections() {
        // Terminates every server process but this connection's own whose last query text names
        // the schema. count() over those rows gives how many were asked to end.
        return std::stoi(
            server().run("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE pid <> pg_backend_pid() "
                         "AND query LIKE '%\"" +
                         schemaName() + "\".%'"));
    }
};
// Server engine only. Without a test server, the base SetUp skips it.
INSTANTIATE_TEST_SUITE_P(Engines, ServerGoneTest, ::testing::Values(Backend::Server), backendName);

TEST_P(ServerGoneTest, WalkIsReportedAndCascadeLeavesNothingHalfWritten) {
    KeyedFile paths(multsetpLayout(), file("DEMO.TGT"));
    KeyedFile sources(multsetfLayout(), file("DEMO.SRC"));
    createAndOpen(paths);
    createAndOpen(sources);
    paths.clear();
    paths.record().setNumber(msp::FDSET, 3);
    ASSERT_EQ(paths.add(), Error::None);
    {
        Transaction transaction;
        ASSERT_EQ(transaction.begin({&sources}), Error::None);
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(addSource(sources, "C:\\SRC", "F" + std::to_string(1000 + i) + ".TXT", 1, 3), Error::None);
        ASSERT_EQ(transaction.commit(), Error::None);
    }

    // A walk whose connection ends half way is reported, not taken for the end of the list.
    sources.set(msf::BY_FNAME);
    int read = 0;
    Error error = Error::None;
    while ((error = sources.next()) == Error::None) {
        // After the 20th record the store's connection is ended, so a later next() must fail
        // rather than end the walk quietly.
        if (++read == 20) {
            ASSERT_GE(endStoreConnections(), 1);
        }
    }
    // DiskError, not RecordNotFound, and fewer than 200 read: the walk was cut off and said so,
    // with a reason.
    EXPECT_EQ(error, Error::DiskError);
    EXPECT_LT(read, 200);
    EXPECT_NE(sources.reason(), "");

    // A cascade whose connection ends half way is undone whole.
    sources.close();
    paths.close();
    ASSERT_EQ(sources.open(), Error::None);
    ASSERT_EQ(paths.open(), Error::None);
    paths.clear();
    paths.record().setNumber(msp::FDSET, 3);
    ASSERT_EQ(paths.get(msp::FDSET_KEY), Error::None);
    {
        Transaction transaction;
        ASSERT_EQ(transaction.begin({&paths, &sources}), Error::None);
        paths.record().setNumber(msp::FDSET, 7);
        ASSERT_EQ(paths.putBack(), Error::None);
        // Each get through BY_DEST finds a child still on 3, since the ones moved before are on 7
        // now. Five are moved before the connection ends.
        for (int i = 0; i < 5; ++i) {
            sources.clear();
            sources.record().setNumber(msf::FDSET, 3);
            ASSERT_EQ(sources.get(msf::BY_DEST), Error::None);
            sources.record().setNumber(msf::FDSET, 7);
            ASSERT_EQ(sources.putBack(), Error::None);
        }
        ASSERT_GE(endStoreConnections(), 1);
        EXPECT_EQ(transaction.commit(), Error::DiskError);
    }
    KeyedFile station(multsetfLayout(), file("DEMO.SRC"));
    ASSERT_EQ(station.open(), Error::None);
    station.set(msf::BY_DEST);
    int onOld = 0;
    while (station.next() == Error::None) onOld += station.record().number(msf::FDSET) == 3;
    // All 200 are still on 3, so none of the five moves survived the failed commit.
    EXPECT_EQ(onOld, 200);
}

}  // namespace
}  // namespace vorn::store::testing
