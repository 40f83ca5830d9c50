/*
 * Implements the archive dialogs on a shared base that wraps every kit call in the dialog's
 * running operation. runKit attaches the ToolFeedback to that operation's progress for the length
 * of the work, so the status line and gauge move, and ties the Abort item to kit_.abort with the
 * dialog's own abort text; onBusyPress does the same for Abort or any cancel item pressed while
 * busy. Each dialog keeps its chosen archive paths and last read entries in members. After an
 * operation it rereads what it changed, the archive or the directory, and refills its lists so
 * they follow the disk.
 */
#include "kvtools/dialogs/zip_dialogs.h"

#include <algorithm>
#include <system_error>

#include "kvtools/names.h"
#include "kvtools/zip_steps.h"

namespace vorn::kvtools::dialogs {

namespace {

using namespace ui;

constexpr const char* kZipFilter = "Zip files (*.ZIP)|*.ZIP|";
constexpr const char* kUserAbort = "User pressed abort key";

// A path typed relative to the dialog's directory.
std::string inDirectory(const fs::path& directory, const std::string& name) {
    // Left as typed when empty, absolute or holding a colon (a drive form such as C:foo is not
    // absolute on Windows); otherwise joined to the directory, so "Untitled.zip" typed with base
    // /data gives /data/Untitled.zip.
    if (name.empty() || fs::path(name).is_absolute() || name.find(':') != std::string::npos) return name;
    return (directory / name).string();
}

std::vector<std::string> namesOf(const std::vector<zip::Entry>& entries) {
    std::vector<std::string> names;
    for (const zip::Entry& entry : entries) names.push_back(entry.name);
    return names;
}

}  // namespace

// The member order makes feedback_ exist before kit_(feedback_) runs; swapping the declarations
// would hand the kit an object not yet constructed.
ZipToolDialog::ZipToolDialog(std::string id, std::string title, std::string abortText)
    : ToolDialog(std::move(id), std::move(title)), kit_(feedback_), abortText_(std::move(abortText)) {}

void ZipToolDialog::addStatusAndGauge() {
    add(labelItem(kStatusLine, ""));
    add(gaugeItem(kGauge));
}

// The work sees progress only through feedback_, which is detached again afterwards so later
// reports are dropped. The lambdas capture work, the caller's locals and this by reference, so
// they are valid only while runKit is on the stack.
void ZipToolDialog::runKit(const std::function<void()>& work) {
    runOperation(
        [&](Progress& progress) {
            feedback_.attach(&progress);
            work();
            feedback_.attach(nullptr);
        },
        Stop{"abort", [this] { kit_.abort(abortText_); }});
}

// While an operation runs, Abort or any cancel item such as Finished asks the kit to stop with
// this dialog's abort text.
void ZipToolDialog::onBusyPress(const DialogItem& pressed) {
    if (pressed.key == "abort" || pressed.isCancel) kit_.abort(abortText_);
}

std::optional<std::string> ZipToolDialog::chooseArchive(std::string title) {
    return chooseExistingFile(std::move(title), kZipFilter);
}

// An empty path reads nothing; if directory is never set, by an empty path or a read that yields
// nothing, the result is an empty list.
std::vector<zip::Entry> ZipToolDialog::readEntries(const std::string& archive) {
    std::optional<zip::Directory> directory;
    if (!archive.empty()) runKit([&] { directory = kit_.readDirectory(archive); });
    return directory ? directory->entries : std::vector<zip::Entry>{};
}

// Clearing value drops the previous choice, which may name entries no longer in the list.
void ZipToolDialog::fillList(std::string_view key, const std::vector<zip::Entry>& entries) {
    DialogItem* list = item(key);
    list->entries = namesOf(entries);
    list->value.clear();
}

// Takes the entries by value, marks only those named in the list's current choice, and returns
// that copy; the caller's member vector stays as it was.
std::vector<zip::Entry> ZipToolDialog::chosenIn(std::string_view key, std::vector<zip::Entry> entries) const {
    zip::markOnly(entries, chosenEntries(value(key)));
    return entries;
}

// The choice holds names one per line: with entries A, B and C, all gives "A\nB\nC", while false
// leaves nothing chosen.
void ZipToolDialog::chooseAll(std::string_view key, bool all) {
    DialogItem* list = item(key);
    list->value.clear();
    if (!all) return;
    for (const std::string& entry : list->entries) list->value += (list->value.empty() ? "" : "\n") + entry;
}

// NEWZIP

NewZipDialog::NewZipDialog(fs::path baseDirectory)
    : ZipToolDialog("NEWZIP", "Create A New Zip Compatable Archive", kUserAbort),
      directories_(std::move(baseDirectory)) {
    add(labelItem("step1", "1. Select The Base Directory In The ListBox On The Right."));
    add(listItem("dirs", "", directories_.entries()));
    DialogItem& base = add(labelItem("base", "Base Directory:"));
    base.captioned = true;
    add(editItem("name", "2. New Zip Name:", "Untitled.zip"));
    add(editItem("masks", "3. File Mask*:", "*.*"));
    add(labelItem("note", "Multiples must be separated by commas i.e *.exe , *.dll,*.dat"));
    add(checkItem("subdirs", "4. Include Subdirectories", true));
    add(buttonItem("create", "5. &Create"));
    add(buttonItem("abort", "&Abort"));
    add(cancelButtonItem("finished", "6. Finished"));
    addStatusAndGauge();
    // Fills the base label and directory list from the starting directory before the dialog is
    // shown.
    showDirectory();
}

// fillList with no entries clears the list's choice and names; the directory entries are put back
// right after.
void NewZipDialog::showDirectory() {
    item("base")->value = directories_.current().string();
    fillList("dirs", {});
    item("dirs")->entries = directories_.entries();
}

Dialog::Reaction NewZipDialog::onPress(const DialogItem& pressed) {
    if (pressed.key == "dirs") {
        // A press on the list enters the chosen directory; the view refreshes only when enter
        // succeeds.
        if (directories_.enter(value("dirs"))) showDirectory();
    } else if (pressed.key == "create") {
        // Inputs are read into locals before runKit so the work uses fixed copies of them; a
        // relative archive name lands in the base directory.
        const fs::path base = directories_.current();
        const std::string archive = inDirectory(base, value("name"));
        const std::string masks = value("masks");
        const bool recurse = isOn("subdirs");
        runKit([&] { zip::createStep(kit_, feedback(), archive, base, masks, recurse); });
        // Rereading lets the new archive appear in the directory list.
        directories_.reread();
        showDirectory();
    } else if (pressed.key == "finished") {
        return Reaction::Close;
    }
    return Reaction::Stay;
}

// ADDZIP

AddZipDialog::AddZipDialog(fs::path directory)
    : ZipToolDialog("ADDZIP", "Add File(s) To A Zip Compatable Archive", kUserAbort),
      directories_(std::move(directory)) {
    add(buttonItem("select", "1. &Select"));
    DialogItem& zip = add(labelItem("zip", "Zip File:"));
    zip.captioned = true;
    add(editItem("masks", "2. Enter Desired File Mask*:", "*.EXE,*.DAT,*.K??"));
    add(labelItem("note", "*Separate Masks By Commas i.e. *.exe,*.dat,*,k??."));
    add(labelItem("warning", "Do not use *.* or *.zip in the same directory as the selected zip file!"));
    add(listItem("dirs", "3. Enter Directory", directories_.entries()));
    add(listItem("contents", "Zip Contents", {}));
    add(buttonItem("listFiles", "4. List And Select Files"));
    add(multipleListItem("files", "", {}));
    add(checkItem("wildcard", "4. &Wildcard File Mask Above Instead of List"));
    add(checkItem("subdirs", "4. Subdirectory &Includes", true));
    add(checkItem("refresh", "Refresh On", true));
    add(buttonItem("add", "5. &Add"));
    add(buttonItem("abort", "A&bort"));
    add(cancelButtonItem("finished", "6. &Finished"));
    addStatusAndGauge();
}

// Lists files of the current directory that match the masks, without recursion, by name only, and
// clears any previous choice.
void AddZipDialog::listFiles() {
    DialogItem* files = item("files");
    files->entries.clear();
    files->value.clear();
    for (const zip::SourceFile& file : zip::filesByMasks(directories_.current(), value("masks"), false))
        files->entries.push_back(file.name);
}

// With the wildcard box on, files come from the masks, recursing as asked and passing the
// archive's host path to filesByMasks; otherwise they are the names chosen in the list. The
// archive's contents are reread afterwards.
void AddZipDialog::addFiles() {
    const bool byMasks = isOn("wildcard");
    const fs::path base = directories_.current();
    const std::string masks = value("masks");
    const bool recurse = isOn("subdirs");
    const bool refresh = isOn("refresh");
    const std::vector<std::string> chosen = chosenEntries(value("files"));
    const std::string archive = archive_;
    runKit([&] {
        auto files =
            byMasks ? zip::filesByMasks(base, masks, recurse, hostPath(archive)) : zip::filesByName(base, chosen);
        zip::addStep(kit_, feedback(), archive, files, refresh);
    });
    fillList("contents", readEntries(archive_));
}

Dialog::Reaction AddZipDialog::onPress(const DialogItem& pressed) {
    if (pressed.key == "select") {
        // Cancelling the chooser sets archive_ empty, which blanks the label and, through
        // readEntries, the contents list.
        archive_ = chooseArchive("Select A Zip File").value_or("");
        item("zip")->value = archive_;
        fillList("contents", readEntries(archive_));
    } else if (pressed.key == "dirs") {
        // Entering a directory refreshes its list, clears the choice and relists the matching
        // files of the new directory.
        if (directories_.enter(value("dirs"))) {
            item("dirs")->entries = directories_.entries();
            item("dirs")->value.clear();
            listFiles();
        }
    } else if (pressed.key == "listFiles") {
        listFiles();
    } else if (pressed.key == "add") {
        addFiles();
    } else if (pressed.key == "finished") {
        return Reaction::Close;
    }
    return Reaction::Stay;
}

// DELZIP

DelZipDialog::DelZipDialog() : ZipToolDialog("DELZIP", "Delete Components From A Zip Compatable Archive", kUserAbort) {
    add(buttonItem("select", "1. &Select"));
    DialogItem& zip = add(labelItem("zip", "Zip File:"));
    zip.captioned = true;
    add(multipleListItem("components", "2. Select Components To Delete", {}));
    DialogItem& backup = add(labelItem("backup", "Backup Name:"));
    backup.captioned = true;
    add(listItem("backupContents", "Backup File Contents", {}));
    add(buttonItem("delete", "3. &Delete"));
    add(buttonItem("abort", "&Abort"));
    add(cancelButtonItem("finished", "4. &Finished"));
    addStatusAndGauge();
}

// Choosing an archive derives its backup name and deletes any file already standing there,
// ignoring errors, before its entries are read; a cancel leaves both labels and lists empty.
void DelZipDialog::select() {
    archive_ = chooseArchive("Select A Zip File").value_or("");
    item("zip")->value = archive_;
    item("backup")->value = archive_.empty() ? std::string() : zip::backupNameFor(archive_);
    if (!archive_.empty()) {
        std::error_code ec;
        fs::remove(hostPath(item("backup")->value), ec);
    }
    entries_ = readEntries(archive_);
    fillList("components", entries_);
    fillList("backupContents", {});
}

// Nothing happens without a chosen archive. When the kit reports a delete, the backup label takes
// the name the kit used; both lists are then reread from disk, the backup list from whatever that
// label holds.
void DelZipDialog::remove() {
    if (archive_.empty()) return;
    const auto marked = chosenIn("components", entries_);
    const std::string archive = archive_;
    bool deleted = false;
    runKit([&] { deleted = kit_.deleteMarked(archive, marked); });
    if (deleted) item("backup")->value = kit_.backupName();
    entries_ = readEntries(archive_);
    fillList("components", entries_);
    fillList("backupContents", readEntries(item("backup")->value));
}

Dialog::Reaction DelZipDialog::onPress(const DialogItem& pressed) {
    if (pressed.key == "select")
        select();
    else if (pressed.key == "delete")
        remove();
    else if (pressed.key == "finished")
        return Reaction::Close;
    return Reaction::Stay;
}

// SENDZIP

SendZipDialog::SendZipDialog() : ZipToolDialog("SENDZIP", "Copy Componets Between Zip Files", kUserAbort) {
    add(buttonItem("select", "1. &Select"));
    DialogItem& from = add(labelItem("sender", "Sending Zip:"));
    from.captioned = true;
    add(buttonItem("pick", "2. Pick"));
    DialogItem& to = add(labelItem("receiver", "Receiving Zip:"));
    to.captioned = true;
    add(multipleListItem("components", "3. Choose From Below Components or use *.*", {}));
    add(buttonItem("all", "*.*"));
    add(buttonItem("none", "Deselect *.*"));
    add(listItem("receiving", "Receiving Zip Contents", {}));
    add(checkItem("refresh", "Refresh On", true));
    add(buttonItem("copy", "4. &Copy"));
    add(buttonItem("abort", "&Abort"));
    add(cancelButtonItem("finished", "5. &Finished"));
    addStatusAndGauge();
}

// Needs both archives; the marked entries come from the sender's last read list, and afterwards
// both sides are reread so their lists match the disk.
void SendZipDialog::copy() {
    if (sender_.empty() || receiver_.empty()) return;
    const auto marked = chosenIn("components", entries_);
    const bool refresh = isOn("refresh");
    const std::string from = sender_, to = receiver_;
    runKit([&] { zip::copyStep(kit_, feedback(), from, to, marked, refresh); });
    entries_ = readEntries(sender_);
    fillList("components", entries_);
    fillList("receiving", readEntries(receiver_));
}

Dialog::Reaction SendZipDialog::onPress(const DialogItem& pressed) {
    if (pressed.key == "select") {
        // A cancelled chooser empties sender_, so copy returns at once until a sender is chosen
        // again.
        sender_ = chooseArchive("Select A Sending Zip File").value_or("");
        item("sender")->value = sender_;
        entries_ = readEntries(sender_);
        fillList("components", entries_);
    } else if (pressed.key == "pick") {
        receiver_ = chooseArchive("Select A Receiving Zip File").value_or("");
        item("receiver")->value = receiver_;
        fillList("receiving", readEntries(receiver_));
    } else if (pressed.key == "all" || pressed.key == "none") {
        chooseAll("components", pressed.key == "all");
    } else if (pressed.key == "copy") {
        copy();
    } else if (pressed.key == "finished") {
        return Reaction::Close;
    }
    return Reaction::Stay;
}

// UNZIPPER

UnzipperDialog::UnzipperDialog(fs::path directory)
    : ZipToolDialog("UNZIPPER", "Unzip All or Part Of a Zip Compatable Archive", "Abort Pressed"),
      directories_(std::move(directory)) {
    add(buttonItem("select", "1. &Select"));
    DialogItem& zip = add(labelItem("zip", "Zip File:"));
    zip.captioned = true;
    DialogItem& target = add(labelItem("directory", "Unzip to Directory:"));
    target.captioned = true;
    add(listItem("dirs", "2 Enter The Unzip Directory", {}));
    add(editItem("newDirectory", "New Directory:"));
    add(buttonItem("makeDirectory", "&Create"));
    add(multipleListItem("components", "3. Pick Individual Files To Unzip Or Use *.* ", {}));
    add(buttonItem("all", "*.*"));
    add(buttonItem("none", "Deselect *.*"));
    add(buttonItem("unzip", "4. &Unzip"));
    add(buttonItem("abort", "&Abort"));
    add(cancelButtonItem("finished", "5. &Finished"));
    addStatusAndGauge();
    showDirectory();
}

// Shows the current directory as the unzip target and refreshes the list without a choice.
void UnzipperDialog::showDirectory() {
    item("directory")->value = directories_.current().string();
    item("dirs")->entries = directories_.entries();
    item("dirs")->value.clear();
}

// Creates the named directory with any missing parents, relative to the current directory unless
// absolute; a failure is ignored and the list is reread either way.
void UnzipperDialog::makeDirectory() {
    const std::string name = value("newDirectory");
    if (name.empty()) return;
    std::error_code ec;
    fs::create_directories(fs::path(inDirectory(directories_.current(), name)), ec);
    directories_.reread();
    showDirectory();
}

// Extracts the marked entries into the directory current at that moment, then rereads it so new
// folders show.
void UnzipperDialog::unzip() {
    if (archive_.empty()) return;
    const auto marked = chosenIn("components", entries_);
    const std::string archive = archive_, directory = directories_.current().string();
    runKit([&] { kit_.extractMarked(archive, marked, directory); });
    directories_.reread();
    showDirectory();
}

Dialog::Reaction UnzipperDialog::onPress(const DialogItem& pressed) {
    if (pressed.key == "select") {
        archive_ = chooseArchive("Select A Zip File").value_or("");
        item("zip")->value = archive_;
        entries_ = readEntries(archive_);
        fillList("components", entries_);
    } else if (pressed.key == "dirs") {
        if (directories_.enter(value("dirs"))) showDirectory();
    } else if (pressed.key == "makeDirectory") {
        makeDirectory();
    } else if (pressed.key == "all" || pressed.key == "none") {
        chooseAll("components", pressed.key == "all");
    } else if (pressed.key == "unzip") {
        unzip();
    } else if (pressed.key == "finished") {
        return Reaction::Close;
    }
    return Reaction::Stay;
}

// LISTZIP

ListZipDialog::ListZipDialog() : ZipToolDialog("LISTZIP", "List Zip File Contents", kUserAbort) {
    add(buttonItem("select", "1. &Select"));
    DialogItem& entries = add(listItem("entries", "", {}));
    entries.fixedPitch = true;
    add(labelItem("comment", ""));
    add(labelItem("totals", ""));
    add(buttonItem("abort", "&Abort"));
    add(cancelButtonItem("finished", "2. &Finished"));
    addStatusAndGauge();
}

// The previous listing is cleared whether or not an archive is chosen, so a cancelled or unread
// archive leaves the form empty. listingLines puts the comment first and the totals last: with
// lines C, E1, E2 and T, the labels show C and T and the list shows E1 and E2.
void ListZipDialog::list() {
    const auto archive = chooseArchive("Select A Zip File For Listing");
    item("entries")->entries.clear();
    item("entries")->value.clear();
    item("comment")->value.clear();
    item("totals")->value.clear();
    if (!archive) return;
    std::optional<zip::Directory> directory;
    runKit([&] { directory = kit_.readDirectory(*archive); });
    if (!directory) return;
    std::vector<std::string> lines = zip::listingLines(*directory);
    item("comment")->value = lines.front();
    item("totals")->value = lines.back();
    item("entries")->entries.assign(lines.begin() + 1, lines.end() - 1);
}

Dialog::Reaction ListZipDialog::onPress(const DialogItem& pressed) {
    if (pressed.key == "select")
        list();
    else if (pressed.key == "finished")
        return Reaction::Close;
    return Reaction::Stay;
}

}  // namespace vorn::kvtools::dialogs
