/*
 * Checks the defaults a fresh source-file record gets from its extension and from the project's
 * target and options, one table row per case. Each row starts a record with startSourceRecord and
 * applies applyExtensionDefaults with a CurrentProject built from the row's options. It then
 * compares the type, instruction, override, shell text, builder action, disk size and disk name.
 * Separate tests cover the splitting of extension and base name and the defaults that ignore the
 * extension.
 */
#include "authoring/files/file_defaults.h"

#include "store/project_layouts.h"

#include <gtest/gtest.h>

namespace vorn::authoring {
namespace {

namespace msf = store::msf;

// Aggregate order matters: kDosPatchUnzip's {"DOS", 0, 1, 1} sets patch and unzip but not
// enhanced.
struct Options {
    std::string target;
    int enhanced = 0;
    int patch = 0;
    int unzip = 0;
};

// Field order follows the table rows: options, name, size, then the seven expected values.
struct Case {
    Options project;
    std::string name;
    std::int64_t size;
    // Expected record.
    std::string type, prompt, override, shellText, builder;
    std::int64_t diskSize;
    std::string diskName;
};

// Names a failing row in the test output by target, file name and size.
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.project.target << " " << c.name << " " << c.size;
}

class ExtensionDefaults : public ::testing::TestWithParam<Case> {};

TEST_P(ExtensionDefaults, GiveTheRowOfTheTable) {
    const Case& c = GetParam();
    CurrentProject project;
    project.targetOs = c.project.target;
    project.enhanced = c.project.enhanced;
    project.patch = c.project.patch;
    project.unzip = c.project.unzip;
    store::Record record(store::multsetfLayout());
    // The long name passed last simply repeats the short name here.
    startSourceRecord(record, {c.name, "C:\\SRC", c.size, c.name});
    applyExtensionDefaults(record, project);
    EXPECT_EQ(record.text(msf::FTYTPE), c.type);
    EXPECT_EQ(record.text(msf::FILEPROMPT), c.prompt);
    EXPECT_EQ(record.text(msf::SYSFILE), c.override);
    EXPECT_EQ(record.text(msf::PMTEXT), c.shellText);
    EXPECT_EQ(record.text(msf::FSTATUS), c.builder);
    EXPECT_EQ(record.number(msf::DSIZE), c.diskSize);
    EXPECT_EQ(record.text(msf::DNAME), c.diskName);
    // These three fields stay empty or zero in every row.
    EXPECT_EQ(record.text(msf::NAMETOPATCH), "");
    EXPECT_EQ(record.text(msf::SHELLPARAMS), "");
    EXPECT_EQ(record.number(msf::UNZSIZE), 0);
}

const Options kDos{"DOS"};
const Options kDosPatchUnzip{"DOS", 0, 1, 1};
const Options kW16{"W16"};
const Options kW32{"W32"};
const Options kW32Enhanced{"W32", 1};
const Options kOs2{"OS2"};
const Options kOs2Enhanced{"OS2", 1};

// Compress stores 60% of the size, truncated: 2001 gives 1200, 3333 gives 1999 and 5 gives 3,
// while Copy keeps the full size. An ordinary file switches from Copy to Compress above 2000
// bytes. In this table Pat for .KVP and Zip for .ZIP come only with patch or unzip on DOS and with
// enhanced on W32 and OS2. Shell rows take the base name as shell text, and .HLP adds HELP. Some
// compressed names swap their last character for an underscore, as in APP.EX_, but none on DOS.
INSTANTIATE_TEST_SUITE_P(
    Table, ExtensionDefaults,
    ::testing::Values(
        // DOS
        Case{kDos, "NOTES.TXT", 5000, "Component", "Yes", "NUL", "", "Copy", 5000, "NOTES.TXT"},
        Case{kDosPatchUnzip, "FIX.KVP", 5000, "Component", "Pat", "NUL", "", "Copy", 5000, "FIX.KVP"},
        Case{kDos, "FIX.KVP", 5000, "Component", "Yes", "NUL", "", "Copy", 5000, "FIX.KVP"},
        Case{kDosPatchUnzip, "DATA.ZIP", 5000, "Component", "Zip", "NUL", "", "Copy", 5000, "DATA.ZIP"},
        Case{kDos, "DATA.ZIP", 5000, "Component", "Yes", "NUL", "", "Copy", 5000, "DATA.ZIP"},
        Case{kDos, "README.DOC", 2000, "Component", "Yes", "NUL", "", "Copy", 2000, "README.DOC"},
        Case{kDos, "README.DOC", 2001, "Component", "Yes", "NUL", "", "Compress", 1200, "README.DOC"},
        Case{kDos, "APP.EXE", 10000, "Component", "Yes", "NUL", "", "Compress", 6000, "APP.EXE"},
        // W16 and W32
        Case{kW32, "APP.EXE", 10000, "Shell", "Yes", "NUL", "APP", "Compress", 6000, "APP.EX_"},
        Case{kW16, "README.TXT", 10000, "Shell", "Yes", "NUL", "README", "Copy", 10000, "README.TXT"},
        Case{kW32Enhanced, "FIX.KVP", 900, "Component", "Pat", "NUL", "", "Copy", 900, "FIX.KVP"},
        Case{kW32, "FIX.KVP", 9000, "Component", "Yes", "NUL", "", "Copy", 9000, "FIX.KVP"},
        Case{kW32Enhanced, "DATA.ZIP", 9000, "Component", "Zip", "NUL", "", "Copy", 9000, "DATA.ZIP"},
        Case{kW16, "DATA.ZIP", 9000, "Component", "Yes", "NUL", "", "Copy", 9000, "DATA.ZIP"},
        Case{kW16, "GRID.VBX", 1000, "Component", "No", "TOS", "", "Compress", 600, "GRID.VB_"},
        Case{kW32, "CTL.OCX", 1000, "Component", "No", "TOS", "", "Compress", 600, "CTL.OC_"},
        Case{kW16, "VIEWER.HLP", 5, "Shell", "Yes", "NUL", "VIEWER HELP", "Compress", 3, "VIEWER.HL_"},
        Case{kW32, "MANUAL.WRI", 5000, "Shell", "Yes", "NUL", "MANUAL", "Compress", 3000, "MANUAL.WR_"},
        Case{kW32, "LIB.DLL", 5000, "Component", "No", "DLL", "", "Compress", 3000, "LIB.DL_"},
        Case{kW32, "DATA.BIN", 2000, "Component", "Yes", "NUL", "", "Copy", 2000, "DATA.BIN"},
        Case{kW32, "DATA.BIN", 3333, "Component", "Yes", "NUL", "", "Compress", 1999, "DATA.BIN"},
        // OS2
        Case{kOs2, "APP.EXE", 10000, "Shell", "Yes", "NUL", "APP", "Compress", 6000, "APP.EX_"},
        Case{kOs2, "README.TXT", 100, "Shell", "Yes", "NUL", "README", "Copy", 100, "README.TXT"},
        Case{kOs2Enhanced, "FIX.KVP", 100, "Component", "Pat", "NUL", "", "Copy", 100, "FIX.KVP"},
        Case{kOs2, "FIX.KVP", 100, "Component", "Yes", "NUL", "", "Copy", 100, "FIX.KVP"},
        Case{kOs2Enhanced, "DATA.ZIP", 100, "Component", "Zip", "NUL", "", "Copy", 100, "DATA.ZIP"},
        Case{kOs2, "DATA.ZIP", 100, "Component", "Yes", "NUL", "", "Copy", 100, "DATA.ZIP"},
        Case{kOs2, "LIB.DLL", 100, "Component", "No", "DLL", "", "Compress", 60, "LIB.DL_"},
        Case{kOs2, "VIEWER.HLP", 3000, "Component", "Yes", "NUL", "", "Compress", 1800, "VIEWER.HLP"},
        Case{kOs2, "GRID.VBX", 100, "Component", "Yes", "NUL", "", "Copy", 100, "GRID.VBX"},
        Case{kOs2, "DOC.WRI", 100, "Component", "Yes", "NUL", "", "Copy", 100, "DOC.WRI"},
        // A name without a dot takes its first three characters as extension.
        Case{kW32, "EXECUTE", 10, "Shell", "Yes", "NUL", "EXECUTE", "Compress", 6, "EXECUT_"},
        Case{kW32, "README", 10, "Component", "Yes", "NUL", "", "Copy", 10, "README"}));

// Without a dot the first three characters serve, so README gives REA and the two-character AB is
// kept whole. Read that way, EXECUTE gives EXE and gets the same defaults as APP.EXE. baseName
// keeps a dotless name entire.
TEST(FileExtension, IsTakenAfterTheFirstDotOrFromTheStart) {
    EXPECT_EQ(fileExtension("SETUP.EXE"), "EXE");
    EXPECT_EQ(fileExtension("README"), "REA");
    EXPECT_EQ(fileExtension("AB"), "AB");
    EXPECT_EQ(fileExtension("A.B"), "B");
    EXPECT_EQ(baseName("SETUP.EXE"), "SETUP");
    EXPECT_EQ(baseName("README"), "README");
}

// Type, instruction, override and builder come out the same for any name. The disk size is the
// full 10000 with no compression, the disk name is the short name, and the long name is kept.
TEST(PlainDefaults, IgnoreTheExtension) {
    store::Record record(store::multsetfLayout());
    startSourceRecord(record, {"APP.EXE", "C:\\SRC", 10000, "Application.exe"});
    applyPlainDefaults(record);
    EXPECT_EQ(record.text(msf::FTYTPE), "Component");
    EXPECT_EQ(record.text(msf::SYSFILE), "NUL");
    EXPECT_EQ(record.text(msf::FILEPROMPT), "Yes");
    EXPECT_EQ(record.text(msf::FSTATUS), "Copy");
    EXPECT_EQ(record.number(msf::DSIZE), 10000);
    EXPECT_EQ(record.text(msf::DNAME), "APP.EXE");
    EXPECT_EQ(record.text(msf::PMTEXT), "");
    EXPECT_EQ(record.text(msf::LONGFILENAME), "Application.exe");
    EXPECT_EQ(record.number(msf::FDISK), 0);
    EXPECT_EQ(record.number(msf::LFNSUP), 0);
}

}  // namespace
}  // namespace vorn::authoring
