/*
 * Builds installation diskettes from the DISKBLDR.ISC script. runDiskBuilder reads the script and
 * the image setting, asks for confirmation, qualifies the target, makes it the current directory
 * and opens the progress dialog. transferAll then walks the component lines: at each change of
 * diskette label it saves the previous image, asks for the disk and starts a new image, and for
 * each line it copies or compresses the file with retries on creation failures. compressCommand
 * and expandCommand expose the same coder to the command line.
 */
#include "diskbuilder/platter.h"

#include <cctype>
#include <ostream>
#include <system_error>

#include "diskbuilder/szdd_coder.h"
#include "platform/diskette_drive.h"
#include "platform/dospath.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/lz.h"

namespace vorn::diskbuilder {

namespace dos = platform::dos;
using ui::Answer;
using ui::Buttons;
using ui::DialogItem;
using ui::Icon;

namespace {

constexpr std::string_view kScriptNotFound =
    "The DISKBLDR.ISC file cannot be found.\nPlease run VORN32 to generate it.";
constexpr std::string_view kExplanation =
    "Disk Builder will transfer the Installation source files to the Drive  listed below . It is "
    "important that you have checked each individual diskette's size requirement with the VORN32 "
    "check diskettes option. ";
constexpr std::string_view kOtherDrive =
    "If you want to transfer the install source files to a different drive, run the Generate Scrips "
    "Option in VORN32 again.  If you are ready choose OK else choose Cancel to go back to VORN32.";
constexpr std::string_view kInsertDisk =
    "If There Is No Target Disk Activity\nInsert The Above Master Distribution Disk";
constexpr std::string_view kConflict = "Cannot Open File - Possible Conflict in DISKBLDR.ISC!";
constexpr std::string_view kCannotCreate = "Cannot create destination file.\nTry again or cancel Disk Builder.";
constexpr std::string_view kDiskFull =
    "Disk Full,Not Enough Free Disk Space, Or Error in DISKBLDR.ISC.\nRun Check Diskettes Option\n"
    "Build Scripts\nThen Make Diskettes.";
constexpr std::string_view kErrorsCaption = "Errors Encountered";
constexpr std::string_view kErrors =
    "Disk Builder has not completed \ntransferring the source files. \nCancelling Operation!";
constexpr std::string_view kSuccessCaption = "No Errors Encountered";
constexpr std::string_view kSuccess = "Disk Builder has transferred the files successfully.";
constexpr std::string_view kAbortCaption = "User Abort";
constexpr std::string_view kAbortQuestion =
    "Disk Builder has not completed \ntransferring the source files. \nCancell the Operation?";

// Items of the progress dialog.
constexpr std::string_view kStatusLine = "103";
// These keys must match the label keys progressDialog creates, or setStatus would address no item.
constexpr std::string_view kSourceLine = "104";
constexpr std::string_view kDestinationLine = "11";
constexpr std::string_view kTotal = "5";
constexpr std::string_view kCurrent = "7";
constexpr std::string_view kRemaining = "9";

DialogItem label(std::string key, std::string text) {
    DialogItem item;
    item.kind = DialogItem::Kind::Label;
    item.key = std::move(key);
    item.label = std::move(text);
    return item;
}

DialogItem button(std::string key, std::string text, bool isDefault, bool isCancel) {
    DialogItem item;
    item.kind = DialogItem::Kind::Button;
    item.key = std::move(key);
    item.label = std::move(text);
    item.isDefault = isDefault;
    item.isCancel = isCancel;
    return item;
}

// A status error counts as not executable.
bool ownerMayExecute(const fs::path& path) {
    std::error_code ec;
    auto perms = fs::status(path, ec).permissions();
    return !ec && (perms & fs::perms::owner_exec) != fs::perms::none;
}

// Copies over an existing destination file, never through a link placed there.
bool copyReplacing(const fs::path& source, const fs::path& destination) {
    std::error_code ec;
    // The execute bit follows the source: markExecutableIfDue is told whether the source's owner
    // may execute it.
    if (!platform::copyFileContents(source, destination, ec)) return false;
    platform::markExecutableIfDue(destination, ownerMayExecute(source));
    return true;
}

void carryTimes(const std::optional<platform::FileTimes>& times, const fs::path& destination) {
    if (times) platform::setFileTimes(destination, *times);
}

}  // namespace

std::vector<DialogItem> ConfirmDialog::items() const {
    // press() accepts only the keys "1" and "2" given to these buttons.
    return {label("explanation", std::string(kExplanation)),
            label("other drive", std::string(kOtherDrive)),
            label("Transfer to", "Transfer to:"),
            label("101", target_),
            button("1", "&OK", true, false),
            button("2", "&Cancel", false, true)};
}

ui::Dialog::Reaction ConfirmDialog::press(std::string_view key) {
    if (key != "1" && key != "2") return Reaction::Stay;
    pressed_ = std::string(key);
    return Reaction::Close;
}

ui::ProgressRequest progressDialog() {
    ui::ProgressRequest request;
    request.id = "3";
    request.title = std::string(kWindowText);
    request.cancelLabel = "&Cancel";
    request.items = {label("103", ""),
                     label("104", ""),
                     label("10", "To"),
                     label("11", ""),
                     label("Total", "Total"),
                     label("5", ""),
                     label("Current", "Current"),
                     label("7", ""),
                     label("Remaining", "Remaining"),
                     label("9", "")};
    // Cancel only asks. Yes disables the cancel button, and transferAll reads that through
    // cancelDisabled as its stop signal; No lets the transfer go on.
    request.onCancel = [](ui::Progress& progress) {
        if (ui::message(kAbortCaption, kAbortQuestion, Buttons::YesNo, Icon::Question) == Answer::Yes)
            progress.disableCancel();
    };
    return request;
}

std::string qualifyTransferTarget(std::string_view target) {
    std::string qualified;
    // "a:" gives "A:\", "a:disk" gives "A:\disk\", and "b:/x" keeps its slash and gives "B:/x\".
    if (target.size() >= 2 && std::isalpha(static_cast<unsigned char>(target[0])) && target[1] == ':') {
        // A drive's current directory is its root: nothing here changes it.
        std::string_view rest = target.substr(2);
        qualified = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(target[0])))) + ":";
        if (rest.empty() || (rest.front() != '\\' && rest.front() != '/')) qualified += '\\';
        qualified += rest;
    } else {
        std::error_code ec;
        // Any other target is resolved and written in DOS form; an empty target means the current
        // directory.
        qualified = dos::toDos(target.empty() ? fs::current_path(ec) : dos::resolve(target));
    }
    if (qualified.back() != '\\' && qualified.back() != '/') qualified += '\\';
    return qualified;
}

DiskFileResult transferFile(const scripts::DiskComponent& component, const fs::path& source,
                            const fs::path& destination, ui::Progress& progress) {
    std::error_code ec;
    if (!fs::exists(source, ec)) return DiskFileResult::SourceUnusable;
    if (component.instruction == "Copy") {
        progress.setStatus(kStatusLine, "Copying ...");
        if (!copyReplacing(source, destination)) return DiskFileResult::WriteFailed;
        carryTimes(platform::fileTimes(source), destination);
        return DiskFileResult::Done;
    }
    // Instructions are compared exactly and case-sensitively, so "copy" is refused as an unusable
    // source.
    if (component.instruction != "Compress") return DiskFileResult::SourceUnusable;
    // The times are read before compressing, while the source is untouched, and set on the result
    // only after it is checked.
    auto times = platform::fileTimes(source);
    progress.setStatus(kStatusLine, "Compressing ...");
    DiskFileResult result;
    // A file already in compressed form is copied as it is instead of being compressed again.
    if (isCompressed(source)) {
        result = copyReplacing(source, destination) ? DiskFileResult::Done : DiskFileResult::WriteFailed;
    } else {
        result = compressFile(source, destination);
        if (result == DiskFileResult::Done) platform::markExecutableIfDue(destination);
    }
    if (result != DiskFileResult::Done) return result;
    auto size = fs::file_size(destination, ec);
    // A destination of zero bytes is taken as a full diskette.
    if (ec || size == 0) return DiskFileResult::WriteFailed;
    carryTimes(times, destination);
    return DiskFileResult::Done;
}

namespace {

// Writes the image of the diskette just finished; a failure is answered as for a file that
// cannot be created.
bool saveImage(DisketteImages& images) {
    // Repeats the save while the user chooses Retry; any other answer gives false.
    while (!images.save())
        if (ui::message(images.path().string(), kCannotCreate, Buttons::RetryCancel, Icon::Information) !=
            Answer::Retry)
            return false;
    return true;
}

TransferEnd stopWithErrors() {
    ui::message(kErrorsCaption, kErrors, Buttons::Ok, Icon::Error);
    return TransferEnd::StoppedWithErrors;
}

// One component line onto its diskette and, when images are written, onto its image: a file
// the image has no room for is taken off the diskette again.
DiskFileResult transferToDiskette(const scripts::DiskComponent& component, const std::string& destination,
                                  DisketteImages& images, ui::Progress& progress) {
    // Paths on a diskette drive are resolved at each attempt: the diskette may change.
    const fs::path file = dos::resolve(destination);
    // After the diskette copy succeeds, the same file is added to the image. If the image refuses
    // it, the file is removed from the diskette, so a retry or stop leaves diskette and image
    // alike, and the image's result is returned.
    const DiskFileResult result = transferFile(component, dos::resolve(component.source), file, progress);
    if (result != DiskFileResult::Done || !images.enabled()) return result;
    const DiskFileResult imaged = images.add(file, component.diskName);
    std::error_code ec;
    if (imaged != DiskFileResult::Done) platform::removeEntry(file, ec);
    return imaged;
}

}  // namespace

TransferEnd transferAll(const scripts::DiskBuilderScript& script, const std::string& qualifiedTarget,
                        ui::Progress& progress, DisketteImages& images) {
    const std::size_t total = script.components.size();
    progress.setStatus(kStatusLine, "Transferring ...");
    progress.setStatus(kTotal, std::to_string(total));
    progress.setStatus(kCurrent, "0");
    progress.setStatus(kRemaining, "0");
    // The drive is the target's drive letter, or 'A' when the target has none.
    const char drive = qualifiedTarget.size() >= 2 && qualifiedTarget[1] == ':' ? qualifiedTarget[0] : 'A';

    std::string lastLabel;
    std::size_t current = 0;
    for (const auto& component : script.components) {
        // A component whose diskette number is unknown gets an empty label. Because lastLabel
        // starts empty, such lines at the start get no insert prompt and no image.
        const scripts::NumberedEntry* disk = script.diskette(component.disk);
        const std::string diskLabel = disk ? disk->text : std::string();
        ++current;
        const std::string destination = qualifiedTarget + component.diskName;
        progress.setStatus(kSourceLine, component.source);
        progress.setStatus(kCurrent, std::to_string(current));
        progress.setStatus(kRemaining, std::to_string(total - current));
        progress.setStatus(kDestinationLine, destination);
        // Checked before each line. The image is saved on the way out, but a failed save does not
        // change the Cancelled result.
        if (progress.cancelDisabled()) {
            saveImage(images);
            return TransferEnd::Cancelled;
        }
        // The first save finds no volume and succeeds, so the prompt always appears for the first
        // labelled diskette.
        if (diskLabel != lastLabel) {
            if (!saveImage(images)) return stopWithErrors();
            ui::message(diskLabel, kInsertDisk, Buttons::Ok);
            lastLabel = diskLabel;
            dos::insertDiskette(drive, diskLabel, dos::DisketteUse::Write);
            images.insert(diskLabel);
        }
        for (;;) {
            // pump() answering true ends the transfer as cancelled between attempts.
            if (progress.pump()) {
                saveImage(images);
                return TransferEnd::Cancelled;
            }
            const DiskFileResult result = transferToDiskette(component, destination, images, progress);
            if (result == DiskFileResult::Done) break;
            // Only CannotCreate can be retried. An unusable source and a full diskette are
            // reported, the image is saved and the transfer stops with errors.
            if (result == DiskFileResult::CannotCreate &&
                ui::message(destination, kCannotCreate, Buttons::RetryCancel, Icon::Information) == Answer::Retry)
                continue;
            if (result == DiskFileResult::SourceUnusable)
                ui::message(component.source, kConflict, Buttons::Ok, Icon::Error);
            if (result == DiskFileResult::WriteFailed) ui::message(destination, kDiskFull, Buttons::Ok, Icon::Error);
            saveImage(images);
            return stopWithErrors();
        }
    }
    // The last diskette's image is saved before success is reported; a failed save turns the run
    // into an error.
    if (!saveImage(images)) return stopWithErrors();
    ui::message(kSuccessCaption, kSuccess, Buttons::Ok, Icon::Information);
    return TransferEnd::Completed;
}

// Exit code 1 means the script or the image setting could not be used, or the transfer stopped
// with errors. Declining, cancelling and completing all give 0.
int runDiskBuilder(const fs::path& programDirectory) {
    scripts::ScriptError error;
    auto script = scripts::readDiskBuilderScript(programDirectory / kScriptName, error);
    if (!script) {
        if (error.kind == scripts::ScriptError::Kind::CannotOpen)
            ui::message(kCaption, kScriptNotFound, Buttons::Ok, Icon::Information);
        else
            ui::message(
                kCaption,
                "DISKBLDR.ISC cannot be used:\n" + error.message() + "\nPlease run VORN32 to generate it again.",
                Buttons::Ok, Icon::Information);
        return 1;
    }
    const ImageSetting images = disketteImageSetting();
    if (!images.problem.empty()) {
        ui::message(kCaption, images.problem, Buttons::Ok, Icon::Information);
        return 1;
    }
    ConfirmDialog confirm(script->transfer);
    ui::host().run(confirm);
    if (!confirm.confirmed()) return 0;
    const std::string qualified = qualifyTransferTarget(script->transfer);
    std::error_code ec;
    // The target becomes the current directory; failure is ignored, since every destination is
    // already fully qualified.
    fs::current_path(dos::resolve(qualified), ec);
    auto progress = ui::host().progress(progressDialog());
    DisketteImages writer(images.kilobytes);
    return transferAll(*script, qualified, *progress, writer) == TransferEnd::StoppedWithErrors ? 1 : 0;
}

int compressCommand(std::string_view source, std::string_view destination, std::ostream& errors) {
    switch (compressFile(dos::resolve(source), dos::resolve(destination))) {
        case DiskFileResult::Done: return 0;
        case DiskFileResult::SourceUnusable: errors << "platter32: cannot open " << source << "\n"; break;
        case DiskFileResult::CannotCreate: errors << "platter32: cannot create " << destination << "\n"; break;
        default: errors << "platter32: writing " << destination << " failed\n"; break;
    }
    return 1;
}

int expandCommand(std::string_view source, std::string_view destination, std::ostream& errors) {
    platform::lz::CopyReport report;
    // Answers 1 and 3 are reported as open and create failures. Any other answer still depends on
    // the report, whose complete flag decides success and whose problem text is printed otherwise.
    switch (platform::lz::expandingCopy(dos::resolve(source), dos::resolve(destination), &report)) {
        case 1: errors << "platter32: cannot open " << source << "\n"; return 1;
        case 3: errors << "platter32: cannot create " << destination << "\n"; return 1;
        default: break;
    }
    if (report.complete) return 0;
    errors << "platter32: " << source << ": " << report.problem << "\n";
    return 1;
}

}  // namespace vorn::diskbuilder
