// The self-extractor engine: listing texts, the stop conditions, the end-of-data rule, the
// walk's 4-byte words, and what extraction does to existing files and unsafe names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/files.h"
#include "unzip_test_support.h"

namespace vorn::unzip::test {
namespace {

// Sets only the name, the two sizes and the flags; every other header field keeps its default.
LocalHeader header(std::string name, std::uint32_t u, std::uint32_t c, std::uint16_t flags = 0) {
    LocalHeader h;
    h.name = std::move(name);
    h.uncompressedSize = u;
    h.compressedSize = c;
    h.flags = flags;
    return h;
}

// Sizes are right-aligned in fixed widths; flag bit 1 swaps the space before the name for the \xF8
// marker, and a compressed size above the original is printed as is.
TEST(Listing, LinesByteForByte) {
    EXPECT_EQ(entryLine(Form::Win32, header("DOCS\\A.TXT", 1000, 400)),
              "Size:        1000 Compressed:         400 Component: DOCS\\A.TXT");
    EXPECT_EQ(entryLine(Form::Win32, header("S.DAT", 5, 17, 1)),
              "Size:           5 Compressed:          17 Component:\xF8S.DAT");
    EXPECT_EQ(entryLine(Form::Os2, header("A.TXT", 1000, 400)), "Original:    1000   Compressed:    400  NAME: A.TXT");

    RunTotals totals;
    totals.files = 1;
    totals.uncompressed = 1000;
    totals.compressed = 400;
    // 60% is (1000 - 400) / 1000 saved.
    EXPECT_EQ(totalsLine(Form::Win32, totals),
              "Original:    1000         Compressed:     400   Ratio: 60%                    1 Files ");
    EXPECT_EQ(totalsLine(Form::Os2, totals), "Original:    1000 Compressed:     400 RATIO: 60% Total:     1  ");
    // Once an encrypted entry was seen the totals line gains the marker's legend, with "- Not
    // Supported" added only in the Win32 form.
    totals.encryptedSeen = true;
    EXPECT_EQ(totalsLine(Form::Win32, totals),
              "Original:    1000         Compressed:     400   Ratio: 60%                    1 Files "
              "\xF8 Marks encrypted files - Not Supported");
    EXPECT_EQ(totalsLine(Form::Os2, totals),
              "Original:    1000 Compressed:     400 RATIO: 60% Total:     1  \xF8 Marks encrypted files");
}

TEST(Listing, Ratio) {
    struct Case {
        std::uint64_t u, c;
        int ratio;
    };
    // 0/0 and any case where compressed is not smaller give 0; 3/1 saves 66.7% and gives 67,
    // 1000/999 saves 0.1% and gives 1, and 100000000/1 gives 100, so fractions round up;
    // 4000000000 times 100 does not fit in 32 bits.
    for (Case k : {Case{1000, 400, 60}, Case{0, 0, 0}, Case{10, 20, 0}, Case{10, 10, 0}, Case{3, 1, 67},
                   Case{1000, 999, 1}, Case{4000000000ull, 1000000000ull, 75}, Case{100000000, 1, 100}})
        EXPECT_EQ(compressionRatio(k.u, k.c), k.ratio) << k.u << "/" << k.c;
}

TEST(Listing, MethodVerbs) {
    // Methods 2 to 5, the four reduce factors, share "expand"; method 7 has an empty verb, and 9
    // gives "unknown".
    const char* verbs[] = {"copy",   "unshrink", "expand", "expand", "expand",
                           "expand", "explod",   "",       "inflat", "unknown"};
    for (std::uint16_t m = 0; m < 10; ++m) EXPECT_EQ(methodVerb(m), verbs[m]) << m;
}

TEST(Listing, ArchiveListsEntriesAndTotalsAndMarksEncrypted) {
    TemporaryFolder dir{"vorn-unzip"};
    RawEntry secret = storedEntry("SECRET.TXT", "xxxx");
    secret.flags = 1;
    writeFile(dir.path() / "a.zip", buildArchive({storedEntry("A.TXT", "hello"), secret}));
    RecordingView view;
    // Two entry lines and one totals line: the encrypted entry is still listed with its marker and
    // counted among the 2 files.
    RunOutcome outcome = list(dir.path() / "a.zip", view);
    EXPECT_FALSE(outcome.stop);
    ASSERT_EQ(view.lines.size(), 3u);
    EXPECT_EQ(view.lines[1], "Size:           4 Compressed:           4 Component:\xF8SECRET.TXT");
    EXPECT_NE(view.lines[2].find("    2 Files \xF8 Marks encrypted files - Not Supported"), std::string::npos);
}

TEST(Walk, StubWithoutArchiveIsNotABoundZipFile) {
    TemporaryFolder dir{"vorn-unzip"};
    // 4096 bytes with no archive after them: listing reports it in one line without a stop, and
    // extraction returns a form-specific result text.
    writeFile(dir.path() / "stub", std::vector<std::uint8_t>(4096, 0x90));
    RecordingView listing;
    EXPECT_FALSE(list(dir.path() / "stub", listing).stop);
    EXPECT_EQ(listing.lines, std::vector<std::string>{"Not A Bound Zip File"});

    RecordingView extracting;
    RunOutcome win32 = extract(dir.path() / "stub", dir.path(), extracting);
    EXPECT_EQ(win32.result, "Nothing Extracted - Bound Zip File Not Present");
    EXPECT_EQ(extract(dir.path() / "stub", dir.path(), extracting, Form::Os2).result, "Not A Bound Zip File");
}

TEST(Walk, ArchiveIsFoundOnlyAtMultipleOfFourOffsets) {
    TemporaryFolder dir{"vorn-unzip"};
    auto archive = buildArchive({storedEntry("A.TXT", "hello")});
    // Junk of 1, 2, 3 or 402 bytes leaves the archive off a multiple of four, so nothing is found
    // and no files are counted.
    for (std::size_t junk : {0u, 4u, 400u, 1u, 2u, 3u, 402u}) {
        std::vector<std::uint8_t> file(junk, 'x');
        file.insert(file.end(), archive.begin(), archive.end());
        writeFile(dir.path() / "sfx", file);
        RecordingView view;
        RunOutcome outcome = list(dir.path() / "sfx", view);
        EXPECT_EQ(outcome.totals.files, junk % 4 == 0 ? 1u : 0u) << junk;
    }
}

TEST(Extract, WritesFilesDirectoriesTimesAndResult) {
    TemporaryFolder dir{"vorn-unzip"};
    RawEntry empty = storedEntry("EMPTY.DAT", "");
    empty.dosDate = (2001 - 1980) << 9 | 2 << 5 | 3;  // 2001-02-03
    // DOS time stores seconds halved, so 3 means 6 seconds; the date packs 21 years past 1980 at
    // bit 9, month 2 at bit 5 and day 3.
    empty.dosTime = 4 << 11 | 5 << 5 | 3;             // 04:05:06
    writeFile(dir.path() / "a.zip", buildArchive({storedEntry("TOP/", ""), storedEntry("TOP/SUB/B.TXT", "bee"), empty,
                                                  deflatedEntry("C.TXT", std::string(5000, 'c'))}));
    fs::path out = dir.path() / "out";
    fs::create_directory(out);
    RecordingView view;
    RunOutcome outcome = extract(dir.path() / "a.zip", out, view);
    ASSERT_FALSE(outcome.stop);
    // The "TOP/" folder entry is created but not counted, so three files and three lines remain,
    // with '/' shown as '\'.
    EXPECT_EQ(outcome.result, "Extraction Complete 3 files processed");
    EXPECT_EQ(view.lines, (std::vector<std::string>{" TOP\\SUB\\B.TXT ", " EMPTY.DAT ", " C.TXT "}));
    EXPECT_EQ(readBytes(out / "TOP" / "SUB" / "B.TXT"), bytesOf("bee"));
    EXPECT_EQ(readBytes(out / "C.TXT").size(), 5000u);
    EXPECT_EQ(fs::file_size(out / "EMPTY.DAT"), 0u);
    std::tm tm{};
    // tm_year counts from 1900 (101 is 2001) and tm_mon from 0 (1 is February); mktime reads local
    // time, with tm_isdst -1 leaving daylight saving to it.
    tm.tm_year = 101, tm.tm_mon = 1, tm.tm_mday = 3, tm.tm_hour = 4, tm.tm_min = 5, tm.tm_sec = 6, tm.tm_isdst = -1;
    auto times = platform::fileTimes(out / "EMPTY.DAT");
    ASSERT_TRUE(times);
    EXPECT_EQ(std::chrono::system_clock::to_time_t(times->lastWrite), std::mktime(&tm));

    RecordingView os2;
    EXPECT_FALSE(extract(dir.path() / "a.zip", out, os2, Form::Os2).stop);
    // The OS/2 form builds "copying" and "inflating" from the method verbs plus "ing"; lines[1] is
    // EMPTY.DAT.
    EXPECT_EQ(os2.lines[0], "       copying: TOP\\SUB\\B.TXT   ");
    EXPECT_EQ(os2.lines[2], "     inflating: C.TXT   ");
}

TEST(Extract, ReplacesReadOnlyFilesAndLinksWithoutFollowing) {
    TemporaryFolder dir{"vorn-unzip"};
    fs::path out = dir.path() / "out";
    fs::create_directory(out);
    writeFile(out / "RO.TXT", bytesOf("old"));
    // Mode 0444 makes the old file read-only.
    chmod((out / "RO.TXT").c_str(), 0444);
    writeFile(dir.path() / "victim", bytesOf("keep"));
    fs::create_symlink(dir.path() / "victim", out / "LINK.TXT");
    writeFile(dir.path() / "a.zip", buildArchive({storedEntry("RO.TXT", "new"), storedEntry("LINK.TXT", "data")}));
    RecordingView view;
    ASSERT_FALSE(extract(dir.path() / "a.zip", out, view).stop);
    EXPECT_EQ(readBytes(out / "RO.TXT"), bytesOf("new"));
    EXPECT_FALSE(fs::is_symlink(out / "LINK.TXT"));
    EXPECT_EQ(readBytes(out / "LINK.TXT"), bytesOf("data"));
    // The link is replaced by a regular file and its target keeps its bytes.
    EXPECT_EQ(readBytes(dir.path() / "victim"), bytesOf("keep"));
}

TEST(Extract, NamesOutsideTheTargetAreSkippedAndTheRunGoesOn) {
    TemporaryFolder dir{"vorn-unzip"};
    fs::path out = dir.path() / "a" / "b";
    fs::create_directories(out);
    // Four names escape the target by "..", an absolute path, a drive letter or ".." after a
    // folder; "OK..TXT" only holds dots inside its name.
    writeFile(dir.path() / "a.zip",
              buildArchive({storedEntry("../UP.TXT", "x"), storedEntry("/ABS.TXT", "x"), storedEntry("C:EVIL.TXT", "x"),
                            storedEntry("SUB/../../UP2.TXT", "x"), storedEntry("OK..TXT", "fine")}));
    RecordingView view;
    RunOutcome outcome = extract(dir.path() / "a.zip", out, view);
    ASSERT_FALSE(outcome.stop);
    EXPECT_EQ(outcome.totals.files, 1u);
    // One line per entry: four skip lines and one for the extracted file.
    EXPECT_EQ(view.lines.size(), 5u);
    EXPECT_EQ(view.lines[0], "Skipped, outside the target directory: ..\\UP.TXT");
    EXPECT_FALSE(fs::exists(dir.path() / "a" / "UP.TXT"));
    EXPECT_FALSE(fs::exists(dir.path() / "UP2.TXT"));
    EXPECT_FALSE(fs::exists("/ABS.TXT"));
    EXPECT_EQ(readBytes(out / "OK..TXT"), bytesOf("fine"));
}

// Crafted archives, each reaching one stop condition.
struct StopCase {
    const char* label;
    // A builder, so each case makes its bytes only when its test runs.
    std::function<std::vector<std::uint8_t>()> archive;
    Stop stop;
};
// Gives the test its label when googletest prints the parameter.
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.label; }

RawEntry withCrc(RawEntry e, std::uint32_t crc) {
    e.crc = crc;
    return e;
}

std::vector<StopCase> stopCases() {
    return {
        {"CutShort",
         [] {
             auto a = buildArchive({storedEntry("A.TXT", std::string(3000, 'a'))});
             // Cutting the file at 1000 bytes ends it inside the 3000 stored bytes.
             a.resize(1000);
             return a;
         },
         Stop::ReadFailed},
        {"BadCrc", [] { return buildArchive({withCrc(storedEntry("A.TXT", "abc"), 1234)}); }, Stop::CrcMismatch},
        {"DeflateWithDataDescriptor",
         [] {
             RawEntry e = deflatedEntry("A.TXT", "hello hello hello");
             // Flag bit 3 marks a trailing data descriptor, which the engine rejects for deflated
             // entries.
             e.flags = 8;
             return buildArchive({e});
         },
         Stop::Unsupported},
        {"BlockType3",
         [] {
             RawEntry e = storedEntry("A.TXT", "");
             e.method = 8;
             // Read from the low bit, 0x07 gives final bit 1 and type bits 11.
             e.data = {0x07, 0x00};  // final block, type 3
             e.uncompressedSize = 1;
             return buildArchive({e});
         },
         Stop::DataIntegrity},
        {"CompressedBytesLeftOver",
         [] {
             RawEntry e = deflatedEntry("A.TXT", "hello hello hello");
             // One byte past the end of a complete deflate stream.
             e.data.push_back(0);
             return buildArchive({e});
         },
         Stop::DataIntegrity},
        {"DeflateCutShortByItsSize",
         [] {
             RawEntry e = deflatedEntry("A.TXT", std::string(20000, 'q') + "xyz");
             // The halved stream ends before the 20003 bytes its header promises.
             e.data.resize(e.data.size() / 2);
             return buildArchive({e});
         },
         Stop::DataIntegrity},
        {"ImplodeTreeOverfull",
         [] {
             RawEntry e = storedEntry("A.TXT", "");
             e.method = 6;
             e.data = {0x01, 0xF7, 0xF7};  // 32 codes of 8 bits twice: more than 64 lengths
             e.uncompressedSize = 10;
             return buildArchive({e});
         },
         Stop::DataIntegrity},
    };
}

class StopConditions : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopConditions, StopTheRun) {
    TemporaryFolder dir{"vorn-unzip"};
    writeFile(dir.path() / "a.zip", GetParam().archive());
    RecordingView view;
    RunOutcome outcome = extract(dir.path() / "a.zip", dir.path(), view);
    // Each crafted archive must stop the run, with the exact reason checked next.
    ASSERT_TRUE(outcome.stop);
    EXPECT_EQ(*outcome.stop, GetParam().stop) << stopText(*outcome.stop, Form::Win32, false);
}

INSTANTIATE_TEST_SUITE_P(Crafted, StopConditions, ::testing::ValuesIn(stopCases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(StopTexts, BothForms) {
    EXPECT_EQ(stopText(Stop::DataIntegrity, Form::Win32, false), "Data integrity error -- run stopped");
    EXPECT_EQ(stopText(Stop::DataIntegrity, Form::Os2, false), "SFX Data integrity error -- Aborting");
    // The third argument changes only the ReadFailed texts here, giving "SFXI" in the OS/2 form.
    EXPECT_EQ(stopText(Stop::ReadFailed, Form::Win32, true), "Error reading SFX file");
    EXPECT_EQ(stopText(Stop::ReadFailed, Form::Os2, true), "Error Reading SFXI Component");
    EXPECT_EQ(stopText(Stop::ReadFailed, Form::Os2, false), "Error Reading SFX Component");
    EXPECT_EQ(stopText(Stop::ProgramFileUnreadable, Form::Win32, false), "Error Reading SFX File");
    // The same stop reads as "Not A Bound Zip File" in the OS/2 form.
    EXPECT_EQ(stopText(Stop::ProgramFileUnreadable, Form::Os2, false), "Not A Bound Zip File");
    EXPECT_EQ(stopText(Stop::Cancelled, Form::Win32, false), "Stopped at your request");
    EXPECT_EQ(stopText(Stop::Cancelled, Form::Os2, false), "Stopping at your request");
    EXPECT_EQ(stopText(Stop::CrcMismatch, Form::Win32, false), "CRC error -- SFX stopped");
    EXPECT_EQ(stopText(Stop::CrcMismatch, Form::Os2, false), "CRC error -- Aborting");
    EXPECT_EQ(stopText(Stop::DecodeStackOverflow, Form::Win32, false), "Decode stack overflow while unshrinking");
}

TEST(Extract, EncryptedAndUnknownEntriesAskOrAreBypassed) {
    TemporaryFolder dir{"vorn-unzip"};
    RawEntry secret = storedEntry("SECRET.TXT", "xxxx");
    secret.flags = 1;
    RawEntry tokenized = storedEntry("TOKEN.TXT", "yyyy");
    tokenized.method = 7;
    writeFile(dir.path() / "a.zip", buildArchive({secret, tokenized, storedEntry("LAST.TXT", "z")}));

    RecordingView yes;
    yes.answers = {true, true};
    // In the Win32 form each encrypted or unknown-method entry asks one question, "name|text"; a
    // yes skips the entry unwritten and the run goes on to LAST.TXT.
    RunOutcome outcome = extract(dir.path() / "a.zip", dir.path(), yes);
    EXPECT_FALSE(outcome.stop);
    EXPECT_EQ(yes.questions, (std::vector<std::string>{"SECRET.TXT|Encrypted File Continue?",
                                                       "TOKEN.TXT| Unable To Extract The Above Component Continue? "}));
    EXPECT_FALSE(fs::exists(dir.path() / "SECRET.TXT"));
    EXPECT_FALSE(fs::exists(dir.path() / "TOKEN.TXT"));
    EXPECT_TRUE(fs::exists(dir.path() / "LAST.TXT"));

    RecordingView no;
    no.answers = {false};
    // Refusing the first question stops the run as cancelled, and so does refusing the second
    // after a yes.
    EXPECT_EQ(extract(dir.path() / "a.zip", dir.path(), no).stop, Stop::Cancelled);
    RecordingView yesThenNo;
    yesThenNo.answers = {true, false};
    EXPECT_EQ(extract(dir.path() / "a.zip", dir.path(), yesThenNo).stop, Stop::Cancelled);

    RecordingView os2;
    // The OS/2 form asks nothing: the encrypted entry gets a bypass line and the unknown method a
    // console line.
    EXPECT_FALSE(extract(dir.path() / "a.zip", dir.path(), os2, Form::Os2).stop);
    EXPECT_EQ(os2.lines[0], "Encrypted File: SECRET.TXT   * Bypassed *");
    EXPECT_EQ(os2.consoleLines, std::vector<std::string>{"Bypassing unknown compress type"});
}

TEST(Extract, ConfirmedCancelStopsAtTheNextEntry) {
    TemporaryFolder dir{"vorn-unzip"};
    writeFile(dir.path() / "a.zip", buildArchive({storedEntry("A.TXT", "a"), storedEntry("B.TXT", "b")}));
    RecordingView view;
    view.cancel = true;
    // With cancel confirmed, A.TXT is still written and the run stops before B.TXT.
    EXPECT_EQ(extract(dir.path() / "a.zip", dir.path(), view).stop, Stop::Cancelled);
    EXPECT_TRUE(fs::exists(dir.path() / "A.TXT"));
    EXPECT_FALSE(fs::exists(dir.path() / "B.TXT"));
}

TEST(Selection, PatternsByDirectoryBaseAndExtension) {
    Selection all;
    // A default Selection selects every name.
    EXPECT_TRUE(all.selects("ANY\\THING.X"));
    Selection some({"docs\\*.TXT", "README", "SETUP.*", "A?C.DAT"});
    EXPECT_TRUE(some.selects("DOCS\\A.TXT"));
    // Matching ignores case, and a folder pattern also matches names in its subfolders.
    EXPECT_TRUE(some.selects("DOCS\\SUB\\B.txt"));
    EXPECT_FALSE(some.selects("A.TXT"));
    EXPECT_TRUE(some.selects("README"));
    // "README" has no extension, so it does not match "README.TXT".
    EXPECT_FALSE(some.selects("README.TXT"));
    EXPECT_TRUE(some.selects("SETUP.EXE"));
    EXPECT_TRUE(some.selects("ABC.DAT"));
    // '?' stands for exactly one character, so "AC.DAT" is one short.
    EXPECT_FALSE(some.selects("AC.DAT"));
}

}  // namespace
}  // namespace vorn::unzip::test
