/*
 * Tests the source-file edit form: which controls are enabled and shown for each target and
 * project option, and how choices in the instruction, builder, file-type and override groups react
 * to each other or get refused. It also covers looking up or picking the disk and destination, and
 * what OK checks and saves. The fixture adds a record, reads it into the shared buffer under a
 * FileUse and then builds the form in Change mode, so the form starts from that buffer. The form
 * is always destroyed before its FileUse.
 */
#include "disks_fixture.h"

#include "authoring/files/source_file_form.h"

#include <map>

namespace vorn::authoring::testing {
namespace {

class SourceFileFormTest : public DisksTest {
protected:
    void TearDown() override {
        // The form is released before the base teardown, so no form or file use outlives the
        // workspace.
        closeForm();
        DisksTest::TearDown();
    }
    // The source file named `name` made and read into the buffer, as the list's Change does.
    void openOn(const SourceFile& file) {
        // Releases any earlier form and its FileUse before the new record is added and read.
        closeForm();
        addSourceFile(file);
        store::KeyedFile& files = workspace().sourceFiles();
        use_ = std::make_unique<store::FileUse>(files);
        // Clear, set the key and get leave exactly this record in the buffer, which a Change-mode
        // form reads when built.
        files.clear();
        files.record().setText(msf::FNAME, file.name);
        ASSERT_EQ(files.get(msf::BY_FNAME), store::Error::None);
        form_ = std::make_unique<SourceFileForm>(workspace(), SourceFileForm::Mode::Change);
    }
    SourceFileForm& form() { return *form_; }
    void closeForm() {
        form_.reset();
        use_.reset();
    }
    const DialogItem& control(const std::string& key) {
        // Items are re-read on every call so that visibility and values reflect the form's latest
        // reaction. The returned reference is only good until the next call.
        items_ = form_->items();
        for (const DialogItem& each : items_)
            if (each.key == key) return each;
        // A missing key records a failure and returns the first item, so the test keeps running
        // instead of stopping at that line.
        ADD_FAILURE() << "no item " << key;
        return items_.front();
    }
    bool shown(const std::string& key) { return control(key).visible; }
    bool enabled(const std::string& key) { return control(key).enabled; }
    const std::string& text(const std::string& key) { return control(key).value; }
    // Sets a stored field of the file before the form opens on it.
    void storeField(const std::string& name, int field, const std::string& value) {
        store::KeyedFile& files = workspace().sourceFiles();
        files.clear();
        files.record().setText(msf::FNAME, name);
        ASSERT_EQ(files.get(msf::BY_FNAME), store::Error::None);
        // FSIZE is a real field, so its text is parsed with stod. Every other field is stored as
        // text. The caller must already hold the source files in use.
        if (field == msf::FSIZE)
            files.record().setReal(field, std::stod(value));
        else
            files.record().setText(field, value);
        // putBack writes the changed buffer over the stored record, so a form built afterwards
        // sees the new value.
        ASSERT_EQ(files.putBack(), store::Error::None);
    }

private:
    // Declared before form_; closeForm resets form_ first, and then this use.
    std::unique_ptr<store::FileUse> use_;
    std::unique_ptr<SourceFileForm> form_;
    // Owns the snapshot that control() hands out references into.
    std::vector<DialogItem> items_;
};

struct OpeningCase {
    ProjectOptions project;
    // Keyed by "group.choice". Only the listed controls are checked, so a case may leave others
    // unchecked.
    std::map<std::string, bool> enabled;
};

TEST_F(SourceFileFormTest, OpeningRulesFollowTheTargetAndItsOptions) {
    const std::vector<OpeningCase> cases = {
        {{.target = "DOS"},
         {{"type.Shell", false},
          {"override.TOS", false},
          {"override.DLL", false},
          {"instruction.Sho", false},
          {"instruction.Pat", false},
          {"instruction.Fin", false},
          {"instruction.Zip", false},
          {"instruction.Rbz", false}}},
        {{.target = "DOS", .patch = 1, .unzip = 1},
         {{"instruction.Pat", true},
          {"instruction.Fin", false},
          {"instruction.Zip", true},
          {"instruction.Rbz", false}}},
        {{.target = "DOS", .rebuild = 1, .unzip = 1},
         {{"instruction.Pat", false}, {"instruction.Fin", true}, {"instruction.Rbz", true}}},
        {{.target = "W16"},
         {{"type.Shell", true},
          {"instruction.Sho", true},
          {"instruction.Pat", false},
          {"instruction.Fin", false},
          {"instruction.Zip", false},
          {"instruction.Rbz", false}}},
        {{.target = "OS2", .enhanced = 1},
         {{"instruction.Pat", true}, {"instruction.Fin", true}, {"instruction.Zip", true}, {"instruction.Rbz", true}}},
    };
    // The round number gives each case its own file name, F1.TXT, F2.TXT and so on, so no add
    // collides with an earlier one.
    int round = 0;
    for (const OpeningCase& c : cases) {
        closeForm();
        // The project is cleared and selected again so that each case's options start fresh.
        workspace().clearProject();
        selectProject(c.project);
        openOn({.name = "F" + std::to_string(++round) + ".TXT"});
        for (const auto& [key, on] : c.enabled) EXPECT_EQ(enabled(key), on) << c.project.target << " " << key;
        const bool dos = c.project.target == "DOS";
        // DOS shows N\A, W16 shows its PM group label, and the only other target in the table,
        // OS2, shows WPS Txt:.
        EXPECT_EQ(control("shellText").label, dos ? "N\\A" : c.project.target == "W16" ? "PM Group Txt:" : "WPS Txt:");
        // None of these projects shows the long-file-name tick; the W32 enhanced test below does.
        EXPECT_FALSE(shown("lfn"));
        EXPECT_FALSE(shown("longName"));
    }
}

TEST_F(SourceFileFormTest, FieldsShowWithTheInstructionTypeAndLongNameOption) {
    selectProject({.target = "W32", .enhanced = 1});
    openOn({.name = "SETUP.ZIP", .instruction = "Zip"});
    // The title comes from Change mode; Add mode uses the title checked in the last test.
    EXPECT_EQ(form().title(), "Source File will be Changed");
    EXPECT_TRUE(shown("unzippedSize"));
    EXPECT_FALSE(shown("patchName"));
    EXPECT_FALSE(shown("shellText"));  // a Component
    EXPECT_TRUE(shown("lfn"));
    EXPECT_FALSE(shown("longName"));
    EXPECT_EQ(control("shellText").label, "Task Bar Txt:");

    // Pat hides the unzipped size and resets it to 0, so a stale zipped size is not kept for a
    // patch.
    EXPECT_TRUE(form().chooseInstruction("Pat"));
    EXPECT_FALSE(shown("unzippedSize"));
    EXPECT_EQ(text("unzippedSize"), "0");
    EXPECT_TRUE(shown("patchName"));
    // The instruction goes back to Yes before the tick, because a patch instruction and long file
    // names exclude each other.
    EXPECT_TRUE(form().chooseInstruction("Yes"));
    EXPECT_TRUE(form().tickLongFileNames(true));
    EXPECT_TRUE(shown("longName"));
    EXPECT_TRUE(form().tickLongFileNames(false));
    EXPECT_FALSE(shown("longName"));
}

// One reaction of the form: the stored file it starts from, the choices made in order, and
// what the form shows after them.
struct ReactionCase {
    // Only labels the trace; each case gets its own F<n>.BIN name in the loop.
    std::string name;
    SourceFile file;
    // Written over the added record's builder and type before the form opens, so a case can start
    // from any pairing.
    std::string storedBuilder = "Copy";
    std::string storedType = "Component";
    // Applied in order through the matching choose method. Only the last choice's result is
    // compared with accepted.
    std::vector<std::pair<std::string, std::string>> choices;  // group, choice
    bool accepted = true;                                      // the last choice held
    std::map<std::string, std::string> expected;               // item or radio group → value
    // When set, this text must appear in the transcript. It is empty for accepted cases.
    std::string message;
};

TEST_F(SourceFileFormTest, ReactionsFollowTheirTable) {
    const std::vector<ReactionCase> cases = {
        {"Yes after Del leaves n\\a for Copy",
         {.instruction = "Del"},
         "n\\a",
         "Component",
         {{"instruction", "Yes"}},
         true,
         {{"builder", "Copy"}, {"patchName", ""}, {"unzippedSize", "0"}},
         ""},
        {"Rbz makes a copied Component",
         {.instruction = "Yes"},
         "Compress",
         "Shell",
         {{"instruction", "Rbz"}},
         true,
         {{"type", "Component"}, {"builder", "Copy"}, {"params", ""}},
         ""},
        {"Zip makes a copied Component",
         {.instruction = "Yes"},
         "Compress",
         "Shell",
         {{"instruction", "Zip"}},
         true,
         {{"type", "Component"}, {"builder", "Copy"}},
         ""},
        {"Pat copies",
         {.instruction = "Yes"},
         "Compress",
         "Component",
         {{"instruction", "Pat"}},
         true,
         {{"builder", "Copy"}, {"unzippedSize", "0"}},
         ""},
        {"Fin keeps the builder",
         {.instruction = "Yes"},
         "Compress",
         "Component",
         {{"instruction", "Fin"}},
         true,
         {{"builder", "Compress"}},
         ""},
        {"Sho makes a Shell item",
         {.instruction = "Yes"},
         "Copy",
         "Component",
         {{"instruction", "Sho"}},
         true,
         {{"type", "Shell"}, {"builder", "n\\a"}},
         ""},
        {"Del needs no builder",
         {.instruction = "Yes"},
         "Copy",
         "Shell",
         {{"instruction", "Del"}},
         true,
         {{"builder", "n\\a"}, {"params", ""}},
         ""},
        {"TOS is a Component",
         {.instruction = "Yes"},
         "Copy",
         "Shell",
         {{"override", "TOS"}},
         true,
         {{"type", "Component"}},
         ""},
        {"Component turns Sho into Del",
         {.instruction = "Sho"},
         "n\\a",
         "Shell",
         {{"type", "Component"}},
         true,
         {{"instruction", "Del"}, {"builder", "n\\a"}, {"params", ""}},
         ""},
        {"a system file is no Shell item",
         {.instruction = "Yes"},
         "Copy",
         "Component",
         {{"override", "DLL"}, {"type", "Shell"}},
         false,
         {{"type", "Component"}},
         "Cannot Designate A System File For Inclusion In Shell"},
        {"a zipped file is no Shell item",
         {.instruction = "Zip"},
         "Copy",
         "Component",
         {{"type", "Shell"}},
         false,
         {{"type", "Component"}},
         "Cannot Designate A Zipped File For Inclusion In Shell"},
        {"Compress counts 60 %",
         {.instruction = "Yes"},
         "Copy",
         "Component",
         {{"builder", "Compress"}},
         true,
         {{"estimatedSize", "6000"}},
         ""},
        {"a zipped file is not compressed again",
         {.instruction = "Rbz"},
         "Copy",
         "Component",
         {{"builder", "Compress"}},
         false,
         {{"builder", "Copy"}, {"estimatedSize", "10000"}},
         "File Should Already Be Compressed"},
        {"n\\a only for Sho and Del",
         {.instruction = "Ask"},
         "Copy",
         "Component",
         {{"builder", "n\\a"}},
         false,
         {{"builder", "Copy"}},
         "Option Available With Sho and Del Only"},
    };
    // W32 enhanced enables every instruction, so each reaction can be reached.
    selectProject({.target = "W32", .enhanced = 1});
    // The use is held for the whole loop, so storeField can read and write records and each form
    // works on the open file.
    store::FileUse use(workspace().sourceFiles());
    int round = 0;
    for (ReactionCase c : cases) {
        SCOPED_TRACE(c.name);
        // The copy in the loop lets the name be set per case without changing the table.
        c.file.name = "F" + std::to_string(++round) + ".BIN";
        addSourceFile(c.file);
        storeField(c.file.name, msf::FSTATUS, c.storedBuilder);
        storeField(c.file.name, msf::FTYTPE, c.storedType);
        // 10000 bytes makes the Compress case give 10000 × 0.6 = 6000, while a refused Compress
        // leaves 10000.
        storeField(c.file.name, msf::FSIZE, "10000");
        // Built right after storeField read and wrote this record through the shared buffer, so
        // the form opens on it.
        SourceFileForm form(workspace(), SourceFileForm::Mode::Change);
        bool held = true;
        for (const auto& [group, choice] : c.choices) {
            // held is overwritten by each choice, so after the loop it reflects only the last one.
            if (group == "instruction") held = form.chooseInstruction(choice);
            if (group == "builder") held = form.chooseBuilderInstruction(choice);
            if (group == "type") held = form.chooseFileType(choice);
            if (group == "override") held = form.chooseOverride(choice);
        }
        EXPECT_EQ(held, c.accepted);
        for (const auto& [key, value] : c.expected) {
            if (key == "instruction") {
                EXPECT_EQ(form.instruction(), value);
            } else if (key == "builder") {
                EXPECT_EQ(form.builderInstruction(), value);
            } else if (key == "type") {
                EXPECT_EQ(form.fileType(), value);
            } else {
                // Any key other than the three radio groups is read as an item value.
                EXPECT_EQ(form.value(key), value) << key;
            }
        }
        if (!c.message.empty()) {
            EXPECT_TRUE(transcriptHas("\"text\":\"" + c.message + "\""));
        }
    }
}

TEST_F(SourceFileFormTest, LongFileNamesAndZippedOrPatchedFilesExcludeEachOther) {
    selectProject({.target = "W32", .enhanced = 1});
    openOn({.name = "DATA.ZIP", .instruction = "Zip"});
    // Zip refuses the long-name tick, leaves it unticked and sends focus to the destination field.
    EXPECT_FALSE(form().tickLongFileNames(true));
    EXPECT_FALSE(form().longFileNames());
    EXPECT_EQ(form().focus(), "destination");
    EXPECT_TRUE(transcriptHas(R"("caption":"OOPS!","text":"Option Not Valid For Zip, Patch, Or Rebuild Files")"));

    EXPECT_TRUE(form().chooseInstruction("Yes"));
    EXPECT_TRUE(form().tickLongFileNames(true));
    // Once long names are ticked, Rbz is refused and the instruction stays Yes.
    EXPECT_FALSE(form().chooseInstruction("Rbz"));
    EXPECT_EQ(form().instruction(), "Yes");
    EXPECT_TRUE(transcriptHas(R"("caption":"OOPS!","text":"Option Not Available For Long File Names")"));
}

TEST_F(SourceFileFormTest, StoredCodesWithoutAButtonCountAsZippedAndAreKept) {
    selectProject({.target = "W32", .enhanced = 1});
    // Xrb has no radio button, yet the form keeps it and treats it like a zipped file.
    openOn({.name = "SETUP.XRB", .disk = 0, .destination = 0, .instruction = "Xrb"});
    EXPECT_EQ(form().instruction(), "Xrb");
    EXPECT_FALSE(form().chooseFileType("Shell"));
    EXPECT_FALSE(form().tickLongFileNames(true));
    EXPECT_EQ(form().press("ok"), ui::Dialog::Reaction::Close);
    // OK saves the record with FILEPROMPT still Xrb, so the unknown code is not replaced.
    EXPECT_EQ(sourceTexts(msf::FILEPROMPT), (std::vector<std::string>{"Xrb"}));
}

TEST_F(SourceFileFormTest, DiskAndDestinationAreLookedUpOrPickedFromTheirLists) {
    selectProject({.target = "W32"});
    addDiskette(1, "Tools Setup Disk #1");
    addDiskette(2, "Tools Setup Disk #2");
    addTargetPath(1, "DEFAULT");
    openOn({.name = "A.TXT", .disk = 0, .destination = 0});
    // A disk number that exists fills its label straight from the diskette records.
    EXPECT_TRUE(form().enterDisk("2"));
    EXPECT_EQ(text("diskLabel"), "Tools Setup Disk #2");

    // The script picks diskette 1 from the list opened for disk 99, then leaves the destination
    // list through the main menu, which counts as cancel.
    answers("set list=1 | Tools Setup Disk #1\npress select\npress main menu\n");
    // Disk 99 does not exist, so the list opens and its pick replaces both the number and the
    // label.
    EXPECT_TRUE(form().enterDisk("99"));
    EXPECT_EQ(text("disk"), "1");
    EXPECT_EQ(text("diskLabel"), "Tools Setup Disk #1");
    EXPECT_FALSE(form().enterDestination("99"));  // the list cancelled
    EXPECT_EQ(form().focus(), "destination");
    // A disk entry that is not a number is refused.
    EXPECT_FALSE(form().enterDisk("1x"));

    // OK refuses a destination that does not exist.
    EXPECT_EQ(form().press("ok"), ui::Dialog::Reaction::Stay);
    EXPECT_TRUE(transcriptHas(
        R"("caption":"Field Contents Error","text":"The value for MSF:FDSET must be found in the MULTSETP file.")"));
    EXPECT_TRUE(form().enterDestination("1"));
    // A non-zero value shows that a successful save resets the project's disk space figure to 0.
    workspace().project().DiskSpaceKb = 12;
    EXPECT_EQ(form().press("ok"), ui::Dialog::Reaction::Close);
    EXPECT_TRUE(form().saved());
    EXPECT_EQ(workspace().project().DiskSpaceKb, 0);
    EXPECT_EQ(sourceNumbers(msf::FDISK), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(sourceTexts(msf::DISKLABEL), (std::vector<std::string>{"Tools Setup Disk #1"}));
    EXPECT_EQ(sourceTexts(msf::DESTNAME), (std::vector<std::string>{"DEFAULT"}));
}

TEST_F(SourceFileFormTest, ADiskNameLongerThanTwelveNeedsLongFileNameSupport) {
    selectProject({.target = "W32"});
    openOn({.name = "A.TXT", .disk = 0, .destination = 0});
    // "ABCDEFGHI.TXT" has 13 characters, one past the 12 allowed without long-file-name support.
    ASSERT_TRUE(form().set("diskName", "ABCDEFGHI.TXT"));
    EXPECT_EQ(form().press("ok"), ui::Dialog::Reaction::Stay);
    // OK keeps the form open and puts focus on the offending field, so the user can correct it.
    EXPECT_EQ(form().focus(), "diskName");
    EXPECT_TRUE(transcriptHas(R"("caption":"Error!","text":"The Name Of The Source File On Diskette Is A Long File)"));
    EXPECT_TRUE(form().tickLongFileNames(true));
    EXPECT_EQ(form().press("ok"), ui::Dialog::Reaction::Close);
    EXPECT_EQ(sourceTexts(msf::DNAME), (std::vector<std::string>{"ABCDEFGHI.TXT"}));
}

TEST_F(SourceFileFormTest, AddModeStartsFromTheAddDefaultsAndRefusesADuplicate) {
    selectProject({.target = "W32"});
    // A.TXT is stored first so that the Add form can meet a duplicate key.
    addSourceFile({.name = "A.TXT", .disk = 0, .destination = 0, .path = ""});
    store::FileUse use(workspace().sourceFiles());
    SourceFileForm form(workspace(), SourceFileForm::Mode::Add);
    EXPECT_EQ(form.title(), "Record will be Added");
    // Add mode opens with Compress, Component and the NUL override rather than with the buffer's
    // contents.
    EXPECT_EQ(form.builderInstruction(), "Compress");
    EXPECT_EQ(form.fileType(), "Component");
    EXPECT_EQ(form.destinationOverride(), "NUL");
    ASSERT_TRUE(form.set("file", "A.TXT"));
    // A duplicate name keeps the form open with the store's duplicate-key message. A new name then
    // saves and closes it.
    EXPECT_EQ(form.press("ok"), ui::Dialog::Reaction::Stay);
    EXPECT_TRUE(transcriptHas("Adding this record creates a duplicate entry for the key:MSF:No_dupskey"));
    ASSERT_TRUE(form.set("file", "B.TXT"));
    EXPECT_EQ(form.press("ok"), ui::Dialog::Reaction::Close);
    EXPECT_EQ(sourceTexts(msf::FNAME), (std::vector<std::string>{"A.TXT", "B.TXT"}));
}

}  // namespace
}  // namespace vorn::authoring::testing
