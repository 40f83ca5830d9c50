// Archives written by old archivers: every method the engine reads, checked by the entries'
// own CRCs (the engine stops on a mismatch) and by the plain files where they are at hand.
#include <gtest/gtest.h>

#include "unzip_test_support.h"

namespace vorn::unzip::test {
namespace {

const fs::path kVectors = fs::path(VORN_SHARED_TESTDATA) / "zip-legacy";

struct Vector {
    const char* archive;
    int files;
    std::vector<std::pair<const char*, const char*>> plain;  // extracted name, plain file
};
void PrintTo(const Vector& v, std::ostream* os) { *os << v.archive; }

class LegacyVectors : public ::testing::TestWithParam<Vector> {};

TEST_P(LegacyVectors, ExtractWithMatchingCrcAndContents) {
    const Vector& v = GetParam();
    TemporaryFolder dir{"vorn-unzip"};
    RecordingView view;
    RunOutcome outcome = extract(kVectors / v.archive, dir.path(), view);
    ASSERT_FALSE(outcome.stop.has_value()) << stopText(*outcome.stop, Form::Win32, false);
    EXPECT_EQ(outcome.totals.files, static_cast<std::uint64_t>(v.files));
    for (auto [name, plain] : v.plain) EXPECT_EQ(readBytes(dir.path() / name), readBytes(kVectors / plain)) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Methods, LegacyVectors,
    ::testing::Values(
        Vector{"shrink.zip", 1, {{"FIRST.TXT", "first.txt"}}}, Vector{"reduce.zip", 1, {{"first.txt", "first.txt"}}},
        Vector{"implode.zip", 1, {{"first.txt", "first.txt"}}},
        Vector{"HWSHRINK.ZIP",
               3,
               {{"TESTDAT1.TXT", "TESTDAT1.TXT"}, {"TESTDAT2.TXT", "TESTDAT2.TXT"}, {"TESTDAT3.TXT", "TESTDAT3.TXT"}}},
        Vector{"HWREDUCE.ZIP",
               3,
               {{"TESTDAT1.TXT", "TESTDAT1.TXT"}, {"TESTDAT2.TXT", "TESTDAT2.TXT"}, {"TESTDAT3.TXT", "TESTDAT3.TXT"}}},
        Vector{"HWIMPODE.ZIP",
               3,
               {{"TESTDAT1.TXT", "TESTDAT1.TXT"}, {"TESTDAT2.TXT", "TESTDAT2.TXT"}, {"TESTDAT3.TXT", "TESTDAT3.TXT"}}},
        Vector{"PKZ80A1.ZIP", 15, {}}, Vector{"PKZ110EI.ZIP", 15, {}}, Vector{"PKZ204EX.ZIP", 15, {}}),
    [](const auto& info) {
        std::string name = info.param.archive;
        return name.substr(0, name.find('.'));
    });

}  // namespace
}  // namespace vorn::unzip::test
