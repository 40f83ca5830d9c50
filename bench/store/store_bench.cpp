// The record store on source-file lists of a large project: adding, reading in key order,
// and one committed put-back with change detection; each on SQLite files and on a database
// server (the address in the file VORN_BENCH_POSTGRES names, as tools/test-postgres.sh
// writes it; without one the server's runs are skipped).
#include "store/keyed_file.h"
#include "store/project_layouts.h"
#include "store/transaction.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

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

enum class Engine { Files, Server };

// The folder of one engine's files: on the server, a home whose STORE.INI names a schema of
// this run's own.
fs::path scratchDirectory(Engine engine) {
    static const Scratch scratch;
    const fs::path home = scratch.path() / (engine == Engine::Files ? "files" : "server");
    if (fs::exists(home)) return home;
    fs::create_directories(home);
    if (engine == Engine::Server) {
        std::string address;
        if (const char* file = std::getenv("VORN_BENCH_POSTGRES")) std::getline(std::ifstream(file), address);
        if (!address.empty())
            std::ofstream(home / "STORE.INI") << "Store=" << address << "&schema=bench_" << getpid() << "\n";
    }
    return home;
}

// Whether the engine can be measured here; if not, the benchmark says why.
bool available(benchmark::State& state, Engine engine) {
    if (engine == Engine::Files || fs::exists(scratchDirectory(engine) / "STORE.INI")) return true;
    state.SkipWithError("no database server (VORN_BENCH_POSTGRES)");
    return false;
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
    if (sources.create() != Error::None || sources.open() != Error::None) std::abort();
    Transaction transaction;
    transaction.begin({&sources});
    for (int i = 0; i < kRecords; ++i) {
        fillSource(sources.record(), i);
        if (sources.add() != Error::None) std::abort();
    }
    if (transaction.commit() != Error::None) std::abort();
}

void addInOneTransaction(benchmark::State& state, Engine engine) {
    if (!available(state, engine)) return;
    for (auto _ : state) {
        KeyedFile sources(multsetfLayout(), scratchDirectory(engine) / "ADD.SRC");
        fillFile(sources);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK_CAPTURE(addInOneTransaction, Files, Engine::Files)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(addInOneTransaction, Server, Engine::Server)->Unit(benchmark::kMillisecond);

void readAllInGenkeyOrder(benchmark::State& state, Engine engine) {
    if (!available(state, engine)) return;
    KeyedFile sources(multsetfLayout(), scratchDirectory(engine) / "READ.SRC");
    fillFile(sources);
    for (auto _ : state) {
        int read = 0;
        sources.set(msf::GENKEY);
        while (sources.next() == Error::None) ++read;
        if (read != kRecords) std::abort();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK_CAPTURE(readAllInGenkeyOrder, Files, Engine::Files)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readAllInGenkeyOrder, Server, Engine::Server)->Unit(benchmark::kMillisecond);

// Opening checks the whole file: its layout, every record, and its keys.
void openAndCheck(benchmark::State& state, Engine engine) {
    if (!available(state, engine)) return;
    KeyedFile sources(multsetfLayout(), scratchDirectory(engine) / "OPEN.SRC");
    fillFile(sources);
    for (auto _ : state) {
        sources.close();
        if (sources.open() != Error::None) std::abort();
    }
}
BENCHMARK_CAPTURE(openAndCheck, Files, Engine::Files)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openAndCheck, Server, Engine::Server)->Unit(benchmark::kMillisecond);

void putBackCommitted(benchmark::State& state, Engine engine) {
    if (!available(state, engine)) return;
    KeyedFile sources(multsetfLayout(), scratchDirectory(engine) / "PUT.SRC");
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
BENCHMARK_CAPTURE(putBackCommitted, Files, Engine::Files)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(putBackCommitted, Server, Engine::Server)->Unit(benchmark::kMillisecond);

// A walk in diskette order that puts back every record it reads, as renumbering does: each
// put-back ends the read-ahead, so every record is found again from its place in a run of
// 2000 records with the same diskette number.
void putBackWalkInDiskOrder(benchmark::State& state, Engine engine) {
    if (!available(state, engine)) return;
    KeyedFile sources(multsetfLayout(), scratchDirectory(engine) / "WALK.SRC");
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
BENCHMARK_CAPTURE(putBackWalkInDiskOrder, Files, Engine::Files)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(putBackWalkInDiskOrder, Server, Engine::Server)->Unit(benchmark::kMillisecond);

}  // namespace
