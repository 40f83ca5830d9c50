/*
 * Tests the uu tools in uu: the uu and xx character sets and their reverse tables, the rule for
 * naming the encoded file, line lengths set by cells per line, decoder statuses for broken files,
 * overwrite questions and exchange with sharutils. encodedText builds input with uu::encodeLine
 * alone, without the header and cut lines the tool's own encoder writes, so the decoder is tried
 * on another encoder's layout. In these tests an encode request is given as source, output, xx
 * flag and cells, and a decode request as input, output, typed-name flag, xx flag and cells.
 */
#include "kvtools/uucode.h"

#include <gmock/gmock.h>

#include <sstream>

#include "support/programs.h"
#include "tool_test.h"

namespace vorn::kvtools::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using uu::DecodeRequest;
using uu::EncodeRequest;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// An encoded file in the given set, as another encoder would write it.
std::string encodedText(std::string_view data, const uu::CharacterSet& set, std::string_view name,
                        std::string_view prologue = "") {
    std::string text(prologue);
    text += "begin 644 " + std::string(name) + "\n";
    // 45-byte chunks give full lines with count 45; the last chunk may be shorter.
    for (std::size_t at = 0; at < data.size(); at += 45) {
        auto chunk = data.substr(at, 45);
        uu::encodeLine({reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size()}, set, text);
        text += '\n';
    }
    // The set's first character alone is the zero-count line that closes the data before "end".
    text += set[0];
    text += "\nend\n";
    return text;
}

// The uu set runs from '`' through '!' to '_'. Built with true, its reverse table also reads a
// space as 0. The xx table, built with false, leaves space invalid.
TEST(UuTables, SetsAndReverseTables) {
    auto uuTable = *uu::reverseTable(uu::uuSet(), true);
    EXPECT_EQ(uu::uuSet()[0], '`');
    EXPECT_EQ(uu::uuSet()[1], '!');
    EXPECT_EQ(uu::uuSet()[63], '_');
    EXPECT_EQ(uuTable['`'], 0);
    EXPECT_EQ(uuTable[' '], 0);
    // 'M' reads as 45, the count of a full 45-byte line.
    EXPECT_EQ(uuTable['M'], 45);
    EXPECT_EQ(uuTable['a'], uu::kInvalid);

    auto xxTable = *uu::reverseTable(uu::xxSet(), false);
    EXPECT_EQ(xxTable['+'], 0);
    EXPECT_EQ(xxTable['z'], 63);
    EXPECT_EQ(xxTable[' '], uu::kInvalid);

    // reverseTable returns an empty result when two positions hold the same character.
    uu::CharacterSet twice = uu::xxSet();
    twice[5] = twice[6];
    EXPECT_FALSE(uu::reverseTable(twice, false));
    // Characters are taken modulo 128: 'A' + 128 collides with 'A'.
    uu::CharacterSet high = uu::xxSet();
    high[0] = static_cast<char>('A' + 128);
    EXPECT_FALSE(uu::reverseTable(high, false));
}

// With an empty output field, the source's file name is cut at its first dot and .uue or .xxe is
// added ("FILE.TAR.GZ" gives "FILE.xxe"), while dots in folder names are ignored. A field with no
// extension, or ending in a dot, gets one added; a field with an extension is kept.
TEST(UuNames, EncodedFileName) {
    struct Case {
        std::string source, field;
        bool xx;
        std::string expected;
    } cases[] = {
        {"C:\\DATA\\FILE.BIN", "", false, "C:\\DATA\\FILE.uue"},
        {"C:\\DATA\\FILE.TAR.GZ", "", true, "C:\\DATA\\FILE.xxe"},
        {"C:\\DATA\\NOEXT", "", false, "C:\\DATA\\NOEXT.uue"},
        {"/home/a.b/file", "", false, "/home/a.b/file.uue"},
        {"x", "C:\\OUT\\FILE", false, "C:\\OUT\\FILE.uue"},
        {"x", "C:\\OUT\\FILE.", true, "C:\\OUT\\FILE.xxe"},
        {"x", "C:\\OUT\\FILE.TXT", false, "C:\\OUT\\FILE.TXT"},
    };
    // The cells value, 15, does not affect the name.
    for (const auto& c : cases)
        EXPECT_EQ(uu::encodedFileName({c.source, c.field, c.xx, 15}), c.expected) << c.source << " " << c.field;
}

class UuCodec : public ToolTest {};

// At 15 cells a line holds 45 bytes, so 100 bytes give lines of 45, 45 and 10. A full line is 'M'
// plus 60 characters. The 10-byte line has 4 groups, so 16 characters after its count. A section
// header, some text and a cut line come before the data, and a cut line comes after it.
TEST_F(UuCodec, HundredBytesAtFifteenCellsGiveLinesOf45_45_10) {
    writeFile("data.bin", patternBytes(100));
    ASSERT_TRUE(uu::uuencode({"data.bin", "", false, 15}, feedback));
    auto text = lines(readFile("data.uue"));
    ASSERT_EQ(text.size(), 12u);
    EXPECT_EQ(text[0], "section  1/1   file data.bin size 100 [QEDEC V1.1]");
    EXPECT_EQ(text[1], "");
    EXPECT_EQ(text[2], "The cut things are here because people wanted them");
    EXPECT_EQ(text[3], "");
    EXPECT_EQ(text[4], "BEGIN----------------------CUT HERE--------------------------");
    EXPECT_EQ(text[5], "begin 644 data.bin");
    EXPECT_EQ(text[6].substr(0, 1), "M");
    EXPECT_EQ(text[6].size(), 61u);
    EXPECT_EQ(text[7].substr(0, 1), "M");
    EXPECT_EQ(text[8].substr(0, 1), "*");
    EXPECT_EQ(text[8].size(), 1u + 16u);
    EXPECT_EQ(text[9], "`");
    EXPECT_EQ(text[10], "end");
    EXPECT_EQ(text[11], "END------------------------CUT HERE--------------------------");
    EXPECT_THAT(feedback.line(1), ElementsAre(" Reading data.bin", "Working", " Writing data.uue", " Working!",
                                              "This May Take Some Time", "Done"));
}

// 20 cells give 60 bytes a line: the count character xxSet()[60] and then 80 data characters.
TEST_F(UuCodec, CellsPerLineSetsTheLineLength) {
    writeFile("data.bin", patternBytes(200));
    ASSERT_TRUE(uu::uuencode({"data.bin", "out.xxe", true, 20}, feedback));
    auto text = lines(readFile("out.xxe"));
    EXPECT_EQ(text[6].size(), 81u);  // 60 bytes
    EXPECT_EQ(text[6][0], uu::xxSet()[60]);
}

// Cells must lie from 15 to 20. Each bad value is refused with a box before any file is opened, so
// the missing inputs are never reported and no status appears.
TEST_F(UuCodec, CellsOutsideFifteenToTwentyAreRefusedBeforeAnyFileIsTouched) {
    for (int cells : {14, 21, 0}) {
        RecordingFeedback fb;
        EXPECT_FALSE(uu::uuencode({"missing.bin", "", false, cells}, fb));
        EXPECT_FALSE(uu::uudecode({"missing.uue", "", false, false, cells}, fb));
        // One box from the encoder and one from the decoder, with the same texts.
        ASSERT_EQ(fb.messages.size(), 2u);
        EXPECT_EQ(fb.messages[0].caption, "Invalid Cells Per Line");
        EXPECT_EQ(fb.messages[0].text, "Acceptable Value Range Between  15 and 20");
        EXPECT_TRUE(fb.statuses.empty());
    }
}

// The files are encoded at 17 cells and decoded at 15, so decoding must not depend on the cells
// value.
TEST_F(UuCodec, RoundTripsInBothSetsAndAllSizes) {
    for (bool xx : {false, true}) {
        for (std::size_t size : {0u, 1u, 2u, 3u, 44u, 45u, 46u, 1000u, 70000u}) {
            const std::string data = patternBytes(size);
            writeFile("in.bin", data);
            RecordingFeedback fb;
            ASSERT_TRUE(uu::uuencode({"in.bin", "coded", xx, 17}, fb));
            // With the input gone, the decoded in.bin, named from the begin line, is new and no
            // overwrite question comes up.
            fs::remove("in.bin");
            ASSERT_TRUE(uu::uudecode({"coded", "", false, xx, 15}, fb)) << size;
            EXPECT_EQ(readFile("in.bin"), data) << "xx=" << xx << " size=" << size;
        }
    }
}

// The file is written in xx while the request says uu; the decoder switches after seeing the first
// data line.
TEST_F(UuCodec, AnXxFirstDataLineSwitchesToXxWithTheBoxClear) {
    const std::string data = patternBytes(300);
    writeFile("mail.uue", encodedText(data, uu::xxSet(), "got.bin"));
    EXPECT_TRUE(uu::uudecode({"mail.uue", "", false, false, 15}, feedback));
    EXPECT_EQ(readFile("got.bin"), data);
}

// '~' is in neither set, so the count byte stops the run; the error status is shown last.
TEST_F(UuCodec, ACountByteInNeitherSetStopsTheRun) {
    writeFile("bad.uue", "begin 644 x.bin\n~abc\nend\n");
    EXPECT_FALSE(uu::uudecode({"bad.uue", "", false, false, 15}, feedback));
    EXPECT_THAT(feedback.line(1), ::testing::IsSupersetOf({"Bad count byte!", "Error in bad.uue "}));
    EXPECT_EQ(feedback.last(), "Error in bad.uue ");
}

// A "table" line followed by 64 characters over two lines (30 and 34) sets the character set for
// the data that follows; the mail text before it is skipped.
TEST_F(UuCodec, ACustomTableIsHonoured) {
    uu::CharacterSet custom{};
    const std::string characters = "zyxwvutsrqponmlkjihgfedcba9876543210ZYXWVUTSRQPONMLKJIHGFEDCBA()";
    std::copy(characters.begin(), characters.end(), custom.begin());
    const std::string data = patternBytes(500);
    writeFile("custom.uue",
              encodedText(data, custom, "c.bin",
                          "some mail text\ntable\n" + characters.substr(0, 30) + "\n" + characters.substr(30) + "\n"));
    EXPECT_TRUE(uu::uudecode({"custom.uue", "", false, false, 15}, feedback));
    EXPECT_EQ(readFile("c.bin"), data);
}

// One table is too short, and one repeats a single character, which reverseTable refuses.
TEST_F(UuCodec, InvalidTablesAreReported) {
    struct Case {
        std::string table, status;
    } cases[] = {
        {"table\nabc\n", "Invalid character table! (not enough characters in table)"},
        {"table\n" + std::string(64, 'a') + "\n", "Invalid character table! (table build failed)"},
    };
    for (const auto& c : cases) {
        RecordingFeedback fb;
        writeFile("t.uue", c.table + encodedText("hello", uu::uuSet(), "t.bin"));
        // The result is not checked, only the status and the decoded file.
        uu::uudecode({"t.uue", "", false, false, 15}, fb);
        EXPECT_TRUE(fb.showed(c.status)) << c.status;
        // The chosen set stays: the data still decodes.
        EXPECT_EQ(readFile("t.bin"), "hello");
    }
}

// Each case holds a file name, its text, a status that must appear and the expected result. In the
// corrupt case, '{' is reported with its line number counted from the file's first line.
TEST_F(UuCodec, DecoderStatusesForFaultyFiles) {
    struct Case {
        std::string name, text, status;
        bool ok;
    } cases[] = {
        {"nobegin.uue", "no begin line here\n", "Unable to find begin line!", false},
        {"noend.uue", "begin 644 a.bin\n#86)C\n", "'end' line not found!", false},
        {"corrupt.uue", "x\nbegin 644 b.bin\n#8{)C\n`\nend\n", "File Corrupted: Bad Line 3: { ", false},
        {"clean.uue", "begin 644 c.bin\n#86)C\n`\nend\n", "Done", true},
    };
    for (const auto& c : cases) {
        RecordingFeedback fb;
        writeFile(c.name, c.text);
        EXPECT_EQ(uu::uudecode({c.name, "", false, false, 15}, fb), c.ok) << c.name;
        EXPECT_TRUE(fb.showed(c.status)) << c.name << ": " << c.status;
    }
    // The file that lacks its end line still leaves its decoded bytes.
    EXPECT_EQ(readFile("c.bin"), "abc");
    EXPECT_EQ(readFile("a.bin"), "abc");
}

// With xx set and no extension, the decoder looks for "nothing.xxe"; the trailing space is part of
// these status texts.
TEST_F(UuCodec, MissingInputAndExtensionRule) {
    EXPECT_FALSE(uu::uudecode({"nothing", "", false, true, 15}, feedback));
    EXPECT_EQ(feedback.last(), "Unable to open nothing.xxe ");
    EXPECT_FALSE(uu::uuencode({"nothing.bin", "", false, 15}, feedback));
    EXPECT_EQ(feedback.last(), "Error opening nothing.bin ");
}

// The begin-line name climbs two folders. Only its last component is used, and the file goes into
// "in", the encoded file's folder, not the current directory.
TEST_F(UuCodec, TheBeginLineNameStaysInTheDecodedFilesFolder) {
    fs::create_directory("in");
    writeFile("in/evil.uue", "begin 644 ../../outside.bin\n#86)C\n`\nend\n");
    EXPECT_TRUE(uu::uudecode({"in/evil.uue", "", false, false, 15}, feedback));
    EXPECT_EQ(readFile("in/outside.bin"), "abc");
    EXPECT_FALSE(fs::exists("outside.bin"));
}

// A No answer keeps the old file and fails the run. With the typed-name flag the data goes to
// other.ZIP instead. The encoder asks too, with a lower-case "exists" in its caption.
TEST_F(UuCodec, OverwriteQuestionAndAlternateName) {
    writeFile("a.uue", "begin 644 a.bin\n#86)C\n`\nend\n");
    writeFile("a.bin", "old");
    feedback.answers = {ui::Answer::No};
    EXPECT_FALSE(uu::uudecode({"a.uue", "", false, false, 15}, feedback));
    ASSERT_EQ(feedback.messages.size(), 1u);
    EXPECT_EQ(feedback.messages[0].caption, "Exists - Overwrite?");
    EXPECT_EQ(feedback.messages[0].text, "a.bin");
    EXPECT_EQ(readFile("a.bin"), "old");

    EXPECT_TRUE(uu::uudecode({"a.uue", "other.ZIP", true, false, 15}, feedback));
    EXPECT_EQ(readFile("other.ZIP"), "abc");

    writeFile("src.bin", "x");
    writeFile("src.uue", "y");
    feedback.answers = {ui::Answer::No};
    EXPECT_FALSE(uu::uuencode({"src.bin", "", false, 15}, feedback));
    EXPECT_EQ(feedback.messages.back().caption, "exists - Overwrite?");
    EXPECT_EQ(readFile("src.uue"), "y");
}

// A typed output equal to the input is refused as an opening error, before any question is asked.
TEST_F(UuCodec, NeverWritesOntoItsOwnInput) {
    writeFile("same.uue", "begin 644 x\n#86)C\n`\nend\n");
    EXPECT_FALSE(uu::uudecode({"same.uue", "same.uue", true, false, 15}, feedback));
    EXPECT_EQ(feedback.last(), "Error opening same.uue ");
    EXPECT_THAT(readFile("same.uue"), HasSubstr("begin"));
    EXPECT_TRUE(feedback.messages.empty());
}

// Checks both directions against sharutils. The second run needs sh because uuencode writes to
// standard output, and named.bin is the name it puts on the begin line.
TEST_F(UuCodec, SharutilsReadsOursAndWeReadSharutils) {
    ASSERT_TRUE(test_support::programOnPath("uudecode") && test_support::programOnPath("uuencode"))
        << "sharutils is missing; tools/install-deps.sh installs it";
    const std::string data = patternBytes(10000);
    writeFile("orig.bin", data);
    ASSERT_TRUE(uu::uuencode({"orig.bin", "ours.uue", false, 15}, feedback));
    ASSERT_EQ(run({"uudecode", "-o", "theirs.bin", "ours.uue"}, dir), 0);
    EXPECT_EQ(readFile("theirs.bin"), data);

    ASSERT_EQ(run({"sh", "-c", "uuencode orig.bin named.bin > sharutils.uue"}, dir), 0);
    EXPECT_TRUE(uu::uudecode({"sharutils.uue", "", false, false, 15}, feedback));
    EXPECT_EQ(readFile("named.bin"), data);
}

}  // namespace
}  // namespace vorn::kvtools::test
