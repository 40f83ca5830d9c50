/*
 * Checks that patches survive being applied. makePatch output fed to applyPatch must rebuild the
 * latest file exactly, for files of many shapes. patchWithBackup, given damaged or made-up patch
 * files, must end with a result code while leaving the older file unchanged and no extra files in
 * the folder. The helpers edited, moved and text derive their data from fixed seeds, so every run
 * sees the same files.
 */
#include <gtest/gtest.h>

#include <functional>

#include "fixture.h"
#include "patch/apply.h"
#include "patch/backup.h"
#include "patch/make.h"

namespace vorn::patch {
namespace {

using test::Bytes;

// Each edit replaces 0 to 8 bytes at a random position with 0 to 8 random bytes, so an edit can
// insert, delete or overwrite. cut is capped at the bytes left after at. The loop stops on an
// empty file, where rng() % file.size() would divide by zero.
Bytes edited(Bytes file, std::uint32_t seed, int edits) {
    std::mt19937 rng(seed);
    for (int i = 0; i < edits && !file.empty(); ++i) {
        const std::size_t at = rng() % file.size();
        const std::size_t cut = std::min<std::size_t>(rng() % 9, file.size() - at);
        file.replace(at, cut, test::randomBytes(rng() % 9, rng()));
    }
    return file;
}

Bytes moved(Bytes file, std::size_t from, std::size_t length, std::size_t to) {
    const Bytes block = file.substr(from, length);
    file.erase(from, length);
    // The insert position is taken in the already shortened file and clamped to its end, so a to
    // beyond the size appends the block.
    file.insert(std::min(to, file.size()), block);
    return file;
}

// Appends whole words from a fixed list of ten until at least size bytes are written, so the
// result can run up to one word past size.
Bytes text(std::size_t size, std::uint32_t seed) {
    static const char* words[] = {"patch ",   "older ", "latest ", "version ", "diskette ",
                                  "install ", "the ",   "a ",      "file\r\n", "of "};
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < size) out += words[rng() % 10];
    return out;
}

TEST(RoundTrip, MakeThenApplyGivesTheLatestFile) {
    const Bytes random = test::randomBytes(300'000, 21);
    const Bytes prose = text(200'000, 22);
    Bytes runs(150'000, 'A');
    // runs is 70,000 'A' bytes, then 30,000 zero bytes, then 50,000 'A' bytes.
    runs.replace(70'000, 30'000, Bytes(30'000, '\0'));
    const Bytes large = test::randomBytes(1'500'000, 23);
    // compact: most bytes stayed, so the patch is mostly copies.
    const struct {
        const char* name;
        Bytes older;
        Bytes latest;
        bool compact = false;
    } cases[] = {
        {"both empty", "", ""},
        {"from empty", "", prose.substr(0, 999)},
        {"to empty", prose, ""},
        {"identical", random, random, true},
        {"insert", random, random.substr(0, 1000) + "inserted bytes" + random.substr(1000), true},
        {"delete", random, random.substr(0, 5000) + random.substr(9000), true},
        {"moved blocks", random, moved(moved(random, 1000, 20'000, 200'000), 250'000, 3000, 7), true},
        {"small edits in random data", random, edited(random, 24, 200), true},
        {"small edits in text", prose, edited(prose, 25, 300), true},
        {"reordered text", prose, prose.substr(100'000) + prose.substr(0, 100'000), true},
        {"runs of one byte", runs, edited(runs, 26, 40)},
        {"run grows", runs, Bytes(200'000, 'A')},
        {"unrelated", random.substr(0, 50'000), test::randomBytes(60'000, 27)},
        {"larger than one command", large, edited(moved(large, 10, 1'200'000, 1'400'000), 28, 50), true},
        {"tiny", "ab", "ba"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::TemporaryFolder dir{"vorn-patch"};
        test::writeFile(dir / "old", c.older);
        test::writeFile(dir / "new", c.latest);
        ASSERT_EQ(makePatch(dir / "old", dir / "new", dir / "p.kvp"), MakeResult::Created);
        // applyPatch gets only the older file and the patch, and its output must equal the latest
        // file exactly.
        EXPECT_EQ(applyPatch(dir / "old", dir / "out", dir / "p.kvp"), PatchResult::Updated);
        EXPECT_TRUE(test::readFile(dir / "out") == c.latest);
        if (c.compact) {
            // A compact case needs a patch under a fifth of the latest size; for the identical
            // 300,000-byte files that means under 60,000 bytes.
            EXPECT_LT(test::fs::file_size(dir / "p.kvp"), c.latest.size() / 5);
        }
    }
}

// Whatever a patch file holds, the procedure ends with a result code and the older version
// back under its own name, and nothing else left behind.
TEST(BadPatches, EndWithAResultAndTheOlderVersionBack) {
    const Bytes older = test::randomBytes(4000, 31);
    const Bytes latest = edited(older, 32, 20);
    test_support::TemporaryFolder dir{"vorn-patch"};
    test::writeFile(dir / "old", older);
    test::writeFile(dir / "new", latest);
    ASSERT_EQ(makePatch(dir / "old", dir / "new", dir / "good.kvp"), MakeResult::Created);
    const Bytes good = test::readFile(dir / "good.kvp");
    // Only the older file stays, so after each run the folder must hold just old and p.kvp, the
    // two entries counted below.
    test::fs::remove(dir / "new");
    test::fs::remove(dir / "good.kvp");

    // Headers cut short at several lengths, down to an empty file and the first eight bytes alone.
    std::vector<Bytes> patches = {"", "QUILLMOR", good.substr(0, 17), good.substr(0, 20), good.substr(0, 32)};
    std::mt19937 rng(33);
    for (int i = 0; i < 100; ++i) {
        // Random commands after a header that matches the older file.
        patches.push_back(good.substr(0, 33) + test::randomBytes(rng() % 300, rng()));
        // The good patch with a few bytes changed or cut.
        Bytes broken = good;
        // Only bytes from offset 33 on are changed, so the header still matches and the damage
        // lands in the commands.
        for (int k = 0; k < 3; ++k) broken[33 + rng() % (broken.size() - 33)] = static_cast<char>(rng());
        patches.push_back(broken);
        // Cuts the good patch at a random point between offset 33 and one byte before its end.
        patches.push_back(good.substr(0, 33 + rng() % (good.size() - 33)));
    }
    // Copies from beyond the older file's end and of the longest lengths.
    patches.push_back(good.substr(0, 33) + Bytes("\xFB\xFF\xFF\xFF\xFF\xFF\xFF\x0F", 8));
    patches.push_back(good.substr(0, 33) + Bytes("\xF5\xFF\xFF\x0F\x00\x0F", 6));
    patches.push_back(good.substr(0, 33) + Bytes("\xF2\xFF\xFF", 3) + "short");

    std::map<PatchResult, int> seen;
    for (const Bytes& patch : patches) {
        test::writeFile(dir / "p.kvp", patch);
        const BackupOutcome outcome = patchWithBackup(dir / "old", dir / "p.kvp", Applier::Console);
        ++seen[outcome.result];
        if (outcome.result == PatchResult::Updated) {
            // The older file is written back so that the next patch again starts from the same
            // bytes.
            test::writeFile(dir / "old", older);
            continue;
        }
        // Any other outcome must be a code from 1 to 7. The older file must read back unchanged,
        // and the folder must again hold only its two files, so no backup or partial output stays
        // behind.
        ASSERT_GE(static_cast<int>(outcome.result), 1);
        ASSERT_LE(static_cast<int>(outcome.result), 7);
        ASSERT_TRUE(test::readFile(dir / "old") == older);
        ASSERT_EQ(std::distance(test::fs::directory_iterator(dir.path()), test::fs::directory_iterator()), 2);
    }
    // The list must reach each of these three results at least once, so the checks above ran on
    // each of those paths.
    for (PatchResult r : {PatchResult::NotAPatch, PatchResult::WrongVersion, PatchResult::Corrupt})
        EXPECT_GT(seen[r], 0) << static_cast<int>(r);
}

}  // namespace
}  // namespace vorn::patch
