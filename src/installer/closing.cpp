/*
 * Carries out the final steps of installing and uninstalling. Program Manager commands go through
 * a Conversation, which connects on construction. On failure it warns and stays unconnected; on
 * destruction it ends every connected session with ExitProgMan before disconnecting. createGroup
 * turns each shell item of the script into a program item, found through the component that
 * installs it, and registers the uninstaller with the launcher's item; deleteGroup undoes both
 * after a Yes. The finish functions stop with a notice when the pass did not complete, then handle
 * the group, the readme offer or directory removal, and any environment program.
 */
#include "installer/closing.h"

#include <memory>

#include "platform/ascii_case.h"
#include "platform/desktop.h"
#include "platform/dospath.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/registry.h"

namespace vorn::installer {

namespace dos = platform::dos;
using ui::Answer;
using ui::Buttons;
using ui::Icon;
using ui::message;

namespace {

bool exists(const std::string& dosPath) {
    std::error_code ec;
    // Errors from the check are swallowed, so an unreadable path counts as absent.
    return fs::exists(dos::resolve(dosPath), ec);
}

// The Program Manager conversation: every command sent in order, closed with
// "[ExitProgMan(1)]" on every path.
class Conversation {
public:
    explicit Conversation(Edition edition) : desktop_(platform::openDesktop()) {
        // On failure the user is told, and desktop_ is cleared, so connected() turns false and the
        // destructor sends nothing.
        if (desktop_->connect()) return;
        message(setupCaption(edition), "Cannot Connect With Program Manager");
        desktop_.reset();
    }
    ~Conversation() {
        if (!desktop_) return;
        // Running from the destructor, this closing command is sent on every connected path,
        // including the caller's early returns.
        desktop_->execute("[ExitProgMan(1)]");
        desktop_->disconnect();
    }
    Conversation(const Conversation&) = delete;
    Conversation& operator=(const Conversation&) = delete;

    bool connected() const { return desktop_ != nullptr; }
    // Requires a connection; every caller checks connected() first.
    void send(const std::string& command) { desktop_->execute(command); }

private:
    std::unique_ptr<platform::Desktop> desktop_;
};

std::string registrationKey(const Installation& installation) {
    // The uninstall entry is named after the script's shell title: a title "Tools" gives
    // kUninstallKey followed by "\Tools".
    return std::string(kUninstallKey) + "\\" + installation.script.defShellTitle;
}

// The item's program file under its component's destination, or nothing when no component
// installs it (a command with parameters, or a name the script does not list).
std::optional<std::string> itemFile(const Installation& installation, const scripts::ShellItem& item) {
    for (const auto& component : installation.script.components) {
        // Components are matched by target name against the item's command without regard to case;
        // the first match wins.
        if (!platform::equalsNoCase(component.targetName, item.command)) continue;
        const auto* destination = installation.script.destination(component.destination);
        // A missing destination, or one whose text is ".", means the target directory itself.
        // Otherwise the destination text is joined under it, so destination "BIN" and command
        // "TOOL.EXE" give the target path, then BIN, then TOOL.EXE.
        const std::string directory = !destination || destination->text == "."
                                          ? installation.targetPath
                                          : joinDos(installation.targetPath, destination->text);
        return joinDos(directory, item.command);
    }
    return std::nullopt;
}

}  // namespace

void createGroup(const Installation& installation) {
    Conversation conversation(installation.edition);
    if (!conversation.connected()) return;
    const std::string& group = installation.script.defShellTitle;
    conversation.send("[CreateGroup(" + group + ",1)][ShowGroup(" + group + ",1,1)]");
    conversation.send("[ShowGroup(" + group + ",1,1)]");
    for (const auto& item : installation.script.shellItems) {
        const auto file = itemFile(installation, item);
        // Items without a program file, or whose short path cannot be formed, are still deleted
        // below but not added back.
        const auto shortFile = file ? dos::shortPath(*file) : std::nullopt;
        // Any item of the same title is deleted first, and then re-added only when its file is
        // known.
        conversation.send("[DeleteItem(" + item.title + ")]");
        if (!shortFile) continue;
        if (platform::equalsNoCase(item.command, kLauncherCommand)) {
            // The launcher gets the program path as its argument, and the same command line is
            // stored as the uninstall command.
            conversation.send("[AddItem(" + *shortFile + " " + installation.programPath + "," + item.title + ")]");
            auto registry = platform::Registry::open();
            registry.setString(registrationKey(installation), "DisplayName", item.title);
            registry.setString(registrationKey(installation), "UninstallString",
                               *shortFile + " " + installation.programPath);
        } else {
            conversation.send("[AddItem(" + *shortFile + "," + item.title + ")]");
        }
    }
}

void deleteGroup(const Installation& installation) {
    const std::string& group = installation.script.defShellTitle;
    // Nothing happens, not even a connection, unless the answer is Yes.
    if (message(group, "Delete Group", Buttons::YesNo, Icon::Question) != Answer::Yes) return;
    Conversation conversation(installation.edition);
    if (!conversation.connected()) return;
    conversation.send("[DeleteGroup(" + group + ")]");
    // The registration is removed under the same key that createGroup wrote.
    platform::Registry::open().deleteKey(registrationKey(installation));
}

void removeTree(std::string_view dosPath) {
    const fs::path root = dos::resolve(dosPath);
    std::error_code ec;
    // symlink_status makes a link to a directory count as not a directory, so a linked root is
    // left alone; a missing path also returns here.
    if (!fs::is_directory(fs::symlink_status(root, ec))) return;
    platform::removeTree(root, ec);
}

void finishInstallation(const Installation& installation, ui::Progress&, bool completed) {
    const std::string& title = installation.title();
    if (!completed) {
        // A cancelled pass only shows a notice; no group, readme offer or environment program
        // follows.
        message(title, "Installation is Not Finished!", Buttons::Ok, Icon::Information);
        return;
    }
    if (installation.makesShell()) createGroup(installation);
    const std::string readme = joinDos(installation.targetPath, "READW32.TXT");
    // When the readme exists, the offer to view it takes the place of the success message, and Yes
    // opens the file in Notepad.
    if (exists(readme)) {
        if (message(title, "Would You Like To View The Readme File?", Buttons::YesNo, Icon::Information) == Answer::Yes)
            platform::startProgram("NOTEPAD " + platform::commandLineWord(readme));
    } else {
        message(title, " Has Been Successfully Installed ");
    }
    const std::string environment = joinDos(installation.targetPath, "ENVMCW32.EXE");
    // The environment program, when present, is started with the source directory as its
    // command-line argument.
    if (exists(environment))
        platform::startProgram(platform::commandLineWord(environment) + " " +
                               platform::commandLineWord(installation.sourceDirectory));
}

void finishUninstallation(const Installation& installation, ui::Progress& progress, bool completed) {
    if (!completed) {
        message(installation.title(), "Uninstall is Not Finished!", Buttons::Ok, Icon::Information);
        return;
    }
    if (installation.makesShell()) deleteGroup(installation);
    if (message(installation.targetPath, "Delete Directory Structure?", Buttons::YesNo, Icon::Question) ==
        Answer::Yes) {
        // The progress's status items are addressed by key: these calls set the texts of the
        // removal stage and blank the others before deletion starts.
        progress.setStatus("103", "");
        progress.setStatus("104", "Destroying...");
        progress.setStatus("401", "Directory Structure...");
        progress.setStatus("402", installation.targetPath);
        for (const char* item : {"404", "405", "406", "407", "408", "409"}) progress.setStatus(item, "");
        removeTree(installation.targetPath);
    }
    // Uninstallation looks for its environment program in the source directory and passes it the
    // target path.
    const std::string environment = joinDos(installation.sourceDirectory, "ENVMDW32.EXE");
    if (exists(environment))
        platform::startProgram(platform::commandLineWord(environment) + " " +
                               platform::commandLineWord(installation.targetPath));
}

}  // namespace vorn::installer
