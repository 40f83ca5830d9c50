/*
 * Runs a self-extracting stub as a dialog: the user picks a target directory from a list of
 * subdirectories and drives, can create one, then lists or extracts the archive. runStub builds
 * the dialog, onPress calls runEngine, which enters the target, walks the archive with a Run view
 * that feeds lines to the dialog and a progress window, and stores any stop condition. After the
 * dialog closes, runStub reports that condition through stopRun. The stub kind sets the Win32 or
 * OS/2 form and whether an installer starts after extraction.
 */
#include "unzip/sfx_stub.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

#include "platform/dospath.h"
#include "platform/process.h"
#include "ui/program.h"

namespace vorn::unzip {

namespace fs = std::filesystem;
using ui::DialogItem;

// Only the two Unpkw32 kinds take the Win32 form; every other kind is OS/2.
Form formOf(StubKind kind) { return kind == StubKind::Unpkw32i || kind == StubKind::Unpkw32 ? Form::Win32 : Form::Os2; }

bool startsInstaller(StubKind kind) { return kind == StubKind::Unpkw32i || kind == StubKind::Unpk2i; }

fs::path stubArchivePath(StubKind kind, const fs::path& programFile) {
    // An OS/2 program file without an extension reads its archive from the same name plus ".ZIP".
    if (formOf(kind) == Form::Os2 && !programFile.has_extension()) return programFile.string() + ".ZIP";
    return programFile;
}

std::string stubProgramName(StubKind kind, const fs::path& programFile) {
    return formOf(kind) == Form::Win32 ? programFile.filename().string() : programFile.stem().string();
}

namespace {

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

// One List or extract run: the engine's lines go into the output list and the status line,
// and a progress window offers Cancel between entries.
class SfxStubDialog::Run : public RunView {
public:
    explicit Run(SfxStubDialog& dialog) : dialog_(dialog) {
        ui::ProgressRequest request;
        request.id = dialog.programName_;
        request.title = dialog.programName_;
        request.cancelLabel = dialog.form_ == Form::Win32 ? "&Cancel" : "~Cancel";
        request.items = {ui::labelItem("status", dialog.item("status")->label)};
        std::string caption = dialog.programName_;
        // The progress window's Cancel only asks; a Yes disables the button. caption is captured
        // by value, so the callback does not refer to the dialog.
        request.onCancel = [caption](ui::Progress& progress) {
            if (ui::message(caption, "Are You Sure You Want To Cancel?", ui::Buttons::YesNo, ui::Icon::Question) ==
                ui::Answer::Yes)
                progress.disableCancel();
        };
        progress_ = ui::host().progress(std::move(request));
    }

    // Each line goes to the output list, the dialog's status label and the progress window's
    // status.
    void addLine(std::string_view line) override {
        dialog_.item("output")->entries.emplace_back(line);
        dialog_.item("status")->label = std::string(line);
        progress_->setStatus("status", line);
    }
    bool askYesNo(std::string_view caption, std::string_view text) override {
        return ui::message(caption, text, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes;
    }
    void console(std::string_view text) override {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    bool cancelConfirmed() override { return progress_->pump(); }

private:
    SfxStubDialog& dialog_;
    std::unique_ptr<ui::Progress> progress_;
};

SfxStubDialog::SfxStubDialog(StubKind kind, fs::path archive, std::string programName, fs::path target)
    : FormModel(programName, programName),
      kind_(kind),
      form_(formOf(kind)),
      archive_(std::move(archive)),
      programName_(std::move(programName)),
      target_(std::move(target)) {
    using namespace ui;
    // Both forms create the keys the rest of the class uses (target, dirs, newdir, status, output,
    // ok, list, cancel); only installer kinds get the "run" check box, which starts checked.
    const bool installer = startsInstaller(kind);
    if (form_ == Form::Win32) {
        add(labelItem("intro", "This Self Extracting  File will be Unzipped To The Target Directory Shown Below."));
        add(labelItem("help",
                      "It you want to set a different target directory, use the listbox on the right to "
                      "select it. You can also use the make directory option below then select it with the "
                      "lisbox. "));
        add(labelItem("target", ""));
        add(listItem("dirs", "Directories", {}));
        add(editItem("newdir", "New Directory Name:"));
        add(buttonItem("make", "&Make "));
        if (installer) add(checkItem("run", "&Run Installer Upon Completion", true));
        add(labelItem("status", "Status - Waiting"));
        add(listItem("output", "Output", {}));
        add(labelItem("hint", "Select OK to begin. List to View Contents. Choose Cancel to exit."));
        add(defaultButtonItem("ok", "&OK"));
        add(buttonItem("list", "&List"));
        add(cancelButtonItem("cancel", "&Cancel"));
    } else {
        const char* help[] = {"Use The Listbox On The Right To Select", "A Temporary Directory For The Components.",
                              "You May Also Create A New Directory And",
                              "Then Select It. Uncheck The Execute Installer", "Option To Unzip The Contents Only."};
        const char* helpPlain[] = {"Use The Listbox On The Right To Select", "The Directory The Components Will Be",
                                   "Unzipped To. You May Also Use The Create",
                                   "Directory Option And Then Select The New ", "Directory To Receive The Contents."};
        for (int i = 0; i < 5; ++i) add(labelItem("help" + std::to_string(i + 1), installer ? help[i] : helpPlain[i]));
        add(editItem("newdir", "New Directory:"));
        add(buttonItem("make", "Create Directory"));
        add(labelItem("target", ""));
        add(listItem("dirs", "Directories", {}));
        add(listItem("output", "Output", {}));
        add(labelItem("status", "Status Waiting"));
        if (installer) add(checkItem("run", "Execute Installer Upon Completion", true));
        add(defaultButtonItem("ok", "~Unzip"));
        add(buttonItem("list", "~List"));
        add(buttonItem("cancel", "~Cancel"));
        // Closing the window ends the program at once.
        DialogItem& close = add(cancelButtonItem("close", "Close"));
        close.visible = false;
    }
    refillDirectories();
}

const std::vector<std::string>& SfxStubDialog::output() const { return item("output")->entries; }

void SfxStubDialog::refillDirectories() {
    const bool win32 = form_ == Form::Win32;
    std::vector<std::string> entries;
    // A parent entry is offered unless target_ is a root, then the subdirectories, then one entry
    // per drive: bracketed and lower case on Win32 ("[-c-]"), upper case with a colon on OS/2
    // ("[C:]").
    if (target_.has_relative_path()) entries.push_back(win32 ? "[..]" : "..");
    for (const auto& e : platform::dos::listDirectory(target_))
        if (e.isDirectory) entries.push_back(win32 ? "[" + e.name + "]" : e.name);
    for (char drive : platform::dos::drives()) {
        const auto letter = static_cast<unsigned char>(drive);
        entries.push_back(win32 ? std::string("[-") + static_cast<char>(std::tolower(letter)) + "-]"
                                : std::string("[") + static_cast<char>(std::toupper(letter)) + ":]");
    }
    DialogItem* dirs = item("dirs");
    dirs->entries = std::move(entries);
    // The selection is cleared because the old value named an entry of the previous directory.
    dirs->value.clear();
    std::string shown = platform::dos::toDos(target_);
    item("target")->label = (win32 ? "Target Directory: " : "Unzip To: ") + shown;
}

void SfxStubDialog::enter(const std::string& entry) {
    const bool win32 = form_ == Form::Win32;
    std::optional<fs::path> next;
    // Drive entries are told apart by shape: five characters beginning "[-" on Win32, or four with
    // a colon at index 2 on OS/2; the letter is at index 2 or 1.
    bool drive = win32 ? entry.size() == 5 && entry.starts_with("[-") : entry.size() == 4 && entry[2] == ':';
    if (drive) {
        next = platform::dos::driveRoot(entry[win32 ? 2 : 1]);
    } else {
        // Win32 directory names carry brackets, which are stripped here.
        std::string name = win32 ? entry.substr(1, entry.size() - 2) : entry;
        next = name == ".." ? target_.parent_path() : target_ / name;
    }
    std::error_code ec;
    // A drive that cannot be entered leaves the previous one current.
    if (next && fs::is_directory(*next, ec)) {
        // The process's current directory follows the choice, and target_ takes the resulting
        // current path, so it stays absolute after "..".
        fs::current_path(*next, ec);
        if (!ec) target_ = fs::current_path(ec);
    }
    refillDirectories();
}

void SfxStubDialog::makeDirectory() {
    DialogItem* field = item("newdir");
    if (field->value.empty()) return;
    std::error_code ec;
    fs::path wanted(field->value);
    // A relative name is created below the shown directory; errors are ignored, and the list
    // simply does not show the new directory.
    fs::create_directory(wanted.is_absolute() ? wanted : target_ / wanted, ec);
    field->value.clear();
    refillDirectories();
}

bool SfxStubDialog::onSet(DialogItem& changed) {
    // Win32: a single click in the directory list is enough.
    if (changed.key == "dirs" && form_ == Form::Win32 && !changed.value.empty()) enter(changed.value);
    return true;
}

ui::Dialog::Reaction SfxStubDialog::onPress(const DialogItem& pressed) {
    const std::string& key = pressed.key;
    if (key == "dirs") {
        if (const std::string chosen = item("dirs")->value; !chosen.empty()) enter(chosen);
        return Reaction::Stay;
    }
    if (key == "make") {
        makeDirectory();
        return Reaction::Stay;
    }
    // A stopped listing closes the dialog so that runStub can report the stop; an extraction
    // always closes it.
    if (key == "list") return runEngine(false) ? Reaction::Stay : Reaction::Close;
    if (key == "ok") {
        runEngine(true);
        return Reaction::Close;
    }
    if (key == "close") return Reaction::Close;
    if (key == "cancel") {
        if (ui::message(programName_, "Are You Sure You Want To Cancel?", ui::Buttons::YesNo, ui::Icon::Question) !=
            ui::Answer::Yes)
            return Reaction::Stay;
        // Recording Cancelled makes runStub report it once the dialog has closed.
        stop_ = Stop::Cancelled;
        return Reaction::Close;
    }
    return Reaction::Stay;
}

bool SfxStubDialog::runEngine(bool extracting) {
    DialogItem* status = item("status");
    item("output")->entries.clear();
    if (extracting)
        status->label = form_ == Form::Win32 ? "Unzipping" : "Status Unzipping";
    else
        status->label = "Contents Listing";

    ArchiveInput in(archive_);
    if (!in.isOpen()) {
        stop_ = Stop::ProgramFileUnreadable;
        return false;
    }
    // The target is the directory shown, in capitals; when it cannot be entered it is made.
    fs::path target = platform::dos::resolve(upper(platform::dos::toDos(target_)));
    std::error_code ec;
    fs::current_path(target, ec);
    // A directory that cannot be entered is created and entered once more; only a second failure
    // stops the run.
    if (ec) {
        fs::create_directories(target, ec);
        ec.clear();
        fs::current_path(target, ec);
        if (ec) {
            stop_ = Stop::OutputDirectoryUnavailable;
            return false;
        }
    }
    // target_ takes the resolved working directory, which the extractor then uses as its root.
    target_ = fs::current_path(ec);

    Run run(*this);
    if (!extracting) {
        ListEntry handler(form_, run);
        stop_ = walkArchive(in, handler);
        // For a listing, the result says whether the walk ended without a stop condition.
        return !stop_;
    }
    ExtractEntry handler(form_, run, target_);
    stop_ = walkArchive(in, handler);
    if (stop_) return false;
    startInstallerOrShow(handler.resultText());
    return true;
}

void SfxStubDialog::startInstallerOrShow(const std::string& resultText) {
    // Only installer kinds with the box checked look for SETUP.EXE (Win32) or install.exe (OS/2)
    // in the target. When that file exists, the result text is not shown, whether or not the start
    // succeeds.
    if (startsInstaller(kind_) && isOn("run")) {
        const bool win32 = form_ == Form::Win32;
        const fs::path installer =
            platform::dos::resolve(platform::dos::toDos(target_ / (win32 ? "SETUP.EXE" : "install.exe")));
        std::error_code ec;
        if (fs::is_regular_file(installer, ec)) {
            const std::string command = platform::dos::toDos(installer);
            // A failed start is reported only in the OS/2 form.
            if (!platform::startProgram(platform::commandLineWord(command), target_) && !win32)
                ui::message("Error Accessing\\Executing", command, ui::Buttons::Ok, ui::Icon::Warning);
            return;
        }
    }
    ui::message(programName_, resultText);
}

void stopRun(StubKind kind, Stop stop, const std::string& programName, const fs::path& startDirectory) {
    ui::message(programName, stopText(stop, formOf(kind), startsInstaller(kind)));
    // Only the Win32 form returns to the directory the program started in before endProgram(1).
    if (formOf(kind) == Form::Win32) {
        std::error_code ec;
        fs::current_path(startDirectory, ec);
    }
    ui::endProgram(1);
}

int runStub(StubKind kind) {
    std::error_code ec;
    // The start directory is both the first target shown and the directory the Win32 form returns
    // to at the end.
    const fs::path startDirectory = fs::current_path(ec);
    const fs::path programFile = platform::programPath();
    const std::string programName = stubProgramName(kind, programFile);
    SfxStubDialog dialog(kind, stubArchivePath(kind, programFile), programName, startDirectory);
    ui::host().run(dialog);
    // A stop recorded during the dialog is shown and ends the program through stopRun.
    if (dialog.stop()) stopRun(kind, *dialog.stop(), programName, startDirectory);
    if (formOf(kind) == Form::Win32) fs::current_path(startDirectory, ec);
    return ui::finishProgram(0);
}

}  // namespace vorn::unzip
