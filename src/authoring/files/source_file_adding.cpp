/*
 * Adds source-file records, from one chosen file or from each plain file of a directory. Both
 * paths resolve the path, store the directory in DOS form without its trailing backslash, and
 * refuse it when it is longer than the FPATH field. Each file then goes to addFound, which builds
 * the record in the source file's buffer and adds it. A directory is added inside one transaction,
 * with a count of what was added. The outer functions open a progress window, ask for the file or
 * directory, and show the status messages.
 */
#include "authoring/files/source_file_adding.h"

#include "authoring/files/file_defaults.h"
#include "authoring/files/source_file_import.h"
#include "platform/dospath.h"
#include "store/messages.h"
#include "store/opening.h"
#include "store/project_layouts.h"
#include "store/transaction.h"

#include <algorithm>
#include <optional>
#include <system_error>

namespace vorn::authoring {

namespace dos = platform::dos;
namespace msf = store::msf;
using store::Error;

namespace {

// A directory whose DOS form does not fit MSF:FPATH would be stored cut short, naming
// another directory: such files are refused.
constexpr std::string_view kPathTooLong =
    "The Directory Path Is Too Long For The Project - Map A Drive To The Directory";

// The DOS form of a directory as MSF:FPATH holds it: without the trailing backslash.
std::optional<std::string> storedDirectory(const fs::path& hostDirectory) {
    // Every trailing backslash is removed, not just the last one.
    std::string directory = dos::toDos(hostDirectory);
    while (!directory.empty() && directory.back() == '\\') directory.pop_back();
    const int width = store::multsetfLayout().fields[msf::FPATH].width;
    // A directory exactly as long as the field still fits.
    if (static_cast<int>(directory.size()) > width) return std::nullopt;
    return directory;
}

std::optional<std::int64_t> sizeOf(const fs::path& file) {
    std::error_code error;
    // The error_code forms report a missing file or a non-regular one as nullopt instead of
    // throwing.
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    const auto size = fs::file_size(file, error);
    if (error) return std::nullopt;
    return static_cast<std::int64_t>(size);
}

// Builds the record of a found file in the buffer with the defaults FastFile chooses and
// adds it unless it is a duplicate or empty.
AddOutcome addFound(Workspace& workspace, const FoundFile& found) {
    store::KeyedFile& file = workspace.sourceFiles();
    store::Record& record = file.record();
    startSourceRecord(record, found);
    // FastFile takes the extension table; otherwise every file gets the plain defaults.
    if (workspace.fastFile)
        applyExtensionDefaults(record, workspace.project());
    else
        applyPlainDefaults(record);
    // The duplicate check runs first, so an empty file already in the project counts as Duplicate,
    // not Empty.
    Error error = file.duplicateCheck();
    // An empty file is never added and gets no message here.
    if (error == Error::None && found.size == 0) return AddOutcome::Empty;
    if (error == Error::None) error = file.add();
    // DuplicateKey from either the check or the add is reported as Duplicate, without a message.
    if (error == Error::DuplicateKey) return AddOutcome::Duplicate;
    if (error != Error::None) {
        ui::host().message(store::messages::recordInsertError(store::describe(error)));
        return AddOutcome::Failed;
    }
    return AddOutcome::Added;
}

// The long name of a short path, or the short name when there is none.
std::string longNameOf(const std::string& directory, const std::string& shortName) {
    std::string longName;
    // Only a result of 1 counts as a long name found.
    return dos::GETLONGFILENAME(directory + "\\" + shortName, longName) == 1 ? longName : shortName;
}

}  // namespace

AddOutcome addSourceFile(Workspace& workspace, std::string_view path) {
    // The source file stays in use until the record is added.
    store::FileUse use(workspace.sourceFiles());
    const fs::path host = dos::resolve(path);
    const auto size = sizeOf(host);
    if (!size) return AddOutcome::Missing;
    const fs::path hostDirectory = host.parent_path();
    const auto entries = dos::listDirectory(hostDirectory);
    // The listing gives the file's short name. A file missing from it counts as Missing even
    // though its size could be read.
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const dos::DirEntry& each) { return each.name == host.filename(); });
    if (entry == entries.end()) return AddOutcome::Missing;
    const auto directory = storedDirectory(hostDirectory);
    if (!directory) {
        ui::message(kAddFileStatus, kPathTooLong);
        return AddOutcome::Failed;
    }
    // The long name is looked up by the DOS directory and the short name.
    return addFound(workspace, {entry->shortName, *directory, *size, longNameOf(*directory, entry->shortName)});
}

ImportResult addSourceDirectory(Workspace& workspace, std::string_view directoryText, ui::Progress* progress) {
    ImportResult result;
    store::FileUse use(workspace.sourceFiles());
    const fs::path hostDirectory = dos::resolve(directoryText);
    const auto directory = storedDirectory(hostDirectory);
    if (!directory) {
        ui::message(kAddDirectoryStatus, kPathTooLong);
        result.failed = true;
        return result;
    }
    // One transaction for the whole directory keeps the store's commits out of the way; a
    // file that cannot frame one adds each record on its own.
    store::Transaction transaction;
    // Only the source file takes part in the transaction.
    transaction.begin({&workspace.sourceFiles()});
    const auto entries = dos::listDirectory(hostDirectory);
    // The listing is walked from its last entry to its first.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->isDirectory) continue;
        const auto size = sizeOf(hostDirectory / entry->name);
        if (!size) continue;  // gone since the listing, or not a plain file
        // The listing already holds the long name of each short name.
        switch (addFound(workspace, {entry->shortName, *directory, *size, entry->name})) {
            case AddOutcome::Added:
                ++result.added;
                if (progress) progress->setStatus("count", std::to_string(result.added));
                break;
            // Duplicates are noted and skipped; the import goes on.
            case AddOutcome::Duplicate: result.duplicateMet = true; break;
            case AddOutcome::Failed: result.failed = true; break;
            default: break;
        }
        // The first failed add ends the loop, and so does a pump that returns true.
        if (result.failed || (progress && progress->pump())) break;
    }
    // Records added before a failure or a stop are still committed. A failed commit counts nothing
    // as added.
    if (transaction.active()) {
        const Error error = transaction.commit();
        if (error != Error::None) {
            ui::host().message(store::messages::recordInsertError(store::describe(error)));
            result.added = 0;
            result.failed = true;
        }
    }
    return result;
}

bool chooseAndAddFile(Workspace& workspace) {
    ui::FileRequest request;
    request.title = "Select File To Add";
    request.filter = "Files|*.*";
    request.initialDir = workspace.lastAddDirectory;
    const auto chosen = ui::host().chooseFile(request);
    std::optional<fs::path> host;
    // Resolved only when a file was chosen.
    if (chosen) host = dos::resolve(*chosen);
    // Runs after the dialog whether or not a file was chosen.
    workspace.makeHomeCurrent();
    if (!host) return false;
    // The next dialog starts in this directory, even if the add then fails.
    workspace.lastAddDirectory = dos::toDos(host->parent_path());
    return addFileShowingProgress(workspace, host->string()) == AddOutcome::Added;
}

AddOutcome addFileShowingProgress(Workspace& workspace, std::string_view path) {
    ui::ProgressRequest window;
    window.id = window.title = "Adding File";
    window.items = {ui::labelItem("text", "Getting File Statistics")};
    auto progress = ui::host().progress(std::move(window));
    const AddOutcome outcome = addSourceFile(workspace, path);
    // The progress window closes before any message is shown.
    progress.reset();
    // Only a duplicate gets a message here. Missing and Empty return silently, and Failed has
    // already shown its own message.
    if (outcome == AddOutcome::Duplicate) ui::message(kAddFileStatus, kDuplicateFileNotAdded);
    return outcome;
}

bool importDirectory(Workspace& workspace, std::string_view directory) {
    ui::ProgressRequest window;
    window.id = window.title = "Adding Directory";
    window.items = {ui::labelItem("prompt", "Files Processed:"), ui::labelItem("count", "0")};
    auto progress = ui::host().progress(std::move(window));
    const ImportResult result = addSourceDirectory(workspace, directory, progress.get());
    progress.reset();
    // A failure has already shown its message, so no status follows.
    if (result.failed) return false;
    // With nothing added, "no new files" is shown even when duplicates were met.
    if (result.added == 0)
        ui::message(kAddDirectoryStatus, kNoNewFiles);
    else if (result.duplicateMet)
        ui::message(kAddDirectoryStatus, kNonDuplicatesAdded);
    return true;
}

bool chooseAndImportDirectory(Workspace& workspace) {
    ImportDirectoryForm form;
    ui::host().run(form);
    workspace.makeHomeCurrent();
    // The directory is imported only when the form was accepted.
    return form.accepted() && importDirectory(workspace, form.directory());
}

}  // namespace vorn::authoring
