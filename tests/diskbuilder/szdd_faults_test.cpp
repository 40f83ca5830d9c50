// The SZDD coder with each file call failing in turn: a failure is reported, never a success
// with a file cut short.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "../support/fault_injection.h"
#include "diskbuilder/szdd_coder.h"

namespace vorn::diskbuilder {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Text with repeats and noise, long enough for several writes of each stream buffer.
std::string sampleText() {
    // A fixed seed makes the text the same on every run.
    std::mt19937 random(7);
    std::string text;
    while (text.size() < 100'000) {
        text += "Demo Setup Disk #1 FILE.EXE ";
        text += static_cast<char>('A' + random() % 26);
    }
    return text;
}

class SzddFaults : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vorn-szdd-faults-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in place, so `pattern` becomes the new
        // folder's name.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        writeAll(dir_ / "PLAIN.TXT", original_);
        // The packed file made here with no faults is the reference that each faulted run is
        // compared with.
        ASSERT_EQ(compressFile(dir_ / "PLAIN.TXT", dir_ / "PACKED.TX_"), DiskFileResult::Done);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
    const std::string original_ = sampleText();
};

TEST_F(SzddFaults, CompressingReportsEveryFailedCall) {
    const std::string packed = readAll(dir_ / "PACKED.TX_");
    DiskFileResult result{};
    // The first callback removes the output before each run, the second compresses, and the third
    // checks. A run where the fault fired must not report Done; a run where it did not must match
    // the reference byte for byte.
    const long points = testing::faultEachCallInTurn(
        [&] { fs::remove(dir_ / "OUT.TX_"); }, [&] { result = compressFile(dir_ / "PLAIN.TXT", dir_ / "OUT.TX_"); },
        [&](long failAt, bool fired) {
            SCOPED_TRACE(failAt);
            if (fired) {
                EXPECT_NE(result, DiskFileResult::Done);
            } else {
                EXPECT_EQ(result, DiskFileResult::Done);
                EXPECT_TRUE(readAll(dir_ / "OUT.TX_") == packed);
            }
        });
    // More than three call sites must have been failed in turn.
    EXPECT_GT(points, 3);
}

}  // namespace
}  // namespace vorn::diskbuilder
