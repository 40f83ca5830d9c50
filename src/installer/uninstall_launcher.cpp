/*
 * Takes exactly one argument, the installer's program path, and asks the user to make that program
 * available. If it then exists, it starts it with this program's own directory as its only
 * argument. It then moves the current directory to the root of that directory's drive. Every path
 * returns 0.
 */
#include "installer/uninstall_launcher.h"

#include <filesystem>

#include "installer/installation.h"
#include "platform/dospath.h"
#include "platform/process.h"
#include "ui/ui.h"

namespace vorn::installer {

namespace dos = platform::dos;
using ui::Answer;
using ui::Buttons;
using ui::Icon;
using ui::message;

int runUninstallLauncher(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1) {
        message("Cannot Find Uninstaller!",
                "You Must Use The Setup\\Install Program\nOn The Distribution Media To Uninstall", Buttons::Ok,
                Icon::Error);
        return 0;
    }
    const std::string& installer = arguments.front();
    // The launcher's own directory in DOS form; its first two characters are taken below as the
    // drive.
    const std::string ownDirectory = joinDos(dos::toDos(platform::programDirectory()), "");
    if (message(installer,
                "Once The Above Listed Program Is Available Select Ok \nElse Choose Cancel And Run The "
                "Install\\Setup Program\nFrom The Distribution Media!",
                Buttons::OkCancel, Icon::Information) != Answer::Ok)
        return 0;
    std::error_code ec;
    // The error-code form of exists makes a failed check count as absent instead of throwing.
    if (!std::filesystem::exists(dos::resolve(installer), ec)) {
        message(installer, "The Above Application Is Not Available\nRestart When It Is Avaiable!", Buttons::Ok,
                Icon::Error);
        return 0;
    }
    // The installer path and the directory each pass through commandLineWord before they are
    // joined with one blank.
    platform::startProgram(platform::commandLineWord(installer) + " " + platform::commandLineWord(ownDirectory));
    // Let go of the target directory, which the installer may remove.
    std::filesystem::current_path(dos::resolve(ownDirectory.substr(0, 2) + "\\"), ec);
    return 0;
}

}  // namespace vorn::installer
