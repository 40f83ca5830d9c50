/*
 * Tests the text layer that both script readers share: numbers, key=value lines, comma-ended
 * fields, the line walker with its end marker and limits, and the capped file load. walk runs
 * walkLines with [END] as the marker and records each line it receives with that line's number.
 * Returning an empty ScriptError from the callback lets the walk go on, and the walk's final error
 * comes back through the out parameter.
 */
#include "scripts/script_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace vorn::scripts {
namespace {

TEST(ScriptText, NumbersReadUpToTheFirstNonDigitModulo65536) {
    struct Case {
        const char* text;
        std::uint16_t value;
    };
    // A leading minus or blank stops the reading at once and gives 0. 65536 wraps to 0.
    for (const auto& c : std::vector<Case>{{"12", 12},
                                           {"12abc", 12},
                                           {"abc", 0},
                                           {"", 0},
                                           {"70000", 4464},
                                           {"65535", 65535},
                                           {"65536", 0},
                                           {"99999999999999999999", 65535},  // 10^20 - 1 = 65535 modulo 65536
                                           {"-5", 0},
                                           {" 5", 0}}) {
        EXPECT_EQ(readNumber(c.text), c.value) << c.text;
    }
}

TEST(ScriptText, KeyValueSplitsAtTheFirstEqualsAndStripsBlanksAndTabs) {
    auto kv = splitKeyValue("DefPath =  C:\\APP \t");
    ASSERT_TRUE(kv);
    EXPECT_EQ(kv->key, "DefPath");
    EXPECT_EQ(kv->value, "C:\\APP");
    // Only the first equals sign splits, so any later ones stay in the value.
    kv = splitKeyValue("a=b=c");
    ASSERT_TRUE(kv);
    EXPECT_EQ(kv->value, "b=c");
    EXPECT_FALSE(splitKeyValue("no equals sign"));
}

TEST(ScriptText, FieldsAreCommaTerminatedAndStripped) {
    auto fields = cutFields("A.EXE , A.EX_ , Ask , NUL , 2 , 1 ,", 6);
    ASSERT_TRUE(fields);
    EXPECT_EQ(*fields, (std::vector<std::string_view>{"A.EXE", "A.EX_", "Ask", "NUL", "2", "1"}));
    // Every field, the last one included, must end with a comma. Text after the sixth comma is
    // allowed.
    EXPECT_FALSE(cutFields("a,b,c,d,e,f", 6)) << "the last field needs its comma";
    EXPECT_TRUE(cutFields("a,b,c,d,e,f,extra", 6));
}

std::vector<std::pair<int, std::string>> walk(std::string_view text, ScriptError& error) {
    std::vector<std::pair<int, std::string>> lines;
    error = walkLines(text, "[END]", [&](int n, std::string_view line) {
        lines.emplace_back(n, std::string(line));
        return ScriptError{};
    });
    return lines;
}

TEST(ScriptText, WalkSkipsCommentsAndBlankLinesAndStopsAtTheEndMarker) {
    ScriptError error;
    auto lines = walk("; comment\r\n\r\n \t a = 1 \t\r\n[end]\r\nnever read\r\n", error);
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(lines, (std::vector<std::pair<int, std::string>>{{3, "a = 1"}}));
}

TEST(ScriptText, WalkSkipsTheByteAfterEachCarriageReturn) {
    ScriptError error;
    auto lines = walk("ab\rXcd\r\n[END]\r\n", error);
    EXPECT_FALSE(error);
    EXPECT_EQ(lines, (std::vector<std::pair<int, std::string>>{{1, "ab"}, {2, "cd"}}));
}

TEST(ScriptText, WalkRejectsWhatTheFormatLeavesUndefinedNamingTheLine) {
    struct Case {
        std::string text;
        int line;
        std::string reasonPart;
    };
    std::string longLine(100, 'x');
    for (const auto& c : std::vector<Case>{{"a=1\r\nb=2\r\n", 2, "end marker"},
                                           {"a=1\r\n[END]", 2, "carriage return"},
                                           {"a=1\r\n" + longLine + "\r\n[END]\r\n", 2, "longer than 99"},
                                           {"a=1\r\n" + longLine, 2, "longer than 99"},
                                           {"a=1\r\n[E\0ND]\r\n"s, 2, "carriage return"},
                                           {"", 0, "end marker"}}) {
        ScriptError error;
        walk(c.text, error);
        EXPECT_EQ(error.kind, ScriptError::Kind::Invalid) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_NE(error.message().find(c.reasonPart), std::string::npos) << error.message();
    }
}

TEST(ScriptText, ALineOfExactly99CharactersIsAccepted) {
    ScriptError error;
    // 99 characters is the longest line accepted, and 100 is refused above.
    auto lines = walk(std::string(99, 'x') + "\r\n[END]\r\n", error);
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(lines.size(), 1u);
}

TEST(ScriptText, OnlyTheFirst20480BytesAreLoaded) {
    std::string text;
    while (text.size() < kScriptReadLimit - 3) text += "; filler line\r\n";
    text += "[END]\r\n";  // straddles the limit
    auto path = std::filesystem::temp_directory_path() / "vorn-script-limit.isc";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    ScriptError error;
    auto loaded = loadScript(path, error);
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded);
    // loadScript keeps exactly kScriptReadLimit bytes of the longer file.
    EXPECT_EQ(loaded->size(), kScriptReadLimit);
    walk(*loaded, error);
    EXPECT_TRUE(error);
}

TEST(ScriptText, AMissingFileIsCannotOpen) {
    ScriptError error;
    EXPECT_FALSE(loadScript("/nonexistent/DISKBLDR.ISC", error));
    EXPECT_EQ(error.kind, ScriptError::Kind::CannotOpen);
}

TEST(ScriptText, ReaderLimitsNameTheFirstOverlongLine) {
    EXPECT_FALSE(checkReaderLimits("a\r\nb\r\n"));
    auto error = checkReaderLimits("a\r\n" + std::string(100, 'x') + "\r\n");
    EXPECT_EQ(error.line, 2);
    std::string big;
    while (big.size() <= kScriptReadLimit) big += "0123456789\r\n";
    error = checkReaderLimits(big);
    EXPECT_TRUE(error);
    EXPECT_EQ(error.line, 0);
}

}  // namespace
}  // namespace vorn::scripts
