// The windows of KVTOOLS and KVMAKE as a user sees them: each dialog with its caption and
// controls, one real operation per family of dialogs through the window, and a picture of
// every dialog under screenshots/.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

#include "gui/qt_dialog.h"
#include "gui/qt_text.h"
#include "gui/qt_ui.h"
#include "kvtools/dialogs/file_tool_dialogs.h"
#include "kvtools/dialogs/main_dialog.h"
#include "kvtools/dialogs/zip_dialogs.h"
#include "main_dialog.h"
#include "patch/make_patch_dialog.h"
#include "support/files.h"
#include "support/temporary_folder.h"
#include "unzip/join_sfx.h"

namespace vorn::kvtools::gui_test {
namespace {

namespace fs = std::filesystem;
using gui::QtDialog;

// A single QApplication is created on the first call and reused by every later test; it is never
// deleted. argc and argv are static because QApplication keeps references to them for its whole
// lifetime.
QApplication& application() {
    static int argc = 1;
    static char name[] = "kvtools_gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

using test_support::readFile;
using test_support::writeFile;

// Fills the buffer with deterministic bytes, (i*131 + i/7) & 0xFF, so two calls with one size give
// identical data. For example, i=1 gives 131 and i=7 gives 918 & 0xFF = 150.
std::string bytes(std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    return data;
}

// Runs `act` on the next modal window once it is up (an exec() is running then).
void whenModal(std::function<void(QWidget*)> act, QWidget* notThis = nullptr) {
    // The timer is heap-allocated because the caller goes on to a blocking exec(); polling every
    // 10 ms lets act run inside that event loop.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act, notThis] {
        QWidget* modal = QApplication::activeModalWidget();
        // notThis skips a window that is already modal, such as a parent whose exec() is still
        // running, so a nested watcher waits for the new window.
        if (modal && modal != notThis && modal->isVisible()) {
            // The timer stops and is scheduled for deletion before act runs, so act may block in
            // another exec() or queue further watchers without this timer firing again.
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(10);
}

// Returns nullptr when no child has that object name, which is why tests check with EXPECT_NE
// before clicking.
QPushButton* button(QWidget* window, const char* key) { return window->findChild<QPushButton*>(key); }
QString labelText(QWidget* window, const char* key) {
    // A missing label yields a text naming the key, so a comparison fails with a readable message
    // instead of dereferencing null.
    auto* label = window->findChild<QLabel*>(key);
    return label ? label->text() : QString("<no label %1>").arg(key);
}

// Each test gets the Qt UI, a scripted file chooser and a fresh temporary folder as its working
// directory. TearDown undoes all three.
class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        ui::setUi(std::make_unique<gui::QtUi>());
        // Every request's title is appended to titles, and the answer is taken from the front of
        // files. An empty queue answers nullopt, the same as a cancelled choice.
        gui::setFileChooser([this](const ui::FileRequest& request) -> std::optional<std::string> {
            titles.push_back(request.title);
            if (files.empty()) return std::nullopt;
            auto chosen = files.front();
            files.pop_front();
            return chosen;
        });
        previous_ = fs::current_path();
        // The working directory moves into the temporary folder so that outputs written to
        // relative paths land there; the previous directory is restored in TearDown.
        fs::current_path(dir);
    }
    void TearDown() override {
        // The chooser lambda captures this, so it is removed before the fixture goes away.
        gui::setFileChooser(nullptr);
        ui::setUi(nullptr);
        fs::current_path(previous_);
    }

    // Returns an absolute path inside the test folder, the form the chooser hands back.
    std::string path(const std::string& name) const { return (dir / name).string(); }

    // Shows the model's window (not modal), checks its caption, saves its picture.
    std::unique_ptr<QtDialog> show(ui::Dialog& model, const QString& picture) {
        auto window = std::make_unique<QtDialog>(model);
        window->show();
        // adjustSize after show lays the window out at its natural size before the picture is
        // taken.
        window->adjustSize();
        // Pending layout and paint events are run so that the title check and grab see the
        // finished window.
        QApplication::processEvents();
        EXPECT_EQ(window->windowTitle(), gui::fromProgram(model.title()));
        screenshot(window.get(), picture);
        return window;
    }

    // The picture height must be at most 600; a failure is labelled with the picture's name. save
    // overwrites an earlier picture of the same name.
    static void screenshot(QWidget* window, const QString& name) {
        QDir().mkpath(VORN_SCREENSHOT_DIR);
        const QPixmap picture = window->grab();
        EXPECT_LE(picture.height(), 600) << name.toStdString();
        picture.save(QString(VORN_SCREENSHOT_DIR) + "/" + name + ".png");
    }

    test_support::TemporaryFolder folder{"kvtools-gui"};
    // Initialised from folder, which is declared just above; member initialisation follows
    // declaration order, so these two must stay in this order.
    const fs::path dir = folder.path();
    // These are queued answers for the file chooser, consumed front first; a nullopt entry acts as
    // a cancel.
    std::deque<std::optional<std::string>> files;
    std::vector<std::string> titles;

private:
    fs::path previous_;
};

// The main window and the about box each run inside a blocking exec(), so each action is queued
// with whenModal before the call that blocks. The main window is checked and its about box opened,
// the box is checked and closed with ok, and then a last watcher clicks exit on the main window.
TEST_F(Windows, TheMainDialogOpensItsToolDialogsAndEndsWithExit) {
    kvtools::dialogs::MainDialog main(dir);
    QString aboutTitle;
    bool aboutShown = false;
    // The first modal window is the main dialog run by ui::host().run below; this watcher is
    // queued first because run blocks.
    whenModal([&](QWidget* plnmain) {
        EXPECT_EQ(plnmain->windowTitle(), "Pellane For Win32");
        screenshot(plnmain, "plnmain");
        for (const char* key : {"NEWZIP", "ADDZIP", "DELZIP", "UNZIPPER", "LISTZIP", "SENDZIP", "CRSFX", "UUE", "UUD",
                                "MIME", "SPLITFILE", "REBUILD", "APAT", "ABOUTPLN", "exit"})
            EXPECT_NE(button(plnmain, key), nullptr) << key;
        // Passing plnmain as notThis makes this watcher wait for the about box, not fire at once
        // on the main window that is still modal.
        whenModal(
            [&](QWidget* about) {
                aboutTitle = about->windowTitle();
                aboutShown = labelText(about, "name") == "Pellane For Win32";
                screenshot(about, "aboutpln");
                button(about, "ok")->click();
                // This watcher has no notThis, so it acts on whichever modal window is up at its
                // next tick. That is meant to be the main window again once the about box is gone.
                whenModal([](QWidget* again) { button(again, "exit")->click(); });
            },
            plnmain);
        // The click blocks inside the about box's exec(), which is why its watcher was queued just
        // above.
        button(plnmain, "ABOUTPLN")->click();
    });
    // This returns only after exit closes the main window; pressed() then reports the key of the
    // button that ended it.
    ui::host().run(main);
    EXPECT_EQ(aboutTitle, "About PLN");
    EXPECT_TRUE(aboutShown);
    EXPECT_EQ(main.pressed(), "exit");
}

TEST_F(Windows, SplitThenRebuildThroughTheWindows) {
    // 2500 bytes cut at 1000 gives BIG.001 with bytes 0 to 999, BIG.002 with 1000 to 1999, and
    // BIG.003 with the last 500 bytes, which is data.substr(2000).
    const std::string data = bytes(2500);
    writeFile(dir / "BIG.DAT", data);
    kvtools::dialogs::SplitFileDialog split;
    auto window = show(split, "splitfile");
    for (const char* key : {"select", "2.8MB", "1.44MB", "1.2MB", "720k", "360k", "User Defined", "componentSize",
                            "delete", "split", "finished"})
        EXPECT_NE(window->findChild<QWidget*>(key), nullptr) << key;
    // The chooser answers the next request with this queued path; titles records what was asked.
    files = {path("BIG.DAT")};
    button(window.get(), "select")->click();
    EXPECT_EQ(titles.back(), "Select File For Splitting");
    EXPECT_EQ(labelText(window.get(), "fileSize"), "Selected File Is 2500 Bytes");
    auto* size = window->findChild<QLineEdit*>("componentSize");
    size->setText("1000");
    // setText does not emit textEdited, which fires only on user edits, so the signal is raised by
    // hand for the dialog to see the new size.
    emit size->textEdited("1000");
    button(window.get(), "split")->click();
    const QString last = labelText(window.get(), "status2");
    EXPECT_TRUE(last.startsWith("Last Component is ") && last.endsWith("BIG.003")) << last.toStdString();
    EXPECT_EQ(readFile(dir / "BIG.003"), data.substr(2000));

    // Removing the original first proves that the rebuilt BIG.DAT comes from the pieces alone.
    fs::remove(dir / "BIG.DAT");
    kvtools::dialogs::RebuildDialog rebuild;
    auto second = show(rebuild, "rebuild");
    files = {path("BIG.001")};
    button(second.get(), "select")->click();
    auto* extension = second->findChild<QLineEdit*>("extension");
    extension->setText("DAT");
    emit extension->textEdited("DAT");
    button(second.get(), "rebuild")->click();
    EXPECT_EQ(readFile(dir / "BIG.DAT"), data);
}

TEST_F(Windows, EncodeThenDecodeAndFinishedIsIgnoredWhileTheEncoderAsks) {
    const std::string data = bytes(4000);
    writeFile(dir / "data.bin", data);
    // An existing data.uue makes the encoder meet an existing output file. The test expects a
    // QMessageBox then and answers Yes.
    writeFile(dir / "data.uue", "old");
    kvtools::dialogs::UueDialog uue;
    auto window = show(uue, "uue");
    files = {path("data.bin")};
    button(window.get(), "select")->click();
    // The encoded name is the selected file's path without its extension.
    EXPECT_EQ(window->findChild<QLineEdit*>("encoded")->text(), gui::fromProgram(path("data")));
    bool stillOpen = false;
    // The box appears while encode's click is still running. window is passed as notThis, so only
    // the encoder's box is taken.
    whenModal(
        [&](QWidget* box) {
            // The question comes from the running encoder: Finished does nothing meanwhile.
            button(window.get(), "finished")->click();
            stillOpen = window->isVisible() && uue.busy();
            static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
        },
        window.get());
    button(window.get(), "encode")->click();
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(labelText(window.get(), "status"), "Done");
    fs::remove(dir / "data.bin");

    kvtools::dialogs::UudDialog uud;
    auto second = show(uud, "uud");
    files = {path("data.uue")};
    button(second.get(), "select")->click();
    // The decoded data.bin equals the original only if the Yes above replaced the old "old"
    // content of data.uue.
    button(second.get(), "decode")->click();
    EXPECT_EQ(readFile(dir / "data.bin"), data);

    kvtools::dialogs::MimeDialog mime;
    auto third = show(mime, "mime");
    files = {path("data.bin")};
    button(third.get(), "select")->click();
    button(third.get(), "translate")->click();
    EXPECT_EQ(labelText(third.get(), "status"), "DONE");
    EXPECT_TRUE(fs::exists(dir / "data.MME"));
}

TEST_F(Windows, ArchivesThroughTheWindowsWithTheGauge) {
    // The 300000-byte member gives the gauge work to show. The dialog is given the tree folder,
    // and the archive appears later as tree/Untitled.zip.
    writeFile(dir / "tree/A.EXE", bytes(300000));
    writeFile(dir / "tree/notes.txt", "notes");
    kvtools::dialogs::NewZipDialog create(dir / "tree");
    auto window = show(create, "newzip");
    EXPECT_NE(window->findChild<QProgressBar*>("gauge"), nullptr);
    button(window.get(), "create")->click();
    EXPECT_EQ(labelText(window.get(), "status"), "Done, 2 files added");
    EXPECT_EQ(window->findChild<QProgressBar*>("gauge")->value(), 100);

    kvtools::dialogs::ListZipDialog list;
    auto listing = show(list, "listzip");
    files = {path("tree/Untitled.zip")};
    button(listing.get(), "select")->click();
    EXPECT_EQ(listing->findChild<QListWidget*>("entries")->count(), 2);
    // This is taken again after the archive is loaded; the save overwrites the empty listzip.png
    // from show with one that shows the entries.
    screenshot(listing.get(), "listzip");

    kvtools::dialogs::DelZipDialog remove;
    auto deleting = show(remove, "delzip");
    files = {path("tree/Untitled.zip")};
    button(deleting.get(), "select")->click();
    auto* components = deleting->findChild<QListWidget*>("components");
    // This is an ASSERT because item(1) below would be out of range with fewer entries.
    ASSERT_EQ(components->count(), 2);
    components->item(1)->setSelected(true);
    button(deleting.get(), "delete")->click();
    EXPECT_EQ(components->count(), 1);
    // The backup list still has both entries. Untitled.BAK, which holds them, is what the unzipper
    // extracts from below.
    EXPECT_EQ(deleting->findChild<QListWidget*>("backupContents")->count(), 2);

    kvtools::dialogs::AddZipDialog add(dir / "tree");
    // The returned window is dropped, so it is destroyed right after its caption check and
    // picture.
    show(add, "addzip");
    kvtools::dialogs::SendZipDialog send;
    show(send, "sendzip");
    kvtools::dialogs::UnzipperDialog unzip(dir);
    auto extracting = show(unzip, "unzipper");
    files = {path("tree/Untitled.BAK")};
    button(extracting.get(), "select")->click();
    button(extracting.get(), "all")->click();
    button(extracting.get(), "unzip")->click();
    // The member comes out at the dialog's folder, dir, without the tree prefix.
    EXPECT_EQ(readFile(dir / "notes.txt"), "notes");
}

TEST_F(Windows, MakeThenApplyAPatchWithTheNextBackupName) {
    const std::string older = bytes(40000);
    // newer is older with the 13 bytes of "a new stretch" inserted at offset 9000, so the patch
    // has to carry an insertion, not just changed bytes.
    const std::string newer = older.substr(0, 9000) + "a new stretch" + older.substr(9000);
    writeFile(dir / "old/REPORT.EXE", older);
    writeFile(dir / "REPORT.EXE", newer);
    patch::MakePatchDialog make;
    auto window = show(make, "makpat");
    // Answers are taken in order: select gets the new REPORT.EXE, and pick gets the old one. The
    // patch name is then derived from the picked file, giving old/REPORT.KVP.
    files = {path("REPORT.EXE"), path("old/REPORT.EXE")};
    button(window.get(), "select")->click();
    button(window.get(), "pick")->click();
    EXPECT_EQ(window->findChild<QLineEdit*>("patchName")->text(), gui::fromProgram(path("old/REPORT.KVP")));
    button(window.get(), "create")->click();
    EXPECT_EQ(labelText(window.get(), "status"), gui::fromProgram("Created " + path("old/REPORT.KVP")));

    // With REPORT.001 already taken, the backup name shown must be the next number, REPORT.002.
    writeFile(dir / "old/REPORT.001", "kept");
    kvtools::dialogs::ApplyPatchDialog apply;
    auto second = show(apply, "apat");
    files = {path("old/REPORT.EXE"), path("old/REPORT.KVP")};
    button(second.get(), "select")->click();
    EXPECT_EQ(labelText(second.get(), "backup"), gui::fromProgram(path("old/REPORT.002")));
    button(second.get(), "pick")->click();
    button(second.get(), "apply")->click();
    EXPECT_EQ(labelText(second.get(), "status"),
              gui::fromProgram(path("old/REPORT.EXE") + " Was Successfully Updated"));
    EXPECT_EQ(readFile(dir / "old/REPORT.EXE"), newer);
}

TEST_F(Windows, TheSelfExtractorBuildersAndKvmakesMainDialog) {
    // These windows are only shown, which checks their captions and saves their pictures. The two
    // stub families give the KVTOOLS and KVMAKE versions of the builder.
    unzip::CreateSfxDialog plain(unzip::StubFamily::Plain, dir);
    show(plain, "kvtools_crsfx");
    unzip::CreateSfxDialog installing(unzip::StubFamily::InstallerStarting, dir);
    show(installing, "kvmake_crsfx");
    kvmake::MainDialog main(dir);
    auto window = show(main, "almaindialog");
    for (const char* key : {"sfxi", "patch", "about", "exit"}) EXPECT_NE(button(window.get(), key), nullptr) << key;
    kvmake::AboutDialog about;
    show(about, "alaboutdialog");
}

}  // namespace
}  // namespace vorn::kvtools::gui_test
