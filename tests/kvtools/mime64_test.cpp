/*
 * Tests the base64 mail encoder and decoder, mime::mimeEncode and mime::mimeDecode, by writing
 * input files, running a tool and then comparing the files and status lines it leaves. The helpers
 * body and part lay out sections the way another mail program would. That way the decoder is
 * checked on text the encoder never wrote, and lines splits output so single lines can be
 * compared. Every test relies on ToolTest having made its fresh folder the current directory, so
 * bare names such as "a45" land there. The last test also exchanges files with mpack and munpack,
 * run as child processes.
 */
#include "kvtools/mime64.h"

#include <gmock/gmock.h>

#include <sstream>

#include "support/programs.h"
#include "tool_test.h"

namespace vorn::kvtools::test {
namespace {

using mime::mimeDecode;
using mime::mimeEncode;

// Splits on '\n' only: a last line without a newline still counts and a trailing newline adds no
// empty entry, so "a\nb\n" gives two lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// The base64 body of `data` in lines of 76 characters, as mail programs write it.
std::string body(std::string_view data) {
    // The standard base64 alphabet; an index from 0 to 63 picks the character for one 6-bit group.
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out, line;
    // Each step packs up to three bytes into the low 24 bits of v, and missing bytes stay zero.
    // For the one byte 'M' (0x4D), v is 0x4D0000, the first two groups are 19 and 16 and two '='
    // follow.
    for (std::size_t i = 0; i < data.size(); i += 3) {
        std::uint32_t v = static_cast<std::uint8_t>(data[i]) << 16;
        if (i + 1 < data.size()) v |= static_cast<std::uint8_t>(data[i + 1]) << 8;
        if (i + 2 < data.size()) v |= static_cast<std::uint8_t>(data[i + 2]);
        line += alphabet[v >> 18];
        line += alphabet[(v >> 12) & 63];
        // Padding depends on how many bytes were left, not on the group's value, so a zero byte
        // inside the data still gives 'A', not '='.
        line += i + 1 < data.size() ? alphabet[(v >> 6) & 63] : '=';
        line += i + 2 < data.size() ? alphabet[v & 63] : '=';
        // 76 characters are 19 groups of four, which is 57 input bytes per full line. The comma
        // operator flushes and clears the line in one statement.
        if (line.size() == 76) out += line + "\n", line.clear();
    }
    // A partial last line gets its newline here; empty data gives an empty body.
    if (!line.empty()) out += line + "\n";
    return out;
}

// Builds one section under the fixed boundary "frontier": the boundary line, the type header, the
// encoding header, a blank line that ends the headers, the body and a blank line. Passing another
// encoding line lets a test build a section that is not base64.
std::string part(std::string_view contentType, std::string_view data,
                 std::string_view encoding = "Content-Transfer-Encoding: base64") {
    return "--frontier\n" + std::string(contentType) + "\n" + std::string(encoding) + "\n\n" + body(data) + "\n";
}

class Mime : public ToolTest {};

// The encoder puts 45 input bytes on a line. 45 bytes fill one 60-character line, while a 46th
// byte starts a second line of a single group ending in "==". The three header lines come first,
// with a lower-case "transfer-encoding".
TEST_F(Mime, FortyFiveBytesFillOneLineAndFortySixStartASecond) {
    writeFile("a45", patternBytes(45));
    ASSERT_TRUE(mimeEncode("a45", "a45.MME", feedback));
    auto text = lines(readFile("a45.MME"));
    // Three header lines (type, encoding and the blank line) plus one data line.
    ASSERT_EQ(text.size(), 4u);
    EXPECT_EQ(text[0], "Content-Type: text/plain; charset=US-ASCII; name=a45");
    EXPECT_EQ(text[1], "Content-transfer-encoding: base64");
    EXPECT_EQ(text[2], "");
    EXPECT_EQ(text[3].size(), 60u);

    writeFile("a46", patternBytes(46));
    ASSERT_TRUE(mimeEncode("a46", "a46.MME", feedback));
    text = lines(readFile("a46.MME"));
    ASSERT_EQ(text.size(), 5u);
    EXPECT_EQ(text[4].size(), 4u);
    EXPECT_EQ(text[4].substr(2), "==");
    EXPECT_THAT(feedback.line(1), ::testing::ElementsAre("Creating a45.MME", "DONE", "Creating a46.MME", "DONE"));
}

TEST_F(Mime, RoundTripsEverySizeThroughTheTypedName) {
    // Sizes 0 to 4 cover every remainder modulo 3, so every padding case is hit; the larger sizes
    // span many lines.
    for (std::size_t size : {0u, 1u, 2u, 3u, 4u, 59u, 60u, 61u, 1000u, 100000u}) {
        const std::string data = patternBytes(size);
        writeFile("src.bin", data);
        // A fresh feedback for each size keeps one size's statuses apart from the next.
        RecordingFeedback fb;
        ASSERT_TRUE(mimeEncode("src.bin", "src.MME", fb));
        if (size == 0) continue;  // an empty body has no data phase
        // The false argument makes the decoder write to the typed name "out.bin" rather than the
        // name in the header.
        ASSERT_TRUE(mimeDecode("src.MME", "out.bin", false, fb)) << size;
        EXPECT_EQ(readFile("out.bin"), data) << size;
    }
}

// Three failures: a missing input, an output in a folder that does not exist, and an output that
// names the input itself. For the last one only the false result and the unchanged input are
// checked.
TEST_F(Mime, EncoderFailures) {
    EXPECT_FALSE(mimeEncode("none.bin", "none.MME", feedback));
    EXPECT_EQ(feedback.last(), "none.bin file not found");
    writeFile("x.bin", "data");
    EXPECT_FALSE(mimeEncode("x.bin", "nodir/x.MME", feedback));
    EXPECT_EQ(feedback.last(), "Couldn't open nodir/x.MME for output");
    EXPECT_FALSE(mimeEncode("x.bin", "x.bin", feedback));
    EXPECT_EQ(readFile("x.bin"), "data");
}

// With section names on, each part goes to its own name= value, and header keys match regardless
// of case ("Content-type", "NAME="). With them off, only the first section takes the typed name
// and later sections keep their own.
TEST_F(Mime, TwoPartsDecodeIntoTheirOwnNamesOrTheTypedNameFirst) {
    const std::string one = patternBytes(700), two = patternBytes(1234).substr(7);
    writeFile("mail.txt", "From: someone\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=frontier\n\n" +
                              part("Content-Type: application/octet-stream; name=first.bin", one) +
                              part("Content-type: application/octet-stream; NAME=second.bin", two) + "--frontier--\n");
    // The output name is empty because every section names itself.
    ASSERT_TRUE(mimeDecode("mail.txt", "", true, feedback));
    EXPECT_EQ(readFile("first.bin"), one);
    EXPECT_EQ(readFile("second.bin"), two);
    EXPECT_EQ(feedback.last(), "DONE");

    // Removing them lets the second run's output be told apart from the first run's.
    fs::remove("first.bin");
    fs::remove("second.bin");
    ASSERT_TRUE(mimeDecode("mail.txt", "typed.ZIP", false, feedback));
    EXPECT_EQ(readFile("typed.ZIP"), one);
    EXPECT_EQ(readFile("second.bin"), two);
    EXPECT_FALSE(fs::exists("first.bin"));
}

TEST_F(Mime, SectionFailures) {
    struct Case {
        std::string text;
        bool useSectionNames;
        std::vector<std::string> statuses;
    } cases[] = {
        {part("Content-Type: text/plain; name=q.txt", "abc", "Content-Transfer-Encoding: quoted-printable"),
         true,
         {"Section q.txt not MIME base64", "No filename given for subsequent section"}},
        {part("Content-Type: application/octet-stream", "abc"), true, {"No filename given for subsequent section"}},
        // A quoted name is cut at the quote.
        {part("Content-Type: application/octet-stream; name=\"q.bin\"", "abc"),
         true,
         {"No filename given for subsequent section"}},
        {"Content-Type: a/b; name=cut.bin\n\nYWJjZA\n\n",
         true,
         {"Creating cut.bin", "Unexpected end of section in cut.bin last few bytes may have been lost"}},
        {"Content-Type: a/b; name=eof.bin\n\nYWJjZ",
         true,
         {"Creating eof.bin", "Unexpected end of file encountered in eof.bin last few bytes may have been lost"}},
    };
    // Every case must make mimeDecode return false.
    for (const auto& c : cases) {
        RecordingFeedback fb;
        writeFile("in.txt", c.text);
        EXPECT_FALSE(mimeDecode("in.txt", "", c.useSectionNames, fb)) << c.text;
        EXPECT_THAT(fb.line(1), ::testing::IsSupersetOf(c.statuses)) << c.text;
    }
    // The section cut short still keeps what it decoded: six characters carry 36 bits, which is
    // four whole bytes.
    EXPECT_EQ(readFile("cut.bin"), "abcd");
}

// The header name climbs two folders. Only its last component is kept, and the file lands in the
// current directory "run", beside neither the mail nor any parent folder.
TEST_F(Mime, HeaderNamesAreReducedToBaseNames) {
    fs::create_directory("sub");
    writeFile("sub/mail.txt", part("Content-Type: a/b; name=../../etc/evil.bin", "payload"));
    fs::create_directory("run");
    // TearDown restores the directory saved before the test, so this change does not carry over to
    // later tests.
    fs::current_path("run");
    ASSERT_TRUE(mimeDecode("../sub/mail.txt", "", true, feedback));
    EXPECT_EQ(readFile("evil.bin"), "payload");
    EXPECT_FALSE(fs::exists(dir / "etc"));
}

// A section named after the input file must only replace that file after the whole input has been
// read, and mime::kTemporaryFile must not be left behind.
TEST_F(Mime, ASectionNamingTheDecodedFileReplacesItAtTheEnd) {
    writeFile("self.txt",
              part("Content-Type: a/b; name=self.txt", "replaced") + part("Content-Type: a/b; name=other", "o"));
    ASSERT_TRUE(mimeDecode("self.txt", "", true, feedback));
    EXPECT_EQ(readFile("self.txt"), "replaced");
    EXPECT_EQ(readFile("other"), "o");
    EXPECT_FALSE(fs::exists(std::string(mime::kTemporaryFile)));

    writeFile("twice.txt",
              part("Content-Type: a/b; name=twice.txt", "1") + part("Content-Type: a/b; name=twice.txt", "2"));
    RecordingFeedback fb;
    EXPECT_FALSE(mimeDecode("twice.txt", "", true, fb));
    // The duplicate name makes the run fail, yet the temporary file must still be gone afterwards.
    EXPECT_TRUE(fb.showed("More than one output file named twice.txt"));
    // The first section's output still takes the decoded file's name.
    EXPECT_EQ(readFile("twice.txt"), "1");
    EXPECT_FALSE(fs::exists(std::string(mime::kTemporaryFile)));
}

// Checks both directions against mpack. The ASSERT makes a missing program a failure rather than a
// skip.
TEST_F(Mime, MunpackReadsOursAndWeReadMpack) {
    ASSERT_TRUE(test_support::programOnPath("munpack") && test_support::programOnPath("mpack"))
        << "mpack is missing; tools/install-deps.sh installs it";
    const std::string data = patternBytes(20000, /*noCarriageReturns=*/true);
    writeFile("data.bin", data);
    ASSERT_TRUE(mimeEncode("data.bin", "data.MME", feedback));
    fs::create_directory("unpacked");
    // Absolute paths are passed, so they stay right whatever folder the child runs in; run must
    // report exit status 0.
    ASSERT_EQ(run({"munpack", "-q", "-C", (dir / "unpacked").string(), (dir / "data.MME").string()}, dir), 0);
    EXPECT_EQ(readFile("unpacked/data.bin"), data);

    ASSERT_EQ(run({"mpack", "-s", "subject", "-o", "mpack.txt", "data.bin"}, dir), 0);
    // The false argument writes the decoded data under the typed name.
    ASSERT_TRUE(mimeDecode("mpack.txt", "from-mpack.bin", false, feedback));
    EXPECT_EQ(readFile("from-mpack.bin"), data);
}

}  // namespace
}  // namespace vorn::kvtools::test
