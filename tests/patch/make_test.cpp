/*
 * Checks patch creation from end to end. Each test writes an older and a latest file into a
 * temporary folder, runs makePatch, and checks the written patch. Some tests compare it byte for
 * byte with an expected header plus command bytes. Others run it through decodePatch and check the
 * kinds, offsets and lengths of its commands. The expected header always comes from
 * test::patchBytes with an empty command string, so the golden cases spell out only what follows
 * it. chooseAnchor is checked both as the byte that makes matches findable and on its own, against
 * files built by withValuesEvery.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "patch/anchor.h"
#include "patch/apply.h"
#include "patch/make.h"

namespace vorn::patch {
namespace {

using test::Bytes;
using test::decodePatch;

// Returns the whole patch file, header included. A failed EXPECT does not stop the test, so the
// read still runs after a failed make and the caller's comparison reports a mismatch as well.
Bytes makeBetween(const Bytes& older, const Bytes& latest) {
    test_support::TemporaryFolder dir{"vorn-patch"};
    test::writeFile(dir / "old", older);
    test::writeFile(dir / "new", latest);
    EXPECT_EQ(makePatch(dir / "old", dir / "new", dir / "p.kvp"), MakeResult::Created);
    return test::readFile(dir / "p.kvp");
}

// Views the string's chars as unsigned bytes without copying, which is the form chooseAnchor
// takes; the span is valid only while b lives.
std::span<const std::uint8_t> span(const Bytes& b) {
    return {reinterpret_cast<const std::uint8_t*>(b.data()), b.size()};
}

Bytes header(const Bytes& older, const Bytes& latest) { return test::patchBytes(older, latest, ""); }

// These cases need no matching. An empty older file gives one insert of all latest bytes, an empty
// latest file gives only the two closing bytes after the header, and two empty files give the same
// two.
TEST(MakePatch, GoldenPatches) {
    EXPECT_EQ(makeBetween("", "abc"), header("", "abc") +
                                          "\x20"
                                          "abc\x0F\x0F");
    EXPECT_EQ(makeBetween("older", ""), header("older", "") + "\x0F\x0F");
    EXPECT_EQ(makeBetween("", ""), header("", "") + "\x0F\x0F");
}

// 20 bytes of a larger file, from 0x1234: the copy of the format's own example. An anchor
// inside the stretch lets the latest file's second segment find the older one.
TEST(MakePatch, StretchOfTheOlderFileIsOneCopy) {
    Bytes older = test::randomBytes(0x2000, 11);
    const std::uint8_t anchor = chooseAnchor(span(older));
    // Writing the current anchor at 0x1234 + 7 puts an anchor inside the copied stretch. The
    // ASSERT makes sure this one change did not alter the anchor choice, because otherwise the
    // expected bytes below would not hold.
    older[0x1234 + 7] = static_cast<char>(anchor);
    ASSERT_EQ(chooseAnchor(span(older)), anchor);
    const Bytes latest = older.substr(0x1234, 20);
    EXPECT_EQ(makeBetween(older, latest), header(older, latest) + Bytes("\x04\x03\x12\x34\x0F\x0F", 6));
}

TEST(MakePatch, IdenticalFilesGiveOneCopyInPieces) {
    // 2,500,000 identical bytes are more than one command may cover, so the single common stretch
    // must be split into three copies, each no longer than kMaxCommandLength.
    const Bytes file = test::randomBytes(2'500'000, 3);
    const Bytes patch = makeBetween(file, file);
    // These are the five bytes right after the 33-byte header, which is the start of the first
    // copy command.
    EXPECT_EQ(patch.substr(33, 5), Bytes("\xF5\xFF\xFF\x00\x00", 5));
    const auto decoded = decodePatch(patch);
    std::uint64_t next = 0;
    for (const Command& c : decoded.commands) {
        EXPECT_EQ(c.kind, Command::Kind::Copy);
        // Each copy must start where the previous one ended, so the pieces read the older file in
        // order from offset 0 with no gap or overlap.
        EXPECT_EQ(c.offset, next);
        EXPECT_LE(c.length, kMaxCommandLength);
        next += c.length;
    }
    EXPECT_EQ(decoded.commands.size(), 3u);
    EXPECT_EQ(next, file.size());
    EXPECT_EQ(decoded.afterEnd, "\x0F");
}

TEST(MakePatch, EmptyOlderFileGivesOnlyInserts) {
    const Bytes latest = test::randomBytes(5000, 4);
    const auto decoded = decodePatch(makeBetween("", latest));
    Bytes joined;
    // With nothing in the older file to copy from, every command must be an insert, and the
    // inserted data joined in order must be the latest file itself.
    for (const Command& c : decoded.commands) EXPECT_EQ(c.kind, Command::Kind::Insert);
    for (const Bytes& data : decoded.inserted) joined += data;
    EXPECT_TRUE(joined == latest);
}

// Small files have the anchor 0x00, so the zero byte starts the segment that finds the
// common stretch; the stretch runs from that zero byte on.
TEST(MakePatch, CommonStretchesShorterThanSixBytesAreInserted) {
    // The two pairs differ only in the length of the common stretch counted from the zero byte:
    // "\0abcd" is 5 bytes and "\0abcde" is 6. Together they fix six as the shortest stretch the
    // maker copies.
    const struct {
        Bytes older;
        Bytes latest;
        bool copied;
    } cases[] = {
        {Bytes("A\0abcdX", 7), Bytes("B\0abcdY", 7), false},   // 5 common bytes
        {Bytes("A\0abcdeX", 8), Bytes("B\0abcdeY", 8), true},  // 6
    };
    for (const auto& c : cases) {
        const auto decoded = decodePatch(makeBetween(c.older, c.latest));
        const bool copied = std::any_of(decoded.commands.begin(), decoded.commands.end(),
                                        [](const Command& m) { return m.kind == Command::Kind::Copy; });
        EXPECT_EQ(copied, c.copied) << c.latest;
    }
}

TEST(MakePatch, MovedBlockIsOneCopyFromItsOlderOffset) {
    const Bytes older = test::randomBytes(64 * 1024, 5);
    Bytes latest = older;
    // A 4096-byte block is cut out at 10,000 and put back at 50,000 of the shortened file. Its
    // bytes are still at offset 10,000 in the older file, so the maker must find them there.
    const Bytes block = latest.substr(10'000, 4096);
    latest.erase(10'000, 4096);
    latest.insert(50'000, block);
    const auto decoded = decodePatch(makeBetween(older, latest));
    const auto blockCopy = std::find_if(decoded.commands.begin(), decoded.commands.end(),
                                        [](const Command& c) { return c.offset == 10'000; });
    ASSERT_NE(blockCopy, decoded.commands.end());
    EXPECT_EQ(blockCopy->kind, Command::Kind::Copy);
    // The copy must be at least as long as the block. No inserts are allowed, because every latest
    // byte still exists somewhere in the older file.
    EXPECT_GE(blockCopy->length, 4096u);
    EXPECT_TRUE(decoded.inserted.empty());
}

TEST(MakePatch, OpenFailuresInOrder) {
    test_support::TemporaryFolder dir{"vorn-patch"};
    test::writeFile(dir / "old", "x");
    test::writeFile(dir / "new", "y");
    // The patch's folder does not exist, so creating the patch fails even though both inputs
    // exist.
    EXPECT_EQ(makePatch(dir / "old", dir / "new", dir / "none" / "p.kvp"), MakeResult::CannotCreatePatch);
    // With both inputs missing the result is CannotOpenOlder. The patch file read below shows that
    // the patch was created before the older file was opened.
    EXPECT_EQ(makePatch(dir / "missing", dir / "missing", dir / "p.kvp"), MakeResult::CannotOpenOlder);
    // The patch created before the failed open keeps only its first bytes.
    EXPECT_EQ(test::readFile(dir / "p.kvp"), "QUILLMORPATCHV1.5" + Bytes(16, '\0'));
    // With the older file present and the latest file missing, the third possible failure is
    // reported.
    EXPECT_EQ(makePatch(dir / "old", dir / "missing", dir / "p.kvp"), MakeResult::CannotOpenLatest);
    // A failed make leaves the older file untouched.
    EXPECT_EQ(test::readFile(dir / "old"), "x");
}

// Values placed so that their gaps are known; every other value occurs at most rarely.
Bytes withValuesEvery(std::size_t size, std::vector<std::pair<char, std::size_t>> values, std::size_t period) {
    // filler cycles through 1 to 255 and skips every placed value. So no filler byte is zero, and
    // each placed value appears only where the second loop writes it.
    Bytes file(size, '\0');
    unsigned filler = 1;
    for (std::size_t i = 0; i < size; ++i) {
        // From 255 the step gives 255 % 255 + 1 = 1, so the cycle wraps back to 1 and never
        // reaches 0.
        do filler = filler % 255 + 1;
        while (std::any_of(values.begin(), values.end(),
                           [&](auto& v) { return static_cast<unsigned char>(v.first) == filler; }));
        file[i] = static_cast<char>(filler);
    }
    for (auto [value, first] : values)
        for (std::size_t p = first; p < size; p += period) file[p] = value;
    return file;
}

TEST(ChooseAnchor, FromTheGapStatistics) {
    const struct {
        const char* name;
        Bytes file;
        std::uint8_t anchor;
    } cases[] = {
        {"empty", "", 0x00},
        {"80 bytes or less", withValuesEvery(80, {{'X', 4}}, 25), 0x00},
        {"one value in the window", withValuesEvery(200, {{'X', 24}}, 25), 'X'},
        // Gaps {25 x8, 2} and {2, 25 x8}: equal deviations, the smaller value wins.
        {"tie", withValuesEvery(200, {{'Q', 24}, {'B', 1}}, 25), 'B'},
        {"tie, other places", withValuesEvery(200, {{'B', 24}, {'Q', 1}}, 25), 'B'},
        {"found once the window is widened", withValuesEvery(1000, {{'Z', 99}}, 100), 'Z'},
        {"nothing in any window", Bytes(1000, 'a'), 0x00},
    };
    for (const auto& c : cases) EXPECT_EQ(chooseAnchor(span(c.file)), c.anchor) << c.name;
}

}  // namespace
}  // namespace vorn::patch
