// The record store on source-file lists of a large project: adding, reading in key order,
// and one committed put-back with change detection.
#include "store/keyed_file.h"
#include "store/project_layouts.h"
#include "store/transaction.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace vorn::store;
namespace fs = std::filesystem;

constexpr int kRecords = 10000;

// A private folder for the files, removed when the program ends.
class Scratch {
public:
    Scratch() {
        const char* work = std::getenv("VORN_BENCH_WORK");
        std::string pattern =
            ((work ? fs::path(work) : fs::temp_directory_path()) / "vorn-store-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& scratchDirectory() {
    static const Scratch scratch;
    return scratch.path();
}

void fillSource(Record& record, int i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.TXT", (i * 7919) % kRecords);
    record.clear();
    record.setText(msf::FNAME, name);
    record.setText(msf::FPATH, "C:\\PROJECTS\\DEMO\\RELEASE\\BIN");
    record.setReal(msf::FSIZE, 10000 + i);
    record.setNumber(msf::DSIZE, 6000 + i);
    record.setText(msf::FILEPROMPT, "Yes");
    record.setNumber(msf::FDISK, 1 + i % 5);
    record.setText(msf::DISKLABEL, "Demo Application Disk");
    record.setNumber(msf::FDSET, 1 + i % 3);
    record.setText(msf::DESTNAME, "DEFAULT");
    record.setText(msf::FTYTPE, "Component");
    record.setText(msf::SYSFILE, "NUL");
    record.setText(msf::DNAME, name);
    record.setText(msf::FSTATUS, "Compress");
    record.setText(msf::LONGFILENAME, std::string("Long Name Of ") + name);
}

// A fresh file holding kRecords source files, added in one transaction.
void fillFile(KeyedFile& sources) {
    sources.create();
    sources.open();
    Transaction transaction;
    transaction.begin({&sources});
    for (int i = 0; i < kRecords; ++i) {
        fillSource(sources.record(), i);
        if (sources.add() != Error::None) std::abort();
    }
    if (transaction.commit() != Error::None) std::abort();
}

void addInOneTransaction(benchmark::State& state) {
    for (auto _ : state) {
        KeyedFile sources(multsetfLayout(), scratchDirectory() / "ADD.SRC");
        fillFile(sources);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(addInOneTransaction)->Unit(benchmark::kMillisecond);

void readAllInGenkeyOrder(benchmark::State& state) {
    KeyedFile sources(multsetfLayout(), scratchDirectory() / "READ.SRC");
    fillFile(sources);
    for (auto _ : state) {
        int read = 0;
        sources.set(msf::GENKEY);
        while (sources.next() == Error::None) ++read;
        if (read != kRecords) std::abort();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(readAllInGenkeyOrder)->Unit(benchmark::kMillisecond);

// Opening checks the whole file: its layout, every record, and its keys.
void openAndCheck(benchmark::State& state) {
    KeyedFile sources(multsetfLayout(), scratchDirectory() / "OPEN.SRC");
    fillFile(sources);
    for (auto _ : state) {
        sources.close();
        if (sources.open() != Error::None) std::abort();
    }
}
BENCHMARK(openAndCheck)->Unit(benchmark::kMillisecond);

void putBackCommitted(benchmark::State& state) {
    KeyedFile sources(multsetfLayout(), scratchDirectory() / "PUT.SRC");
    fillFile(sources);
    int i = 0;
    for (auto _ : state) {
        sources.clear();
        sources.record().setNumber(msf::FDISK, 1 + i % 5);
        sources.set(msf::GENKEY, 1);
        if (sources.next() != Error::None) std::abort();
        sources.record().setNumber(msf::DSIZE, ++i);
        if (sources.putBack() != Error::None) std::abort();
    }
}
BENCHMARK(putBackCommitted)->Unit(benchmark::kMillisecond);

// A walk in diskette order that puts back every record it reads, as renumbering does: each
// put-back ends the read-ahead, so every record is found again from its place in a run of
// 2000 records with the same diskette number.
void putBackWalkInDiskOrder(benchmark::State& state) {
    KeyedFile sources(multsetfLayout(), scratchDirectory() / "WALK.SRC");
    fillFile(sources);
    int i = 0;
    for (auto _ : state) {
        int read = 0;
        sources.set(msf::BY_DISK);
        while (sources.next() == Error::None) {
            sources.record().setNumber(msf::DSIZE, ++i);
            if (sources.putBack() != Error::None) std::abort();
            ++read;
        }
        if (read != kRecords) std::abort();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(putBackWalkInDiskOrder)->Unit(benchmark::kMillisecond);

}  // namespace
