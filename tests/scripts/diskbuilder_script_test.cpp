/*
 * Tests the disk builder script reader and writer. Section headers and keys match without regard
 * to case, and text after the [VORN32] end marker is ignored. A malformed line is rejected with
 * its line number and a reason, and a written script parses back to an equal value. When parsing
 * fails, the parse helper reports the error message and returns an empty script so the test can go
 * on.
 */
#include "scripts/diskbuilder_script.h"

#include "support/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::scripts {
namespace {

using test_support::crlfLines;

DiskBuilderScript parse(const std::string& text) {
    ScriptError error;
    auto script = parseDiskBuilderScript(text, error);
    EXPECT_TRUE(script) << error.message();
    return script.value_or(DiskBuilderScript{});
}

TEST(DiskBuilderScript, ReadsLowerCaseHeadersAndTheTransferKey) {
    // The lower-case [project] header and the spaced transfer key are still read. The line after
    // [vorn32] is never parsed.
    auto script = parse(crlfLines({"; TIME: x DATE: y", "[project]", "PrjName=Anything", "transfer = B:", "[diskettes]",
                                   "1=First", "2=Second", "[components]", "C:\\APP\\README.TXT,README.TXT,Copy,1,",
                                   "C:\\SRC\\A.DLL,A.DLL,compress,2,", "[vorn32]", "after the end"}));
    EXPECT_EQ(script.transfer, "B:");
    EXPECT_EQ(script.components, (std::vector<DiskComponent>{{"C:\\APP\\README.TXT", "README.TXT", "Copy", 1},
                                                             {"C:\\SRC\\A.DLL", "A.DLL", "compress", 2}}));
    ASSERT_TRUE(script.diskette(2));
    EXPECT_EQ(script.diskette(2)->text, "Second");
}

TEST(DiskBuilderScript, RejectsUndefinedCasesNamingTheLine) {
    struct Case {
        std::string text;
        int line;
        const char* reasonPart;
    };
    std::vector<std::string> manyDisks{"[Diskettes]"};
    for (int i = 1; i <= 34; ++i) manyDisks.push_back(std::to_string(i) + "=D");
    manyDisks.push_back("[VORN32]");
    for (const auto& c : std::vector<Case>{
             {crlfLines({"[Project]", "Transfer=A:"}), 2, "end marker"},
             {crlfLines({"[Project]", "Transfer A:", "[VORN32]"}), 2, "no '='"},
             {crlfLines({"[Diskettes]", "1 First", "[VORN32]"}), 2, "no '='"},
             {crlfLines({"[Diskettes]", "1=First", "[Components]", "a,b,Copy,1", "[VORN32]"}), 4, "four"},
             {crlfLines({"[Diskettes]", "1=First", "[Components]", "a,b,Copy,3,", "[VORN32]"}), 4, "disk 3"},
             {crlfLines(manyDisks), 35, "more than 33"}}) {
        ScriptError error;
        EXPECT_FALSE(parseDiskBuilderScript(c.text, error));
        EXPECT_EQ(error.line, c.line) << error.message();
        EXPECT_NE(error.message().find(c.reasonPart), std::string::npos) << error.message();
    }
}

TEST(DiskBuilderScript, WriterProducesTheGeneratorsLayoutAndReadsBack) {
    DiskBuilderScript s;
    s.prjName = "Disk Builder For Win32";
    s.transfer = "A:";
    s.diskettes = {{1, "First Master Diskette In Set"}};
    s.components = {{"K:\\KVIW32P.ENG", "Setup.exe", "Copy", 1}, {"K:\\UNSETW32.ENG", "UNSETW32", "Compress", 1}};
    // The caller supplies the time and date, so the header comment is fixed and the whole text can
    // be compared.
    std::string text = writeDiskBuilderScript(s, {"1:02:03", "1/2/97"});
    EXPECT_EQ(text,
              crlfLines({"; TIME: 1:02:03 DATE: 1/2/97", "[Project]", "PrjName=Disk Builder For Win32",
                         "Transfer=A:", "[Diskettes]", "1=First Master Diskette In Set", "[Components]",
                         "K:\\KVIW32P.ENG,Setup.exe,Copy,1,", "K:\\UNSETW32.ENG,UNSETW32,Compress,1,", "[VORN32]"}));
    EXPECT_EQ(parse(text), s);
}

}  // namespace
}  // namespace vorn::scripts
