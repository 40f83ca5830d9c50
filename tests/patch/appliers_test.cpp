/*
 * Pins the exact text resultText produces for each PatchResult under each of the three appliers,
 * and the console line built around it. The expected strings differ between appliers in spacing,
 * line breaks, capitals and trailing spaces, so every one is compared byte for byte. On errors the
 * Installer form appends a restored-original note naming the target; on success it names the
 * numbered file instead.
 */
#include <gtest/gtest.h>

#include "patch/appliers.h"

namespace vorn::patch {
namespace {

TEST(ResultText, EveryApplierEveryCode) {
    // The names are target, older file and patch, in that order, judging by where each appears in
    // the expected texts: CannotOpenOld names the second one.
    const PatchNames n{"C:\\APP\\REPORT.EXE", "C:\\APP\\REPORT.001", "A:\\REPORT.KVP"};
    const struct {
        PatchResult code;
        const char* console;
        const char* installer;
        const char* kvtools;
    } cases[] = {
        {PatchResult::CannotOpenPatch, "A:\\REPORT.KVP Cannot Be Opened For Input",
         "A:\\REPORT.KVP\nCannot Be Opened For Input\nRestored Original\nC:\\APP\\REPORT.EXE ",
         "A:\\REPORT.KVP Cannot Be Opened For Input"},
        {PatchResult::NotAPatch, "A:\\REPORT.KVP is Not A KV Patch File",
         "A:\\REPORT.KVP\nis Not A KV Patch File\nRestored Original\nC:\\APP\\REPORT.EXE ",
         "A:\\REPORT.KVP Is Not A KV Patch File"},
        {PatchResult::CannotOpenOld, "C:\\APP\\REPORT.001 Cannot Be Opened For Input ",
         "C:\\APP\\REPORT.001\nCannot Be Opened For Input\nRestored Original\nC:\\APP\\REPORT.EXE",
         "C:\\APP\\REPORT.001 Cannot Be Opened For Input"},
        {PatchResult::CannotCreateOutput, "C:\\APP\\REPORT.EXE Cannot Be Created As A New File",
         "C:\\APP\\REPORT.EXE\nCannot Be Created As A New File\nRestored Original\nC:\\APP\\REPORT.EXE ",
         "C:\\APP\\REPORT.EXE Cannot Be Created As A New File"},
        {PatchResult::WrongVersion, "Wrong KV Patch Version\n",
         "Wrong KV Patch Version\nRestored Original\nC:\\APP\\REPORT.EXE ", "Wrong KV Patch Version"},
        {PatchResult::WrongOldFile, "C:\\APP\\REPORT.EXE Is Not The File A:\\REPORT.KVP Was Created For ",
         "C:\\APP\\REPORT.EXE\nIs Not The File\nA:\\REPORT.KVP\nWas Created For\nRestored "
         "Original\nC:\\APP\\REPORT.EXE ",
         "C:\\APP\\REPORT.EXE Is Not The File A:\\REPORT.KVP Was Created For "},
        {PatchResult::Corrupt, " A:\\REPORT.KVP Is Corrupt",
         " A:\\REPORT.KVP\nIs Corrupt\nRestored Original\nC:\\APP\\REPORT.EXE ", " A:\\REPORT.KVP Is Corrupted"},
        {PatchResult::Updated, "C:\\APP\\REPORT.EXE Was Successfully Updated",
         "C:\\APP\\REPORT.EXE\nWas Successfully Updated From C:\\APP\\REPORT.001 ",
         "C:\\APP\\REPORT.EXE Was Successfully Updated"},
    };
    // The numeric code in the trace identifies the failing row.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        EXPECT_EQ(resultText(Applier::Console, c.code, n), c.console);
        EXPECT_EQ(resultText(Applier::Installer, c.code, n), c.installer);
        EXPECT_EQ(resultText(Applier::KvTools, c.code, n), c.kvtools);
    }
}

// Names are copied into the text as given, so a "%s" inside a name is not read as a format
// directive and appears unchanged.
TEST(ResultText, NamesWithPercentSignsAreTakenLiterally) {
    const PatchNames n{"100%s.EXE", "100%s.001", "%s.KVP"};
    EXPECT_EQ(resultText(Applier::Console, PatchResult::WrongOldFile, n),
              "100%s.EXE Is Not The File %s.KVP Was Created For ");
}

// Success lines are a space plus the text, and errors are "ERROR " plus the text. The console
// wrong-version text already ends in a newline, so its line ends with two. NoBackupName is pinned
// only by its prefix.
TEST(ConsoleResultLine, ErrorsAndSuccessInTheirLines) {
    const PatchNames n{"R.EXE", "R.001", "R.KVP"};
    EXPECT_EQ(consoleResultLine(PatchResult::Updated, n), " R.EXE Was Successfully Updated\n");
    EXPECT_EQ(consoleResultLine(PatchResult::Corrupt, n), "ERROR  R.KVP Is Corrupt\n");
    EXPECT_EQ(consoleResultLine(PatchResult::WrongVersion, n), "ERROR Wrong KV Patch Version\n\n");
    EXPECT_EQ(consoleResultLine(PatchResult::NoBackupName, n).rfind("ERROR R.EXE", 0), 0u);
}

}  // namespace
}  // namespace vorn::patch
