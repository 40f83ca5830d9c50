/*
 * Drives applyPatch on real files in a temporary folder and checks both the returned code and what
 * the output holds afterwards. Patch files come from the fixture's patchBytes: a header of sizes
 * and byte sums followed by hand-written command bytes. The table follows the order of the checks:
 * the magic first, then the older file, then the commands as they stream into the output, and
 * finally the size and sum comparison. Every row also confirms that the older file and the patch
 * are left unchanged.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "patch/apply.h"

namespace vorn::patch {
namespace {

using test::Bytes;
using test::patchBytes;

// One table row: older file and patch contents, the expected code, and the output contents when
// the row pins them.
struct ApplyCase {
    const char* name;
    Bytes older;
    Bytes patch;
    PatchResult result;
    std::optional<Bytes> output;  // what the output holds afterwards, when it must exist
};

TEST(ApplyPatch, ResultsInTheOrderOfTheChecks) {
    const Bytes older = "The older version.";
    const Bytes newer = "The newer version.";
    // "The " copied, "new" inserted, "er version." copied.
    const Bytes commands = Bytes("\x33\x00\x00", 3) + "\x20new" + Bytes("\xA3\x00\x07", 3);
    // The trailing end command closes the stream. The "no end command" row shows that reaching the
    // end of the file works the same way.
    const Bytes good = patchBytes(older, newer, commands + "\x0F");
    const Bytes otherOlder = "The older versioN.";  // same size, other sum

    // Several rows show that output is written before a failure is found. A wrong older file still
    // yields a full output built from its bytes, and a patch cut short leaves whatever was written
    // up to the cut. An undefined code wins over the later sum check.
    const ApplyCase cases[] = {
        {"applies", older, good, PatchResult::Updated, newer},
        {"first eight magic bytes are not examined", older, "12345678" + good.substr(8), PatchResult::Updated, newer},
        {"other magic", older, "QUILLMORPATCHV1.4" + good.substr(17), PatchResult::NotAPatch, {}},
        {"empty patch", older, "", PatchResult::NotAPatch, {}},
        {"magic cut short", older, "QUILLMORPATCH", PatchResult::NotAPatch, {}},
        {"wrong older file: output written first", otherOlder, good, PatchResult::WrongOldFile, "The newer versioN."},
        {"older file of another size", older + "!", good, PatchResult::WrongOldFile, {}},
        {"undefined code before the wrong older file is noticed", otherOlder, patchBytes(older, newer, "\x20new\x0D"),
         PatchResult::WrongVersion, "new"},
        {"patch cut inside an insert", older, good.substr(0, good.size() - 6), PatchResult::Corrupt, "The n"},
        {"patch cut inside a copy's offset", older, good.substr(0, good.size() - 2), PatchResult::Corrupt, "The new"},
        {"no end command", older, good.substr(0, good.size() - 1), PatchResult::Updated, newer},
        {"bytes after the end command are ignored", older, good + "\x20xyz\x0C", PatchResult::Updated, newer},
        {"empty newer version", older, patchBytes(older, "", "\x0F\x0F"), PatchResult::Updated, ""},
        {"copy past the older file's end counts its full length", "abc",
         patchBytes("abc", "bc", "") + Bytes("\x43\x00\x01", 3), PatchResult::Corrupt, "bc"},
        {"copy from beyond the older file's end writes nothing", "abc",
         patchBytes("abc", "", "") + Bytes("\x03\x01\x00", 3), PatchResult::Corrupt, ""},
    };
    // Each row gets a fresh folder, so an output from an earlier row cannot be mistaken for this
    // one's.
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::TemporaryFolder dir{"vorn-patch"};
        test::writeFile(dir / "old", c.older);
        test::writeFile(dir / "p.kvp", c.patch);
        EXPECT_EQ(applyPatch(dir / "old", dir / "out", dir / "p.kvp"), c.result);
        // Rows with no expected output place no constraint on the output file.
        if (c.output) {
            EXPECT_EQ(test::readFile(dir / "out"), *c.output);
        }
        // Applying must never alter either input, whatever the result.
        EXPECT_EQ(test::readFile(dir / "old"), c.older);
        EXPECT_EQ(test::readFile(dir / "p.kvp"), c.patch);
    }
}

// The size counter advances by a copy's full length even when the older file runs out, so
// a header that says so is satisfied.
TEST(ApplyPatch, ShortCopyMatchesAHeaderCountingItsFullLength) {
    test_support::TemporaryFolder dir{"vorn-patch"};
    test::writeFile(dir / "old", "abc");
    // The header claims an output of 5 bytes with the sum of "bc", though only two bytes are
    // written. Updated follows only because the size counter advanced by the copy's full length.
    const Bytes header = "QUILLMORPATCHV1.5" + test::be32(3) + test::be32(test::byteSum("abc")) + test::be32(5) +
                         test::be32(test::byteSum("bc"));
    test::writeFile(dir / "p.kvp", header + Bytes("\x43\x00\x01\x0F", 4));
    EXPECT_EQ(applyPatch(dir / "old", dir / "out", dir / "p.kvp"), PatchResult::Updated);
    EXPECT_EQ(test::readFile(dir / "out"), "bc");
}

// A header number cut short by the end of the file holds the bytes read so far.
TEST(ApplyPatch, HeaderCutShortKeepsThePartialNumbers) {
    test_support::TemporaryFolder dir{"vorn-patch"};
    test::writeFile(dir / "old", Bytes(3, '\0'));
    // The older file is three zero bytes, so its sum is 0 and the output stays empty. Updated
    // therefore needs the partial first number to read as 3 and the absent ones as 0.
    test::writeFile(dir / "p.kvp", "QUILLMORPATCHV1.5" + Bytes("\x00\x03", 2));
    EXPECT_EQ(applyPatch(dir / "old", dir / "out", dir / "p.kvp"), PatchResult::Updated);
    // The same cut now reads as 4, which differs from the older file's size of 3.
    test::writeFile(dir / "p.kvp", "QUILLMORPATCHV1.5" + Bytes("\x00\x04", 2));
    EXPECT_EQ(applyPatch(dir / "old", dir / "out", dir / "p.kvp"), PatchResult::WrongOldFile);
}

TEST(ApplyPatch, FilesThatCannotBeOpened) {
    test_support::TemporaryFolder dir{"vorn-patch"};
    const Bytes older = "x";
    test::writeFile(dir / "old", older);
    test::writeFile(dir / "p.kvp", patchBytes(older, older, Bytes("\x03\x00\x00\x0F", 4)));
    EXPECT_EQ(applyPatch(dir / "old", dir / "out", dir / "missing.kvp"), PatchResult::CannotOpenPatch);
    EXPECT_EQ(applyPatch(dir / "missing", dir / "out", dir / "p.kvp"), PatchResult::CannotOpenOld);
    // A missing older file leaves no output behind, so the output is created only after the older
    // file opens.
    EXPECT_FALSE(test::fs::exists(dir / "out"));
    // A missing parent directory makes the output impossible to create.
    EXPECT_EQ(applyPatch(dir / "old", dir / "no-such-dir" / "out", dir / "p.kvp"), PatchResult::CannotCreateOutput);
    // The magic is judged before the older file is opened.
    EXPECT_EQ(applyPatch(dir / "missing", dir / "out", dir / "old"), PatchResult::NotAPatch);
}

}  // namespace
}  // namespace vorn::patch
