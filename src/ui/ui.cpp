/*
 * Holds the process's single dialog host, which host() creates lazily from the environment unless
 * setUi installed one; creating it also registers the exit event hook. Also maps the message enums
 * to names, works out which host VORN_UI and the display variables ask for, and keeps the help
 * file setting.
 */
#include "ui/ui.h"

#include <cstdlib>
#include <string>

#include "ui/console_ui.h"
#include "platform/process.h"
#include "ui/program.h"
#include "ui/scripted_ui.h"

namespace vorn::ui {

namespace {

// A function-local static, so the host slot exists at first use whatever the order of static
// initialization.
std::unique_ptr<Ui>& installed() {
    static std::unique_ptr<Ui> host;
    return host;
}

bool consolePreferred = false;

std::filesystem::path& helpFileSetting() {
    static std::filesystem::path file;
    return file;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one look the same to callers.
    return value ? value : "";
}

std::unique_ptr<Ui> makeHost() {
    // No Qt host is built here: a qt request, explicit or from the display check, still gets the
    // console host.
    if (requestedHost() == HostKind::Script) return std::make_unique<ScriptedUi>(environment("VORN_ANSWERS"));
    // A program without a Qt host (the console tools) shows its boxes on the console.
    return std::make_unique<ConsoleUi>();
}

}  // namespace

std::string_view toString(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok: return "Ok";
        case Buttons::OkCancel: return "OkCancel";
        case Buttons::YesNo: return "YesNo";
        case Buttons::YesNoCancel: return "YesNoCancel";
        case Buttons::RetryCancel: return "RetryCancel";
    }
    // Reached only for a value outside the enumerators.
    return "Ok";
}

std::string_view toString(Icon icon) {
    switch (icon) {
        case Icon::None: return "None";
        case Icon::Information: return "Information";
        case Icon::Question: return "Question";
        case Icon::Warning: return "Warning";
        case Icon::Error: return "Error";
        case Icon::Stop: return "Stop";
    }
    return "None";
}

std::string_view toString(Answer answer) {
    switch (answer) {
        case Answer::Ok: return "Ok";
        case Answer::Cancel: return "Cancel";
        case Answer::Yes: return "Yes";
        case Answer::No: return "No";
        case Answer::Retry: return "Retry";
        case Answer::Abort: return "Abort";
        case Answer::Ignore: return "Ignore";
    }
    return "Ok";
}

HostKind requestedHost() {
    std::string wanted = environment("VORN_UI");
    // An explicit VORN_UI wins over preferConsoleUi; the match is case-sensitive, so "QT" falls
    // through to the display check.
    if (wanted == "qt") return HostKind::Qt;
    if (wanted == "console") return HostKind::Console;
    if (wanted == "script") return HostKind::Script;
    bool display = !environment("DISPLAY").empty() || !environment("WAYLAND_DISPLAY").empty() ||
                   !environment("QT_QPA_PLATFORM").empty();
    // With DISPLAY set and preferConsoleUi never called, the result is Qt; after preferConsoleUi,
    // the same environment gives Console.
    return display && !consolePreferred ? HostKind::Qt : HostKind::Console;
}

Ui& host() {
    auto& host = installed();
    if (!host) {
        host = makeHost();
        // The hook is registered only when host() builds the host itself; a host installed through
        // setUi does not register it here.
        recordExitAtProcessEnd();
    }
    return *host;
}

void setUi(std::unique_ptr<Ui> host) { installed() = std::move(host); }

void preferConsoleUi() { consolePreferred = true; }

Answer message(std::string_view caption, std::string_view text, Buttons buttons, Icon icon,
               std::optional<Answer> defaultAnswer) {
    return host().message(Message{.caption = std::string(caption),
                                  .text = std::string(text),
                                  .buttons = buttons,
                                  .icon = icon,
                                  .defaultAnswer = defaultAnswer});
}

void setHelpFile(std::filesystem::path file) { helpFileSetting() = std::move(file); }

std::filesystem::path helpFile() {
    const std::filesystem::path& file = helpFileSetting();
    // An empty setting stays empty rather than becoming the program directory, and an absolute
    // path is kept as it is.
    if (file.empty() || file.is_absolute()) return file;
    return platform::programDirectory() / file;
}

}  // namespace vorn::ui
