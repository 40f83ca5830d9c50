// Streams built bit by bit for the cases no archiver here writes: reduction factors 1 to 3,
// and unshrink codes that would overrun the decode stack or the code width.
#include <gtest/gtest.h>

#include "unzip_test_support.h"

namespace vorn::unzip::test {
namespace {

class BitWriter {
public:
    void put(std::uint32_t value, unsigned bits) {
        for (unsigned i = 0; i < bits; ++i) {
            if (count_ % 8 == 0) bytes_.push_back(0);
            if ((value >> i) & 1) bytes_.back() |= static_cast<std::uint8_t>(1u << (count_ % 8));
            ++count_;
        }
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    unsigned count_ = 0;
};

// A reducer for tests: empty follower sets (every byte as 8 plain bits) and greedy matches.
std::vector<std::uint8_t> reduce(std::string_view text, unsigned factor) {
    BitWriter w;
    for (int j = 0; j < 256; ++j) w.put(0, 6);
    const unsigned lengthMask = 0x7Fu >> (factor - 1);
    const std::size_t maxDistance = std::size_t{256} << factor;
    const std::size_t maxLength = lengthMask + 255 + 3;
    constexpr std::uint8_t kDle = 144;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t bestLength = 0, bestDistance = 0;
        for (std::size_t d = 1; d <= std::min(i, maxDistance); ++d) {
            std::size_t n = 0;
            while (i + n < text.size() && n < maxLength && text[i + n] == text[i + n - d]) ++n;
            if (n > bestLength) bestLength = n, bestDistance = d;
        }
        // Length 3 at a near distance would encode as the escaped DLE byte itself.
        if (bestLength >= 4) {
            std::size_t len = bestLength - 3, d = bestDistance - 1;
            unsigned high = static_cast<unsigned>(d >> 8) << (8 - factor);
            w.put(kDle, 8);
            if (len < lengthMask) {
                w.put(high | static_cast<unsigned>(len), 8);
            } else {
                w.put(high | lengthMask, 8);
                w.put(static_cast<unsigned>(len - lengthMask), 8);
            }
            w.put(d & 0xFF, 8);
            i += bestLength;
        } else {
            auto c = static_cast<std::uint8_t>(text[i++]);
            w.put(c, 8);
            if (c == kDle) w.put(0, 8);
        }
    }
    return w.bytes();
}

std::string sampleText() {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "line " + std::to_string(i % 17) + " of the sample \x90 text, repeated " +
                std::to_string(i * 7919 % 1000) + "\n";
    return text;
}

TEST(Unreduce, AllFactorsRoundTrip) {
    const std::string text = sampleText();
    for (unsigned factor = 1; factor <= 4; ++factor) {
        TemporaryFolder dir{"vorn-unzip"};
        RawEntry e = storedEntry("R.TXT", text);
        e.method = static_cast<std::uint16_t>(1 + factor);
        e.data = reduce(text, factor);
        ASSERT_LT(e.data.size(), text.size() / 2) << factor;
        writeFile(dir.path() / "r.zip", buildArchive({e}));
        RecordingView view;
        RunOutcome outcome = extract(dir.path() / "r.zip", dir.path(), view);
        ASSERT_FALSE(outcome.stop) << "factor " << factor << ": " << stopText(*outcome.stop, Form::Win32, false);
        EXPECT_EQ(readBytes(dir.path() / "R.TXT"), bytesOf(text)) << factor;
    }
}

// A shrunk entry of 9-bit codes.
RawEntry shrunk(std::initializer_list<unsigned> codes, std::uint32_t size, unsigned bits = 9) {
    BitWriter w;
    for (unsigned c : codes) w.put(c, bits);
    RawEntry e = storedEntry("S.TXT", "");
    e.method = 1;
    e.data = w.bytes();
    e.uncompressedSize = size;
    return e;
}

std::optional<Stop> extractOne(const RawEntry& e) {
    TemporaryFolder dir{"vorn-unzip"};
    writeFile(dir.path() / "s.zip", buildArchive({e}));
    RecordingView view;
    return extract(dir.path() / "s.zip", dir.path(), view).stop;
}

TEST(Unshrink, PartialClearAndUndefinedCodes) {
    // A, AA (code 257 not yet defined), AAA (258), partial clear frees the leaf 258, then 258
    // is undefined again: previous string AAA plus its first byte.
    RawEntry e = shrunk({'A', 257, 258, 256, 2, 258}, 10);
    e.crc = crcOf(bytesOf("AAAAAAAAAA"));
    EXPECT_FALSE(extractOne(e));
}

TEST(Unshrink, DamageStopsCleanly) {
    // After the clear above, 258 is defined as its own prefix: decoding it never ends.
    EXPECT_EQ(extractOne(shrunk({'A', 257, 258, 256, 2, 258, 258}, 100000)), Stop::DecodeStackOverflow);
    BitWriter widening;
    widening.put('A', 9);
    for (unsigned bits = 9; bits <= 13; ++bits) widening.put(256, bits), widening.put(1, bits);
    RawEntry tooWide = shrunk({}, 100);
    tooWide.data = widening.bytes();
    EXPECT_EQ(extractOne(tooWide), Stop::DataIntegrity) << "code width past 13 bits";
    EXPECT_EQ(extractOne(shrunk({'A', 256}, 100)), Stop::DataIntegrity) << "256 then end of data";
    EXPECT_EQ(extractOne(shrunk({300}, 100)), Stop::DataIntegrity) << "first code not a literal";
}

}  // namespace
}  // namespace vorn::unzip::test
