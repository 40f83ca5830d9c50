// KV Tools' windows as form models: each dialog driven as a user drives it, under a dialog
// host that answers its choosers and boxes from lists and can press a button while an
// operation runs.
#include <gmock/gmock.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "kvtools/dialogs/file_tool_dialogs.h"
#include "kvtools/dialogs/main_dialog.h"
#include "kvtools/dialogs/zip_dialogs.h"
#include "patch/make.h"
#include "platform/files.h"
#include "tool_test.h"
#include "ui/answers.h"
#include "ui/ui.h"

namespace vorn::kvtools::test {
namespace {

using namespace dialogs;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;
using Reaction = ui::Dialog::Reaction;

// Answers the user interface calls of the dialogs under test. It records every message box,
// chooser, opened dialog and status text, and answers boxes and choosers from queues. Long work
// runs synchronously, so a test can act in the middle of an operation through whileWorking, onPump
// or stop.
class ToolUi : public ui::Ui {
public:
    // The progress handed to the dialogs. setStatus appends to the owning ToolUi's statuses, which
    // line and last read back.
    class StatusProgress : public ui::Progress {
    public:
        explicit StatusProgress(ToolUi& ui) : ui_(ui) {}
        void setStatus(std::string_view item, std::string_view text) override {
            ui_.statuses.emplace_back(std::string(item), std::string(text));
        }
        // Runs onPump at most once per setting, because exchange clears it before the call. It
        // always returns false.
        bool pump() override {
            if (auto act = std::exchange(ui_.onPump, nullptr)) act();
            return false;
        }
        void disableCancel() override {}
        bool cancelDisabled() const override { return false; }

    private:
        ToolUi& ui_;
    };

    // Every box is recorded. Without a queued answer the box gets ui::defaultAnswerOf, so tests
    // queue answers only where the choice matters.
    ui::Answer message(const ui::Message& m) override {
        boxes.push_back(m);
        if (answers.empty()) return ui::defaultAnswerOf(m);
        ui::Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    // An empty queue and a queued nullopt both act as a cancelled chooser.
    std::optional<std::string> chooseFile(const ui::FileRequest& request) override {
        choosers.push_back(request);
        if (files.empty()) return std::nullopt;
        auto f = files.front();
        files.pop_front();
        return f;
    }
    // Records the dialog's id and title without running it unless onRun is set, so a button that
    // opens a dialog returns at once.
    void run(ui::Dialog& dialog) override {
        opened.push_back({dialog.id(), dialog.title()});
        if (onRun) onRun(dialog);
    }
    // Keeps the request's cancel action as stop, so a test can press Abort, and remembers the
    // progress in current. The caller owns that progress, so current is usable only while that
    // operation runs.
    std::unique_ptr<ui::Progress> progress(ui::ProgressRequest request) override {
        stop = request.onCancel;
        auto progress = std::make_unique<StatusProgress>(*this);
        current = progress.get();
        return progress;
    }
    // whileWorking fires once, before the work and on the same thread, so a press inside it sees
    // the dialog busy.
    void runLong(const std::function<void()>& work) override {
        if (auto act = std::exchange(whileWorking, nullptr)) act();
        work();
    }

    // The texts a status line showed, in order.
    std::vector<std::string> line(std::string_view key) const {
        std::vector<std::string> texts;
        for (const auto& [item, text] : statuses)
            if (item == key) texts.push_back(text);
        return texts;
    }
    // Gives an empty string when the line never showed anything.
    std::string last(std::string_view key = kStatusLine) const {
        auto texts = line(key);
        return texts.empty() ? std::string() : texts.back();
    }

    // Chooser results are taken from the front, and nullopt means the user cancelled.
    std::deque<std::optional<std::string>> files;
    std::deque<ui::Answer> answers;
    // Every message box shown, in order.
    std::vector<ui::Message> boxes;
    std::vector<ui::FileRequest> choosers;
    // The id and title of each dialog passed to run.
    std::vector<std::pair<std::string, std::string>> opened;
    std::vector<std::pair<std::string, std::string>> statuses;
    std::function<void(ui::Dialog&)> onRun;
    std::function<void()> whileWorking;       // a press while the operation runs
    std::function<void()> onPump;             // the same, from inside the tool's work
    std::function<void(ui::Progress&)> stop;  // the dialog's Abort button
    ui::Progress* current = nullptr;
};

// Installs a fresh ToolUi as the ui the dialogs use and keeps a raw pointer to it. setUi takes
// ownership, so the pointer is valid until TearDown sets the ui to nullptr.
class Dialogs : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        auto owned = std::make_unique<ToolUi>();
        ui = owned.get();
        ui::setUi(std::move(owned));
    }
    void TearDown() override {
        ui::setUi(nullptr);
        ToolTest::TearDown();
    }
    // The host path of a file in the test folder, in the form choosers return and fields show.
    std::string path(const std::string& name) const { return (dir / name).string(); }

    ToolUi* ui = nullptr;
};

// items returns a copy, which is kept in a static vector so the returned pointer has somewhere to
// live. The pointer is null when no item has the key, and stays valid only until the next itemOf
// call replaces that vector.
const ui::DialogItem* itemOf(const ui::Dialog& dialog, std::string_view key) {
    static std::vector<ui::DialogItem> items;
    items = dialog.items();
    for (const auto& item : items)
        if (item.key == key) return &item;
    return nullptr;
}

// A missing key yields a text no real field holds, so the comparison fails instead of
// dereferencing null.
std::string shown(const ui::Dialog& dialog, std::string_view key) {
    const auto* item = itemOf(dialog, key);
    return item ? item->value : std::string("<no item>");
}

// Each tool button is found by its label. Pressing it must keep the main dialog open and open
// exactly one dialog with the expected id and title, and the button's group is checked too.
TEST_F(Dialogs, TheMainDialogOpensEveryToolDialogFromItsButton) {
    MainDialog main(dir);
    EXPECT_EQ(main.id(), "PLNMAIN");
    EXPECT_EQ(main.title(), "Pellane For Win32");
    struct Case {
        const char* button;
        const char* id;
        const char* title;
        const char* group;
    };
    const Case cases[] = {
        {"&Zip create", "NEWZIP", "Create A New Zip Compatable Archive", "Zip - with long file name support"},
        {"&File add", "ADDZIP", "Add File(s) To A Zip Compatable Archive", "Zip - with long file name support"},
        {"&Comp del", "DELZIP", "Delete Components From A Zip Compatable Archive", "Zip - with long file name support"},
        {"&Unzip", "UNZIPPER", "Unzip All or Part Of a Zip Compatable Archive", "Zip - with long file name support"},
        {"&List", "LISTZIP", "List Zip File Contents", "Zip - with long file name support"},
        {"&Transfer", "SENDZIP", "Copy Componets Between Zip Files", "Zip - with long file name support"},
        {"Sf&x", "CRSFX", "Create SFX From A Zip Compatable Archive", "Zip - with long file name support"},
        {"&Encode", "UUE", "UUEncode A Binary File To Text", "Internet"},
        {"&Decode", "UUD", "UUDecode A Text File To Binary", "Internet"},
        {"&Mime64", "MIME", "Mime Base64", "Internet"},
        {"&Split", "SPLITFILE", "Split File To Components", "Utilities"},
        {"&Build", "REBUILD", "Build A Split File From Components", "Utilities"},
        {"&Patch", "APAT", "Apply A KV Patch", "Utilities"},
        {"&About", "ABOUTPLN", "About PLN", "Utilities"},
    };
    for (const Case& c : cases) {
        const ui::DialogItem* button = nullptr;
        for (const auto& item : main.items())
            if (item.label == c.button) button = itemOf(main, item.key);
        ASSERT_NE(button, nullptr) << c.button;
        EXPECT_EQ(button->group, c.group) << c.button;
        ui->opened.clear();
        EXPECT_EQ(main.press(button->key), Reaction::Stay);
        ASSERT_EQ(ui->opened.size(), 1u) << c.button;
        EXPECT_EQ(ui->opened[0].first, c.id);
        EXPECT_EQ(ui->opened[0].second, c.title);
    }
    EXPECT_EQ(main.press("exit"), Reaction::Close);

    AboutDialog about;
    EXPECT_EQ(about.title(), "About PLN");
    EXPECT_EQ(itemOf(about, "name")->label, "Pellane For Win32");
    EXPECT_EQ(itemOf(about, "version")->label, "Version 1.0");
    EXPECT_EQ(about.press("ok"), Reaction::Close);
}

// The 720k button sets the size field to 720000 and clears 1.44MB. Splitting 2500 bytes at 1000
// gives two 1000-byte components and a 500-byte BIG.003, and with delete on the source is removed.
// While the split runs, Finished and Select are both ignored.
TEST_F(Dialogs, SplitThenRebuildWithTheSizeButtonsAndFinishedIgnoredWhileBusy) {
    const std::string data = patternBytes(2500);
    writeFile("BIG.DAT", data);
    SplitFileDialog split;
    EXPECT_EQ(shown(split, "componentSize"), "1400000");
    ASSERT_TRUE(split.set("720k", "on"));
    EXPECT_EQ(shown(split, "componentSize"), "720000");
    EXPECT_EQ(shown(split, "1.44MB"), "off");

    // Select takes its file from this queue, then shows the path and the file's size.
    ui->files = {path("BIG.DAT")};
    split.press("select");
    EXPECT_EQ(ui->choosers.back().title, "Select File For Splitting");
    EXPECT_EQ(ui->choosers.back().filter, "All files (*.*)|*.*|");
    EXPECT_EQ(shown(split, "file"), path("BIG.DAT"));
    EXPECT_EQ(shown(split, "fileSize"), "Selected File Is 2500 Bytes");

    ASSERT_TRUE(split.set("componentSize", "1000"));
    ASSERT_TRUE(split.set("delete", "on"));
    ui->whileWorking = [&] {
        EXPECT_TRUE(split.busy());
        EXPECT_EQ(split.press("finished"), Reaction::Stay);
        EXPECT_EQ(split.press("select"), Reaction::Stay);
    };
    split.press("split");
    EXPECT_EQ(ui->choosers.size(), 1u);  // "1. &Select" did nothing while busy
    EXPECT_FALSE(split.busy());
    EXPECT_THAT(shown(split, kStatusLine), AllOf(StartsWith("Splitting of "), EndsWith("BIG.DAT Completed")));
    EXPECT_THAT(shown(split, kSecondStatusLine), AllOf(StartsWith("Last Component is "), EndsWith("BIG.003")));
    EXPECT_FALSE(fs::exists("BIG.DAT"));
    EXPECT_EQ(fs::file_size("BIG.003"), 500u);
    // Idle again, so Finished now closes.
    EXPECT_EQ(split.press("finished"), Reaction::Close);

    // Rebuild is pointed at the first component, and the chooser filter offers only .001 files.
    RebuildDialog rebuild;
    ui->files = {path("BIG.001")};
    rebuild.press("select");
    EXPECT_EQ(ui->choosers.back().filter, "Component (*.001)|*.001|");
    ASSERT_TRUE(rebuild.set("extension", "DATA"));
    EXPECT_EQ(shown(rebuild, "extension"), "DAT");  // three characters at most
    rebuild.press("rebuild");
    EXPECT_EQ(readFile("BIG.DAT"), data);
    EXPECT_THAT(shown(rebuild, kSecondStatusLine), EndsWith("BIG.DAT Completed!"));
}

// The patch turns a 30000-byte file into one with eight bytes inserted at offset 12000, and its
// times are set 48 hours back. REPORT.001 already exists, so the backup field shows the next free
// number, REPORT.002.
TEST_F(Dialogs, ApplyPatchShowsTheNextFreeBackupAndCarriesThePatchTime) {
    const std::string older = patternBytes(30000), newer = older.substr(0, 12000) + "inserted" + older.substr(12000);
    writeFile("old.bin", older);
    writeFile("new.bin", newer);
    ASSERT_EQ(patch::makePatch("old.bin", "new.bin", "REPORT.KVP"), patch::MakeResult::Created);
    const platform::FileTimes patchTime{std::chrono::system_clock::now() - std::chrono::hours(48),
                                        std::chrono::system_clock::now() - std::chrono::hours(48)};
    ASSERT_TRUE(platform::setFileTimes("REPORT.KVP", patchTime));
    writeFile("REPORT.EXE", older);
    writeFile("REPORT.001", "another purpose");

    ApplyPatchDialog apat;
    ui->files = {path("REPORT.EXE"), path("REPORT.KVP")};
    apat.press("select");
    EXPECT_EQ(ui->choosers.back().title, "Select The File To Be Patched");
    EXPECT_EQ(shown(apat, "target"), path("REPORT.EXE"));
    EXPECT_EQ(shown(apat, "backup"), path("REPORT.002"));
    apat.press("pick");
    EXPECT_EQ(ui->choosers.back().title, "Select The KV Patch File");
    EXPECT_EQ(ui->choosers.back().filter, "All files (*.KVP)|*.KVP|");

    // Finished is ignored while the patch is applied.
    ui->whileWorking = [&] { EXPECT_EQ(apat.press("finished"), Reaction::Stay); };
    apat.press("apply");
    EXPECT_THAT(ui->line(kStatusLine),
                ElementsAre("Creating " + path("REPORT.EXE"), path("REPORT.EXE") + " Was Successfully Updated"));
    EXPECT_EQ(readFile("REPORT.EXE"), newer);
    // After a successful apply no REPORT.002 remains, REPORT.001 is untouched, and the target
    // carries the patch file's last write time.
    EXPECT_FALSE(fs::exists("REPORT.002"));
    EXPECT_EQ(readFile("REPORT.001"), "another purpose");
    EXPECT_EQ(platform::fileTimes("REPORT.EXE")->lastWrite, platform::fileTimes("REPORT.KVP")->lastWrite);

    apat.press("apply");  // the newer version is not the file the patch was made for
    // The refusal names both files and leaves the target as it was.
    EXPECT_EQ(shown(apat, kStatusLine),
              path("REPORT.EXE") + " Is Not The File " + path("REPORT.KVP") + " Was Created For ");
    EXPECT_EQ(readFile("REPORT.EXE"), newer);

    ui->files = {std::nullopt};
    apat.press("select");  // cancelled: the fields it fills are cleared
    EXPECT_EQ(shown(apat, "target"), "");
    EXPECT_EQ(shown(apat, "backup"), "");
}

// The xx option with 21 cells per line is refused with a message box before any output is written,
// while 20 is accepted. The encoded name is the source path without its extension.
TEST_F(Dialogs, EncodeThenDecodeWithUuAndMime) {
    const std::string data = patternBytes(5000);
    writeFile("data.bin", data);
    UueDialog uue;
    ui->files = {path("data.bin")};
    uue.press("select");
    EXPECT_EQ(shown(uue, "encoded"), path("data"));
    ASSERT_TRUE(uue.set("xx", "on"));
    ASSERT_TRUE(uue.set("cells", "21"));
    uue.press("encode");
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, "Invalid Cells Per Line");
    EXPECT_FALSE(fs::exists("data.xxe"));
    ASSERT_TRUE(uue.set("cells", "20"));
    uue.press("encode");
    EXPECT_EQ(shown(uue, kStatusLine), "Done");
    // The source is renamed away, so decoding must recreate data.bin.
    fs::rename("data.bin", "original.bin");

    UudDialog uud;
    ui->files = {path("data.xxe")};
    uud.press("select");
    EXPECT_EQ(shown(uud, "alternate"), path("data.ZIP"));
    uud.press("decode");
    EXPECT_EQ(shown(uud, kStatusLine), "Done");
    EXPECT_EQ(readFile("data.bin"), data);

    // The output field follows the chosen mode: data.MME for encoding, "Not Applicable" for
    // decodeInternal and data.ZIP for decodeOutput. Encode is chosen again before translating,
    // which writes data.MME.
    MimeDialog mime;
    ui->files = {path("data.bin")};
    mime.press("select");
    EXPECT_EQ(shown(mime, "output"), path("data.MME"));
    ASSERT_TRUE(mime.set("decodeInternal", "on"));
    EXPECT_EQ(shown(mime, "output"), "Not Applicable");
    ASSERT_TRUE(mime.set("decodeOutput", "on"));
    EXPECT_EQ(shown(mime, "output"), path("data.ZIP"));
    ASSERT_TRUE(mime.set("encode", "on"));
    mime.press("translate");
    EXPECT_EQ(shown(mime, kStatusLine), "DONE");
    ui->files = {path("data.MME")};
    mime.press("select");
    ASSERT_TRUE(mime.set("decodeOutput", "on"));
    // A typed output path replaces the default name for the decode.
    ASSERT_TRUE(mime.set("output", path("copy.bin")));
    mime.press("translate");
    EXPECT_EQ(readFile("copy.bin"), data);
}

// Builds a tree folder for each zip test: A.EXE of 3000 bytes, b.dat of 20000, notes.txt and
// sub/c.k12, so masks can pick different subsets.
class ZipDialogs : public Dialogs {
protected:
    void SetUp() override {
        Dialogs::SetUp();
        fs::create_directories("tree/sub");
        writeFile("tree/A.EXE", patternBytes(3000));
        writeFile("tree/b.dat", std::string(20000, 'b'));
        writeFile("tree/notes.txt", "notes");
        writeFile("tree/sub/c.k12", "c");
    }
    // Returns the list entries of an item, such as directory names or archive contents.
    std::vector<std::string> entriesOf(const ui::Dialog& dialog, std::string_view key) {
        return itemOf(dialog, key)->entries;
    }
};

// One archive passes through every zip dialog. It is created with two files (3000 + 20000 = 23000
// listed bytes), then notes.txt is added. Two entries are deleted, keeping the old archive as
// Untitled.BAK, b.dat is transferred into that backup, and only notes.txt is extracted.
TEST_F(ZipDialogs, CreateListAddDeleteTransferAndExtract) {
    NewZipDialog create(dir);
    EXPECT_EQ(shown(create, "name"), "Untitled.zip");
    // Selecting [tree] and pressing the list's own key enters that folder, moving the base and
    // relisting its subfolders.
    ASSERT_TRUE(create.set("dirs", "[tree]"));
    create.press("dirs");
    EXPECT_EQ(shown(create, "base"), path("tree"));
    EXPECT_THAT(entriesOf(create, "dirs"), ElementsAre("[..]", "[sub]"));
    ASSERT_TRUE(create.set("masks", "*.EXE,*.dat"));
    create.press("create");
    EXPECT_EQ(shown(create, kStatusLine), "Done, 2 files added");
    EXPECT_EQ(shown(create, kGauge), "100");
    create.press("create");  // a second time: asked before it is replaced
    // No answer is queued, so the box takes its default answer.
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Exists - Overwrite It?");
    const std::string archive = path("tree/Untitled.zip");

    ListZipDialog list;
    ui->files = {archive};
    list.press("select");
    EXPECT_EQ(ui->choosers.back().title, "Select A Zip File For Listing");
    EXPECT_EQ(ui->choosers.back().filter, "Zip files (*.ZIP)|*.ZIP|");
    EXPECT_EQ(shown(list, "comment"), " No Comment Found");
    EXPECT_THAT(entriesOf(list, "entries"), ElementsAre(HasSubstr("NAME:A.EXE"), HasSubstr("NAME:b.dat")));
    EXPECT_THAT(shown(list, "totals"), HasSubstr("Total Files: 2  Size: 23000"));

    AddZipDialog add(dir / "tree");
    ui->files = {archive};
    add.press("select");
    EXPECT_THAT(entriesOf(add, "contents"), ElementsAre("A.EXE", "b.dat"));
    ASSERT_TRUE(add.set("masks", "*.txt"));
    add.press("listFiles");
    EXPECT_THAT(entriesOf(add, "files"), ElementsAre("notes.txt"));
    ASSERT_TRUE(add.set("files", "notes.txt"));
    add.press("add");
    EXPECT_THAT(entriesOf(add, "contents"), ElementsAre("A.EXE", "b.dat", "notes.txt"));

    DelZipDialog remove;
    ui->files = {archive};
    remove.press("select");
    EXPECT_EQ(shown(remove, "backup"), path("tree/Untitled.BAK"));
    ASSERT_TRUE(remove.set("components", "A.EXE\nnotes.txt"));
    remove.press("delete");
    EXPECT_THAT(entriesOf(remove, "components"), ElementsAre("b.dat"));
    EXPECT_THAT(entriesOf(remove, "backupContents"), ElementsAre("A.EXE", "b.dat", "notes.txt"));

    SendZipDialog send;
    // The source and the receiving archive are the same file here.
    ui->files = {archive, archive};
    send.press("select");
    send.press("pick");
    send.press("all");
    send.press("copy");  // the same archive twice is refused before anything is copied
    EXPECT_EQ(ui->boxes.back().caption, "File Selection Error!");
    // The backup becomes the receiving archive, and it already holds all three names.
    ui->files = {path("tree/Untitled.BAK")};
    send.press("pick");
    ui->files = {archive};
    send.press("select");
    EXPECT_THAT(entriesOf(send, "components"), ElementsAre("b.dat"));
    // None clears the selection, and All selects every component again.
    send.press("none");
    EXPECT_EQ(shown(send, "components"), "");
    send.press("all");
    send.press("copy");
    // The receiving list's order is not fixed, so the names are compared unordered.
    EXPECT_THAT(entriesOf(send, "receiving"), UnorderedElementsAre("A.EXE", "b.dat", "notes.txt"));

    UnzipperDialog unzip(dir);
    ui->files = {path("tree/Untitled.BAK")};
    unzip.press("select");
    // makeDirectory creates the typed folder, which then appears in the directory list to be
    // entered.
    ASSERT_TRUE(unzip.set("newDirectory", "out"));
    unzip.press("makeDirectory");
    EXPECT_THAT(entriesOf(unzip, "dirs"), Contains("[out]"));
    ASSERT_TRUE(unzip.set("dirs", "[out]"));
    unzip.press("dirs");
    EXPECT_EQ(shown(unzip, "directory"), path("out"));
    ASSERT_TRUE(unzip.set("components", "notes.txt"));
    unzip.press("unzip");
    EXPECT_EQ(readFile("out/notes.txt"), "notes");
    EXPECT_FALSE(fs::exists("out/A.EXE"));
}

// Finished pressed from inside the create work keeps the dialog open but stops the run, leaving no
// archive. Abort, reached through the cancel action ToolUi kept, stops an extraction.
TEST_F(ZipDialogs, AbortAndFinishedStopARunningOperation) {
    NewZipDialog create(dir / "tree");
    ui->onPump = [&] { EXPECT_EQ(create.press("finished"), Reaction::Stay); };
    create.press("create");
    EXPECT_EQ(shown(create, kStatusLine), "User pressed abort key");
    EXPECT_FALSE(fs::exists("tree/Untitled.zip"));

    // One Yes is queued for the first message box the steps below raise.
    ui->answers = {ui::Answer::Yes};
    UnzipperDialog unzip(dir);
    // This create succeeds because onPump fired once and is now clear.
    ASSERT_TRUE(create.set("masks", "*.txt"));
    create.press("create");
    ui->files = {path("tree/Untitled.zip")};
    unzip.press("select");
    unzip.press("all");
    // stop is called on the progress in use, as the dialog's Abort button would.
    ui->onPump = [&] { ui->stop(*ui->current); };
    unzip.press("unzip");
    EXPECT_EQ(shown(unzip, kStatusLine), "Abort Pressed");
    EXPECT_EQ(unzip.press("finished"), Reaction::Close);  // idle again: Finished closes
}

// With wildcard on and an archive that is not there, Add shows one box whose caption is the
// archive path.
TEST_F(ZipDialogs, AddingToAnArchiveThatIsNotThereIsRefused) {
    AddZipDialog add(dir / "tree");
    ui->files = {path("missing.zip")};
    add.press("select");
    ASSERT_TRUE(add.set("wildcard", "on"));
    add.press("add");
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Does Not Exist - Cannot Add To It!");
    EXPECT_EQ(ui->boxes[0].caption, path("missing.zip"));
}

}  // namespace
}  // namespace vorn::kvtools::test
