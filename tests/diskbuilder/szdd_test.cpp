/*
 * Tests the SZDD compressor and the platform decoder. Golden vectors fix the exact bytes for tiny
 * inputs. items() decodes the stream after the header into literals and matches, so tests can
 * check where each match points. Generated samples round trip through our decoder, through the
 * msexpand tool, and back from the mscompress tool, each tool run by filter with posix_spawnp.
 * Further tests cover damaged streams, the results of compressFile, and the return codes, report
 * and file times of expandingCopy.
 */
#include "diskbuilder/szdd_coder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/lz.h"
#include "support/files.h"
#include "support/temporary_folder.h"

// posix_spawnp takes the environment to hand on; each child gets this program's own.
extern char** environ;

namespace vorn::diskbuilder {
namespace {

using Bytes = std::vector<unsigned char>;
using test_support::readBytes;
using test_support::writeFile;
namespace lz = platform::lz;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Ten fixed bytes, then the uncompressed length in four bytes, lowest first; header(40) ends 0x28
// 0 0 0.
Bytes header(std::uint32_t length) {
    Bytes h{0x53, 0x5A, 0x44, 0x44, 0x88, 0xF0, 0x27, 0x33, 0x41, 0x20};
    for (int shift = 0; shift < 32; shift += 8) h.push_back(static_cast<unsigned char>(length >> shift));
    return h;
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One decoded item of an LZSS stream: a literal byte or a match (ring position, length).
struct Item {
    bool literal;
    unsigned value;   // the byte, or the ring position
    unsigned length;  // 1 for literals
    bool operator==(const Item&) const = default;
};
Item lit(unsigned char c) { return {true, c, 1}; }
// A match whose source starts at uncompressed offset s.
Item from(unsigned s, unsigned length) { return {false, (s - 16) & 0xFFF, length}; }

// Starts at byte 14, after the header. Each flags byte covers up to eight items, bit 0 first, and
// a set bit is a literal byte. A clear bit is a two-byte match: its position is the first byte
// plus the second's high nibble shifted up 8, and its length is the low nibble plus 3. For F1 FF
// that gives position 0xFF1 and length 18.
std::vector<Item> items(const Bytes& file) {
    std::vector<Item> out;
    std::size_t i = 14;
    while (i < file.size()) {
        unsigned flags = file[i++];
        for (int bit = 0; bit < 8 && i < file.size(); ++bit) {
            if (flags & (1u << bit)) {
                out.push_back(lit(file[i++]));
            } else {
                unsigned b1 = file[i], b2 = file[i + 1];
                i += 2;
                out.push_back({false, b1 | (b2 & 0xF0) << 4, (b2 & 0x0F) + 3u});
            }
        }
    }
    return out;
}

class SzddFiles : public ::testing::Test {
protected:
    std::filesystem::path path(const std::string& name) const { return dir_ / name; }
    // Expands through our decoder.
    lz::ExpandResult expand(const Bytes& file, Bytes& out) const {
        // Goes through real files because expandSzdd works on FILE streams; the output is closed
        // before it is read back.
        writeFile(path("in.szdd"), file);
        std::FILE* in = std::fopen(path("in.szdd").c_str(), "rb");
        std::FILE* o = std::fopen(path("out.bin").c_str(), "wb");
        auto result = lz::expandSzdd(in, o);
        std::fclose(in);
        std::fclose(o);
        out = readBytes(path("out.bin"));
        return result;
    }
    // Runs a filter program with stdin and stdout redirected to files, without a shell.
    int filter(const char* program, const std::filesystem::path& in, const std::filesystem::path& out,
               const char* argument = nullptr) const {
        // Descriptors 0 and 1 open on the given files, and stderr goes to /dev/null.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // Without an argument the null second entry ends argv, so the program sees only its own
        // name.
        char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
        pid_t pid;
        int rc = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        // Returns -1 when spawning fails or the child does not exit normally, and its exit status
        // otherwise.
        if (rc != 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    test_support::TemporaryFolder folder_{"vorn-szdd"};
    const std::filesystem::path dir_ = folder_.path();
};

TEST(SzddCoder, GoldenVectors) {
    struct Case {
        const char* name;
        Bytes input;
        Bytes expected;
    };
    // Flag bytes 0x01, 0x03 and 0x07 mark one to three literals; 0x33 sets bits 0, 1, 4 and 5 for
    // the run of 40, so 2 + 18 + 18 + 2 = 40 bytes.
    Bytes run40(40, 'a');
    for (const auto& c : std::vector<Case>{
             {"empty", {}, header(0)},
             {"one byte", bytesOf("x"), concat(header(1), {0x01, 'x'})},
             {"two bytes", bytesOf("xy"), concat(header(2), {0x03, 'x', 'y'})},
             {"three bytes", bytesOf("abc"), concat(header(3), {0x07, 'a', 'b', 'c'})},
             // literal, literal, match 18 from offset 1, match 18 from offset 2, literal, literal
             {"run of 40", run40, concat(header(40), {0x33, 'a', 'a', 0xF1, 0xFF, 0xF2, 0xFF, 'a', 'a'})},
             // nine literals: the second group holds one item, its other flag bits clear
             {"nine literals", bytesOf("abcdefghi"),
              concat(header(9), {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x01, 'i'})},
         }) {
        EXPECT_EQ(compressBytes(c.input), c.expected) << c.name;
    }
}

// Bytes whose three-byte strings never repeat: counter halves, high half with bit 7 set.
Bytes distinctFiller(std::size_t size) {
    // Pair i is 0x80 | (i >> 7) then i & 0x7F; for i = 130 that is 0x81, 0x02. The first byte of a
    // pair always has bit 7 set and the second never does.
    Bytes out;
    for (unsigned i = 0; out.size() < size; ++i) {
        out.push_back(static_cast<unsigned char>(0x80 | (i >> 7)));
        if (out.size() < size) out.push_back(static_cast<unsigned char>(i & 0x7F));
    }
    return out;
}

TEST(SzddCoder, AMatchReachesBack4074BytesButNoFurther) {
    for (std::size_t distance : {4074u, 4075u}) {
        // "XYZ" at offset 1 and again `distance` bytes later; nothing else repeats.
        Bytes input = concat(concat(concat({0x00}, bytesOf("XYZ")), distinctFiller(distance - 3)), bytesOf("XYZ"));
        auto got = items(compressBytes(input));
        ASSERT_EQ(got.size() >= 3, true);
        // At 4074 the last item is a match of length 3 on offset 1; one byte further X, Y and Z
        // stay literals, so the last item is Z.
        if (distance == 4074)
            EXPECT_EQ(got.back(), from(1, 3)) << "distance " << distance;
        else
            EXPECT_EQ(got.back(), lit('Z')) << "distance " << distance;
    }
}

TEST(SzddCoder, NoMatchReachesFurtherThan4074OrToOffset0) {
    std::mt19937 rng(7);
    Bytes input;
    // Repetitive data with long periods so candidates sit near the window's edge.
    Bytes block(4073);
    for (auto& b : block) b = static_cast<unsigned char>(rng() % 4);
    // Forty copies of the block, each shortened by 0 to 4 bytes, so repeats recur at periods from
    // 4069 to 4073 bytes.
    for (int i = 0; i < 40; ++i) input.insert(input.end(), block.begin(), block.end() - (i % 5));
    std::size_t offset = 0;
    std::size_t matches = 0;
    for (const auto& item : items(compressBytes(input))) {
        if (!item.literal) {
            ++matches;
            // Undoes from(): the ring position plus 16 gives the source offset modulo 4096, and
            // the difference from the current offset is the distance back.
            std::size_t distance = (offset - (item.value + 16)) & 0xFFF;
            EXPECT_GE(distance, 1u);
            EXPECT_LE(distance, 4074u) << "at offset " << offset;
            EXPECT_GE(offset - distance, 1u) << "no match refers to offset 0";
        }
        offset += item.length;
    }
    // The data must yield many matches for the bounds to mean anything, and the items must cover
    // the input exactly.
    EXPECT_GT(matches, 1000u);
    EXPECT_EQ(offset, input.size());
}

Bytes sample(const std::string& kind, std::size_t size) {
    // The seed depends only on the size and the length of the kind name, so each case yields the
    // same bytes on every run.
    std::mt19937 rng(static_cast<unsigned>(size) * 31 + static_cast<unsigned>(kind.size()));
    Bytes out(size);
    if (kind == "random") {
        for (auto& b : out) b = static_cast<unsigned char>(rng());
    } else if (kind == "text") {
        const char* words[] = {"the ", "disk ", "builder ", "writes ", "master ", "diskettes\r\n", "and ", "files, "};
        out.clear();
        while (out.size() < size) {
            const char* w = words[rng() % 8];
            out.insert(out.end(), w, w + std::strlen(w));
        }
        out.resize(size);
    } else if (kind == "runs") {
        for (std::size_t i = 0; i < size;) {
            unsigned char c = static_cast<unsigned char>(rng() % 3);
            std::size_t n = 1 + rng() % 300;
            for (; n > 0 && i < size; --n) out[i++] = c;
        }
    } else {  // binary: structured records with small differences
        // In each 64-byte record the first 8 bytes are random and the rest are the record index
        // modulo 7 plus the position in the record.
        for (std::size_t i = 0; i < size; ++i)
            out[i] = static_cast<unsigned char>((i % 64 < 8) ? rng() % 256 : (i / 64) % 7 + (i % 64));
    }
    return out;
}

struct RoundTripCase {
    std::string kind;
    std::size_t size;
};
// Sizes sit at and around 4096 and 8192 and run past 65536, alongside empty and one- to three-byte
// inputs.
const std::vector<RoundTripCase> kRoundTrips = {
    {"random", 0},     {"random", 1},     {"random", 2},    {"random", 3},    {"text", 17},      {"text", 4095},
    {"text", 4096},    {"text", 4097},    {"runs", 8191},   {"runs", 8192},   {"runs", 8193},    {"binary", 8170},
    {"binary", 12288}, {"random", 70000}, {"text", 300000}, {"runs", 200000}, {"binary", 150001}};

TEST_F(SzddFiles, RoundTripsThroughOurDecoder) {
    for (const auto& c : kRoundTrips) {
        Bytes input = sample(c.kind, c.size);
        Bytes packed = compressBytes(input);
        Bytes output;
        auto result = expand(packed, output);
        EXPECT_TRUE(result.complete) << c.kind << " " << c.size << ": " << result.problem;
        EXPECT_EQ(output, input) << c.kind << " " << c.size;
        EXPECT_EQ(compressBytes(input), packed) << "the output is a pure function of the input";
    }
}

// The peers read and write a byte at a time: keep their inputs small.
constexpr std::size_t kPeerSizeLimit = 70000;

TEST_F(SzddFiles, MsexpandExpandsOurOutput) {
    for (const auto& c : kRoundTrips) {
        if (c.size > kPeerSizeLimit) continue;
        Bytes input = sample(c.kind, c.size);
        writeFile(path("ours.sz"), compressBytes(input));
        ASSERT_EQ(filter("msexpand", path("ours.sz"), path("theirs.out")), 0);
        EXPECT_EQ(readBytes(path("theirs.out")), input) << c.kind << " " << c.size;
    }
}

TEST_F(SzddFiles, WeExpandMscompressOutput) {
    for (const auto& c : kRoundTrips) {
        // The packaged mscompress writes broken streams for files under 16 bytes.
        if (c.size < 16 || c.size > kPeerSizeLimit) continue;
        Bytes input = sample(c.kind, c.size);
        writeFile(path("plain"), input);
        // mscompress writes FILE_ beside its argument.
        ASSERT_EQ(filter("mscompress", "/dev/null", path("log"), path("plain").c_str()), 0);
        Bytes output;
        auto result = expand(readBytes(path("plain_")), output);
        // Removed so that the next case cannot read a stale plain_.
        std::filesystem::remove(path("plain_"));
        EXPECT_TRUE(result.complete) << c.kind << " " << c.size << ": " << result.problem;
        EXPECT_EQ(output, input) << c.kind << " " << c.size;
    }
}

TEST_F(SzddFiles, DamagedStreamsStayBoundedAndReportIncomplete) {
    Bytes input = sample("text", 5000);
    Bytes packed = compressBytes(input);
    // Overwrites bytes 10 to 13, the stated length, lowest byte first.
    auto withLength = [&](std::uint32_t length) {
        Bytes b = packed;
        for (int i = 0; i < 4; ++i) b[10 + i] = static_cast<unsigned char>(length >> (8 * i));
        return b;
    };
    Bytes badMode = packed;
    // Changes byte 8 of the fixed header, the byte this test treats as the mode.
    badMode[8] = 'B';
    struct Case {
        const char* name;
        Bytes file;
        std::size_t maxOutput;
    };
    // Each case bounds the output. A header cut short, an unknown mode or a half match gives
    // nothing, and a stated length of 100 allows at most 100 bytes. A length too large or a stream
    // cut early allows at most the real 5000.
    for (const auto& c : std::vector<Case>{{"cut in the header", Bytes(packed.begin(), packed.begin() + 12), 0},
                                           {"cut in the stream", Bytes(packed.begin(), packed.begin() + 200), 5000},
                                           {"cut inside a match", concat(header(10), {0x00, 0xF0}), 0},
                                           {"length too large", withLength(0xFFFFFFFF), 5000},
                                           {"length too small", withLength(100), 100},
                                           {"another mode", badMode, 0}}) {
        Bytes output;
        auto result = expand(c.file, output);
        EXPECT_FALSE(result.complete) << c.name;
        EXPECT_FALSE(result.problem.empty()) << c.name;
        EXPECT_LE(output.size(), c.maxOutput) << c.name;
        // Whatever is written must be a prefix of the original.
        EXPECT_TRUE(std::equal(output.begin(), output.end(), input.begin())) << c.name;
    }
}

TEST_F(SzddFiles, CompressFileResultsAndTheHeaderLength) {
    Bytes input = sample("text", 20000);
    writeFile(path("src.txt"), input);
    EXPECT_EQ(compressFile(path("src.txt"), path("dst.tx_")), DiskFileResult::Done);
    Bytes packed = readBytes(path("dst.tx_"));
    EXPECT_EQ(packed, compressBytes(input));
    EXPECT_TRUE(isCompressed(path("dst.tx_")));
    EXPECT_FALSE(isCompressed(path("src.txt")));
    EXPECT_FALSE(isCompressed(path("missing")));

    EXPECT_EQ(compressFile(path("missing"), path("x")), DiskFileResult::SourceUnusable);
    EXPECT_EQ(compressFile(dir_, path("x")), DiskFileResult::SourceUnusable) << "a directory is no source";
    std::filesystem::create_directory(path("taken"));
    EXPECT_EQ(compressFile(path("src.txt"), path("taken")), DiskFileResult::CannotCreate);
    // The destination is a symlink to a file that does not exist; compressFile refuses it and must
    // not create the target through it.
    std::filesystem::create_symlink(path("victim"), path("link"));
    EXPECT_EQ(compressFile(path("src.txt"), path("link")), DiskFileResult::CannotCreate);
    EXPECT_FALSE(std::filesystem::exists(path("victim")));
    // /dev/full opens but fails every write, so the write-failure path runs wherever the device
    // exists.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(compressFile(path("src.txt"), "/dev/full"), DiskFileResult::WriteFailed);
    }
}

TEST_F(SzddFiles, ExpandingCopyExpandsOrCopiesAndCarriesTheTimes) {
    Bytes input = sample("binary", 30000);
    writeFile(path("plain.bin"), input);
    writeFile(path("packed.bi_"), compressBytes(input));
    // Set 400 days back, so a carried time cannot be mistaken for the time of the copy.
    auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    std::filesystem::last_write_time(path("packed.bi_"), old);
    for (const char* source : {"plain.bin", "packed.bi_"}) {
        lz::CopyReport report;
        // The plain and the packed source both return 4 and give the same bytes; only the packed
        // one is reported as expanded.
        EXPECT_EQ(lz::expandingCopy(path(source), path("out.bin"), &report), 4) << source;
        EXPECT_TRUE(report.complete) << source;
        EXPECT_EQ(report.expanded, std::string(source) == "packed.bi_");
        EXPECT_EQ(readBytes(path("out.bin")), input) << source;
    }
    // The last copy came from the packed file, so the output carries its old write time.
    EXPECT_EQ(std::filesystem::last_write_time(path("out.bin")), old);

    // A missing source returns 1, and a directory as the destination returns 3.
    EXPECT_EQ(lz::expandingCopy(path("missing"), path("out.bin")), 1);
    std::filesystem::create_directory(path("dir"));
    EXPECT_EQ(lz::expandingCopy(path("plain.bin"), path("dir")), 3);

    Bytes cut = compressBytes(input);
    cut.resize(cut.size() / 2);
    writeFile(path("cut.bi_"), cut);
    lz::CopyReport report;
    // A packed file cut in half still returns 4, but the report shows it incomplete and short.
    EXPECT_EQ(lz::expandingCopy(path("cut.bi_"), path("out.bin"), &report), 4);
    EXPECT_FALSE(report.complete);
    EXPECT_LT(report.written, input.size());
}

}  // namespace
}  // namespace vorn::diskbuilder
