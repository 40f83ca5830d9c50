/*
 * Sets a run up before its transfer. It finds and reads the script, opens the shared progress
 * dialog, and repeats the target dialog until a target passes its directory and space checks,
 * creating the destination tree when installing. It then picks the Windows and system directories.
 * chooseTarget needs the script already loaded, because it shows the script's default path and
 * required space and creates the script's destinations. Each failure path shows a message before
 * returning false.
 */
#include "installer/startup.h"

#include <cstdio>
#include <system_error>

#include "installer/dialogs.h"
#include "platform/dospath.h"
#include "ui/form_model.h"

namespace vorn::installer {

namespace dos = platform::dos;
using ui::Answer;
using ui::Buttons;
using ui::Icon;
using ui::message;

bool loadInstallerScript(Installation& installation) {
    const std::string caption(setupCaption(installation.edition));
    // Names are tried in kScriptNames order and only the first regular file is read; an invalid
    // earlier script stops the search.
    for (std::string_view name : kScriptNames) {
        const fs::path file = dos::resolve(joinDos(installation.sourceDirectory, name));
        if (!fs::is_regular_file(file)) continue;
        scripts::ScriptError error;
        auto script = scripts::readInstallerScript(file, error);
        if (!script) {
            message(caption, std::string(name) + " Is Not A Valid Installation Script - " + error.message(),
                    Buttons::Ok, Icon::Error);
            return false;
        }
        installation.script = std::move(*script);
        return true;
    }
    // Reached only when none of the names is a regular file in the source directory.
    message(caption, "Cannot Find INSTW95.ISC - Please Check Your Distribution Media!");
    return false;
}

std::unique_ptr<ui::Progress> openProgressDialog(const std::string& title) {
    using ui::labelItem;
    ui::ProgressRequest request;
    request.id = "400";
    request.title = title;
    request.cancelLabel = "&Cancel";
    request.items = {labelItem("103", ""),        labelItem("104", ""),      labelItem("401", ""),
                     labelItem("402", ""),        labelItem("404", "Total"), labelItem("405", ""),
                     labelItem("406", "Current"), labelItem("407", ""),      labelItem("408", "Remaining"),
                     labelItem("409", "")};
    // The title is captured by value so the handler stays valid after this function returns.
    request.onCancel = [title](ui::Progress& progress) {
        if (message(title, "Are You Sure You Want To Cancel?", Buttons::YesNo, Icon::Question) == Answer::Yes)
            progress.disableCancel();
    };
    return ui::host().progress(std::move(request));
}

namespace {

bool isAccessError(const std::error_code& ec) {
    return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
           ec == std::errc::read_only_file_system;
}

// One level: created now, or already a directory.
bool createOneDirectory(std::string_view dosPath, std::error_code& ec) {
    const fs::path host = dos::resolve(dosPath);
    ec.clear();
    // create_directory gives false without an error when the path already exists, so is_directory
    // separates an existing directory from an existing file, which is then reported as
    // file_exists.
    if (fs::create_directory(host, ec)) return true;
    if (!ec && fs::is_directory(host)) return true;
    if (!ec) ec = std::make_error_code(std::errc::file_exists);
    return false;
}

bool isDirectory(std::string_view dosPath) {
    std::error_code ec;
    return fs::is_directory(dos::resolve(dosPath), ec);
}

// Ensures one directory exists, telling the user when it cannot be created.
bool ensureDirectory(std::string_view dosPath) {
    if (isDirectory(dosPath) || createDirectoryWithParents(dosPath)) return true;
    message(dosPath, "Cannot Create Directory!", Buttons::Ok, Icon::Information);
    return false;
}

}  // namespace

bool createDirectoryWithParents(std::string_view dosPath) {
    std::error_code ec;
    if (createOneDirectory(dosPath, ec)) return true;
    // An access error would repeat at every parent level, so the recursion stops at once.
    if (isAccessError(ec)) return false;
    const auto cut = dosPath.find_last_of('\\');
    // For "C:\A\B" the cut is the backslash before B: "C:\A" is created first, then B is tried
    // again. No backslash, or only a leading one, leaves no parent to create.
    if (cut == std::string_view::npos || cut == 0) return false;
    if (!createDirectoryWithParents(dosPath.substr(0, cut))) return false;
    return createOneDirectory(dosPath, ec);
}

bool createDestinationDirectories(const Installation& installation, ui::Progress& progress) {
    progress.setStatus("103", "Creating destination directory tree...");
    progress.setStatus("104", installation.targetPath);
    if (!ensureDirectory(installation.targetPath)) return false;
    for (const auto& destination : installation.script.destinations) {
        // A confirmed cancel between directories ends creation with false.
        if (progress.pump()) return false;
        const std::string path = joinDos(installation.targetPath, destination.text);
        progress.setStatus("103", "Creating destination directory...");
        progress.setStatus("104", path);
        if (!ensureDirectory(path)) return false;
    }
    return true;
}

bool chooseTarget(Installation& installation, ui::Progress& progress) {
    const std::uint16_t required = installation.script.diskSpace;
    for (;;) {
        // Uninstall mode is preset only by a command-line path, so the dialog starts from that
        // earlier target; otherwise from the script's default.
        const std::string shown =
            installation.uninstalling() ? installation.commandLinePath : installation.script.defPath;
        TargetDialog dialog(installation.title(), shown, required);
        ui::host().run(dialog);
        if (dialog.choice() == TargetDialog::Choice::Cancel) return false;
        installation.mode = dialog.choice() == TargetDialog::Choice::Install ? "Inst" : "Unst";
        installation.targetPath = dialog.targetPath();

        std::uint64_t freeKb = 0;
        if (installation.installing()) {
            // The target is created before its free space is asked for, so freeSpaceKb gets an
            // existing path.
            if (!isDirectory(installation.targetPath) && !createDirectoryWithParents(installation.targetPath)) {
                message(installation.targetPath, "Error - Cannot Create Directory", Buttons::Ok, Icon::Error);
                return false;
            }
            // An unknown free space counts as 0 KB and fails the check unless the script requires
            // 0.
            freeKb = dos::freeSpaceKb(installation.targetPath).value_or(0);
        } else {
            if (!isDirectory(installation.targetPath)) {
                message(installation.title(),
                        "Not Installed At The Location Given - Restart and Enter Another Location!", Buttons::Ok,
                        Icon::Information);
                return false;
            }
            // Uninstalling needs no space, so freeKb is set above required to pass the check.
            freeKb = required + 200u;
        }
        if (freeKb < required) {
            char text[160];
            std::snprintf(
                text, sizeof text,
                "Requires %ldk Free Disk Space\nThe Selected Drive Shows %ldk Free\nSelect Another Target Path!",
                static_cast<long>(required), static_cast<long>(freeKb));
            message(installation.title(), text, Buttons::Ok, Icon::Information);
            // A drive with too little space returns to the dialog rather than ending the run.
            continue;
        }
        // A failed or cancelled tree creation also shows the dialog again.
        if (installation.installing() && !createDestinationDirectories(installation, progress)) continue;
        return true;
    }
}

void settleSystemDirectories(Installation& installation) {
    installation.windowsDirectory = dos::windowsDirectory();
    installation.systemDirectory = dos::systemDirectory();
    const std::string& system = installation.systemDirectory;
    // For "F:\WIN\SYSTEM" on a remote drive F, system files go to the Windows directory instead; a
    // path without a drive letter is kept.
    if (system.size() >= 2 && system[1] == ':' && dos::driveType(system[0]) == dos::DriveType::Remote)
        installation.systemDirectory = installation.windowsDirectory;
}

}  // namespace vorn::installer
