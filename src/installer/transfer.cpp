/*
 * Carries out the script's component lines one at a time, installing or uninstalling each in the
 * directory its location and destination codes select. transferPass wraps each component in a
 * Line, runs it, and passes the TransferResult to answer. answer prompts the user and decides
 * between retrying the same line and cancelling. Only Done moves on to the next component. A
 * DisketteNeeded result asks for another source, so the retry reads from the newly entered
 * directory.
 */
#include "installer/transfer.h"

#include "installer/dialogs.h"
#include "platform/ascii_case.h"
#include "platform/diskette_drive.h"
#include "platform/dospath.h"
#include "platform/files.h"
#include "platform/lz.h"

namespace vorn::installer {

namespace dos = platform::dos;
using scripts::InstallComponent;
using ui::Answer;
using ui::Buttons;
using ui::Icon;
using ui::message;
using ui::Progress;

namespace {

// Location codes by their capital letter: TOS the Windows directory, DLL the system
// directory, anything else (NUL) under the target path.
bool inWindowsDirectory(const InstallComponent& component) { return component.location.find('T') != std::string::npos; }
bool inSystemDirectory(const InstallComponent& component) { return component.location.find('D') != std::string::npos; }
bool underTarget(const InstallComponent& component) {
    return !inWindowsDirectory(component) && !inSystemDirectory(component);
}

}  // namespace

std::string destinationDirectory(const Installation& installation, const InstallComponent& component) {
    // A location holding both T and D goes to the Windows directory, because that test comes
    // first.
    if (inWindowsDirectory(component)) return installation.windowsDirectory;
    if (inSystemDirectory(component)) return installation.systemDirectory;
    // An unknown destination id, or the text ".", means the target path itself; "BIN" under
    // "C:\APP" gives "C:\APP\BIN".
    const auto* destination = installation.script.destination(component.destination);
    const std::string path = destination ? destination->text : ".";
    if (path == ".") return installation.targetPath;
    return joinDos(installation.targetPath, path);
}

std::string destinationFile(const Installation& installation, const InstallComponent& component,
                            std::string_view name) {
    return joinDos(destinationDirectory(installation, component), name);
}

namespace {

bool exists(const std::string& dosPath) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(dos::resolve(dosPath), ec));
}

bool deleteFile(const std::string& dosPath) {
    std::error_code ec;
    return platform::removeEntry(dos::resolve(dosPath), ec);
}

// Line binds one component to the run and the progress dialog by reference, so it lives only
// within its loop iteration. The destination is fixed at construction from the target name.
class Line {
public:
    Line(Installation& installation, const InstallComponent& component, Progress& progress)
        : installation_(installation),
          component_(component),
          progress_(progress),
          destination_(destinationFile(installation, component, component.targetName)) {}

    const std::string& destination() const { return destination_; }
    // No separator is added, so a source directory typed without a trailing backslash runs
    // straight into the disk name.
    std::string source() const { return installation_.sourceDirectory + component_.diskName; }

    TransferResult install() {
        const char code = instructionLetter();
        // S and D need no source file, so they are decided before the source check; a failed
        // delete still counts as Done.
        if (code == 'S') return TransferResult::Done;
        if (code == 'D') {
            deleteFile(destination_);
            return TransferResult::Done;
        }
        // A missing source asks for a diskette whatever the instruction, and after confirmation
        // the same line is retried.
        if (!exists(source())) return TransferResult::DisketteNeeded;
        switch (code) {
            case 'N': return exists(destination_) ? TransferResult::Done : copy(source(), destination_);
            case 'A': return ask();
            case 'F':
            case 'R':
            case 'Z':
            case 'P':
                // Without enhanced steps these four codes give ComponentsMissing, which answer
                // reports as a file extension error. F rebuilds, R rebuilds then unzips.
                if (!installation_.steps) return TransferResult::ComponentsMissing;
                return code == 'Z' ? unzip(source()) : code == 'P' ? patch() : rebuild(code == 'R');
            default: return copy(source(), destination_);
        }
    }

    TransferResult uninstall() {
        progress_.setStatus("103", "Deleting...");
        progress_.setStatus("104", destination_);
        // Files under the target go without asking. Windows or system directory files go only when
        // present and after a Yes. Each path returns Done, so an uninstall line never retries.
        if (underTarget(component_)) {
            deleteFile(destination_);
        } else if (exists(destination_) &&
                   message(destination_, "Is a System File - May Be Required Elsewhere DELETE ANYWAY ?", Buttons::YesNo,
                           Icon::Information) == Answer::Yes) {
            deleteFile(destination_);
        }
        return TransferResult::Done;
    }

private:
    // The one capital letter of the code: Y, A, N, S, D, Z, P, F, R.
    char instructionLetter() const {
        // Only the first capital counts, so "aZ" is Z, and a code with no capital is treated as Y,
        // a plain copy.
        for (char c : component_.instruction)
            if (c >= 'A' && c <= 'Z') return c;
        return 'Y';
    }

    void showStep(std::string_view status, const std::string& from, std::string_view to, const std::string& into) {
        progress_.setStatus("103", status);
        progress_.setStatus("104", from);
        progress_.setStatus("401", to);
        progress_.setStatus("402", into);
    }

    TransferResult copy(const std::string& from, const std::string& to) {
        showStep("Transferring...", from, "To...", to);
        platform::lz::CopyReport report;
        const auto result =
            static_cast<TransferResult>(platform::lz::expandingCopy(dos::resolve(from), dos::resolve(to), &report));
        // A copy or expansion cut short (a full disk, a failed write) is the file's failure.
        return result == TransferResult::Done && !report.complete ? TransferResult::CannotCreate : result;
    }

    TransferResult ask() {
        const fs::path target = dos::resolve(destination_);
        std::error_code ec;
        if (!fs::exists(target, ec)) return copy(source(), destination_);
        const auto old = platform::fileTimes(target);
        const auto fresh = platform::fileTimes(dos::resolve(source()));
        // When either time stamp cannot be read, the existing file is kept and the line counts as
        // Done.
        if (!old || !fresh) return TransferResult::Done;
        const char* text = fresh->lastWrite == old->lastWrite
                               ? "EXISTS! Files Have The Same Time Date Stamp\nOverwrite The Above File?"
                           : fresh->lastWrite < old->lastWrite
                               ? "EXISTS! Installation File Is Older\nOverwrite The Above File?"
                               : "EXISTS! Installation File Is Newer\nOverwrite The Above File?";
        if (message(destination_, text, Buttons::YesNo, Icon::Information) == Answer::No) return TransferResult::Done;
        return copy(source(), destination_);
    }

    TransferResult unzip(const std::string& archive) {
        // The archive extracts into the component's destination directory, not into a file of the
        // target name.
        const std::string directory = destinationDirectory(installation_, component_);
        showStep("Unzipping...", archive, "To...", directory);
        return installation_.steps->unzip(dos::resolve(archive), dos::resolve(directory));
    }

    TransferResult patch() {
        showStep("Applying Patch...", source(), "To...", destination_);
        // A missing file to patch is reported as CannotCreate, which offers Retry.
        if (!exists(destination_)) return TransferResult::CannotCreate;
        return installation_.steps->patch(dos::resolve(destination_), dos::resolve(source()));
    }

    // Fin: the component is copied under its disk name, then the target rebuilt from the
    // components; Rbz then unzips the rebuilt archive and deletes it.
    TransferResult rebuild(bool thenUnzip) {
        // Each part is copied under its own disk name beside the target, so parts from earlier
        // lines collect together for the rebuild.
        const TransferResult copied = copy(source(), destinationFile(installation_, component_, component_.diskName));
        if (copied != TransferResult::Done) return copied;
        showStep("Rebuilding...", destination_, "", "");
        const TransferResult rebuilt = installation_.steps->rebuild(dos::resolve(destination_));
        if (!thenUnzip || rebuilt != TransferResult::Done) return rebuilt;
        const TransferResult unzipped = unzip(destination_);
        // The rebuilt archive is deleted even when unzipping failed. That failure is still
        // returned, so a retry starts again from the copy.
        deleteFile(destination_);
        return unzipped;
    }

    Installation& installation_;
    const InstallComponent& component_;
    Progress& progress_;
    std::string destination_;
};

enum class State { GoOn, Cancel };

// The diskette the user confirms in the prompt: an image file named there goes into drive A
// and is read from there; a source directory on drive A shows the asked label's folder, or
// the files of its image.
void insertConfirmedDiskette(Installation& installation, const std::string& label) {
    // typed is kept so an error names what the user entered even after sourceDirectory is
    // replaced.
    const std::string typed = installation.sourceDirectory;
    const fs::path named = dos::resolve(typed);
    std::error_code ec;
    std::string problem;
    // A file is taken as a diskette image; once inserted, files are read from the root of drive A.
    if (fs::is_regular_file(named, ec)) {
        problem = dos::insertDisketteImage('A', named);
        if (problem.empty()) installation.sourceDirectory = "A:\\";
    } else if (typed.size() >= 2 && platform::upperAscii(typed[0]) == 'A' && typed[1] == ':') {
        problem = dos::insertDiskette('A', label, dos::DisketteUse::Read);
    }
    if (!problem.empty()) message(typed, problem, Buttons::Ok, Icon::Error);
}

// Answers a step's result as the result table says.
State answer(TransferResult result, Installation& installation, const InstallComponent& component, const Line& line) {
    const std::string& title = installation.title();
    switch (result) {
        case TransferResult::DisketteNeeded: {
            const auto* diskette = installation.script.diskette(component.disk);
            // The prompt starts from the current source directory. An unknown disk id shows the
            // dialog's default label.
            DisketteDialog dialog(title, diskette ? diskette->text : "", installation.sourceDirectory);
            ui::host().beep();
            ui::host().run(dialog);
            if (!dialog.confirmed()) return State::Cancel;
            installation.sourceDirectory = dialog.sourceDirectory();
            // A problem inserting the diskette is only shown; GoOn still follows, so the line is
            // retried and may ask again.
            insertConfirmedDiskette(installation, diskette ? diskette->text : "");
            return State::GoOn;
        }
        case TransferResult::NoMemory:
            return message(title, " Not Enough Memory For File Transfer", Buttons::RetryCancel, Icon::Information) ==
                           Answer::Retry
                       ? State::GoOn
                       : State::Cancel;
        case TransferResult::CannotCreate:
            return message(line.destination(), "Cannot Create Destination File!", Buttons::RetryCancel,
                           Icon::Information) == Answer::Retry
                       ? State::GoOn
                       : State::Cancel;
        // With steps present this is a rebuild failure. Without them it is a refused enhanced
        // line, named by its source.
        case TransferResult::ComponentsMissing:
            if (installation.steps)
                message(line.destination(), "Components Missing! Contact Technical Support", Buttons::Ok, Icon::Error);
            else
                message(line.source(), "Error In File Extension\nContact Technical Support", Buttons::Ok, Icon::Error);
            return State::Cancel;
        case TransferResult::BadExtension:
            message(line.destination(), "Error In File extension! Contact Technical Support", Buttons::Ok, Icon::Error);
            return State::Cancel;
        // Done and unlisted results go on; transferPass still leaves the retry loop only on Done.
        default: return State::GoOn;
    }
}

void showCounters(Progress& progress, std::size_t total, std::size_t current) {
    progress.setStatus("405", std::to_string(total));
    progress.setStatus("407", std::to_string(current));
    // Remaining is total minus current, so it shows 0 on the last component.
    progress.setStatus("409", std::to_string(total - current));
}

}  // namespace

int transferPass(Installation& installation, Progress& progress) {
    const auto& components = installation.script.components;
    progress.setStatus("405", std::to_string(components.size()));
    progress.setStatus("407", "0");
    progress.setStatus("409", "0");
    std::size_t current = 0;
    for (const auto& component : components) {
        showCounters(progress, components.size(), ++current);
        if (installation.uninstalling()) progress.setStatus("103", "");
        Line line(installation, component, progress);
        for (;;) {
            // A confirmed cancel in the progress dialog ends the pass with 0 before the line runs.
            if (progress.pump()) return 0;
            const TransferResult result = installation.installing() ? line.install() : line.uninstall();
            // A Cancel from answer still needs a Yes to end the pass; on No the same line runs
            // again.
            if (answer(result, installation, component, line) == State::Cancel &&
                message(installation.title(), "Are You Sure You Want To Cancel?", Buttons::YesNo, Icon::Question) ==
                    Answer::Yes)
                return 0;
            // Only Done advances. Any other result, answered with GoOn or a declined cancel,
            // repeats the line.
            if (result == TransferResult::Done) break;
        }
    }
    // 1 means every component reached Done.
    return 1;
}

}  // namespace vorn::installer
