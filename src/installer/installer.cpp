/*
 * Runs one installation in a fixed order: instance check, command-line preset, script loading,
 * target choice, system directories, working directory, transfer pass, then the install or
 * uninstall closing steps. The Installation value carries each stage's choices to the next. The
 * progress dialog opened after the script loads is shared by the target choice, the transfer and
 * the closing steps.
 */
#include "installer/installer.h"

#include "installer/closing.h"
#include "installer/startup.h"
#include "installer/transfer.h"
#include "platform/dospath.h"
#include "platform/process.h"
#include "ui/form_model.h"

namespace vorn::installer {

namespace dos = platform::dos;
using ui::Answer;
using ui::Buttons;
using ui::Icon;

namespace {

std::string joinedArguments(const std::vector<std::string>& arguments) {
    std::string text;
    // Arguments are rejoined with single spaces, so a target path split at its spaces comes back
    // whole.
    for (const auto& argument : arguments) text += (text.empty() ? "" : " ") + argument;
    return text;
}

}  // namespace

int runInstaller(Edition edition, EnhancedSteps* steps, const std::vector<std::string>& arguments) {
    Installation installation;
    installation.edition = edition;
    installation.steps = steps;
    installation.programPath = dos::toDos(platform::programPath());

    const auto instance = platform::InstanceLock::acquire(platform::programPath());
    if (!instance && ui::message(installation.programPath, instanceQuestion(edition), Buttons::YesNo) == Answer::No)
        return 1;

    if (!arguments.empty()) {
        installation.commandLinePath = joinedArguments(arguments);
        installation.mode = "U";
    }
    // Joining with an empty name leaves one trailing backslash, since source names are later
    // appended directly.
    installation.sourceDirectory = joinDos(dos::toDos(platform::programDirectory()), "");

    {
        ui::ProgressRequest startup;
        startup.id = "600";
        startup.items = {ui::labelItem("text", "Initializing...")};
        // The "Initializing..." dialog lives only in this block and closes once the script has
        // loaded or failed.
        const auto initializing = ui::host().progress(std::move(startup));
        if (!loadInstallerScript(installation)) return 0;
    }

    const auto progress = openProgressDialog(installation.title());
    if (!chooseTarget(installation, *progress)) return 0;
    settleSystemDirectories(installation);
    std::error_code ec;
    fs::current_path(dos::resolve(installation.targetPath), ec);

    // A pass ended by a confirmed cancel returns 0 and counts as not completed.
    const bool completed = transferPass(installation, *progress) == 1;
    if (installation.installing())
        finishInstallation(installation, *progress, completed);
    else
        finishUninstallation(installation, *progress, completed);
    return 0;
}

}  // namespace vorn::installer
