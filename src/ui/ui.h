// The dialog host: every message box, question, file chooser, modal dialog and progress
// dialog of every program goes through one Ui. Programs never talk to a toolkit directly,
// so the same program runs with real windows, on a console, or from an answer script.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::ui {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Information, Question, Warning, Error, Stop };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

std::string_view toString(Buttons);
std::string_view toString(Icon);
std::string_view toString(Answer);

// A message box or question. Texts are the program's own bytes (Windows-1252).
struct Message {
    std::string caption;
    std::string text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    // The button taken by Enter, and by a script that has run out. Unset: the first button.
    std::optional<Answer> defaultAnswer;
};

// A file-open, file-save or directory chooser.
struct FileRequest {
    enum class Kind { Open, Save, Directory };
    Kind kind = Kind::Open;
    std::string title;
    std::string filter;      // "Text Files (*.txt)|*.txt|All Files (*.*)|*.*"
    std::string initialDir;  // DOS or host form
    std::string initialName;
};

// One control of a dialog, as the host needs to show it and to match answer-script lines.
struct DialogItem {
    enum class Kind { Label, Edit, Check, Radio, List, Combo, Button, Spin, Gauge };
    Kind kind = Kind::Label;
    std::string key;                   // the item number where the dialog has one ("101"), else a name
    std::string field;                 // the record field the control edits ("PRJ:PRJNAME"), if any
    std::string label;                 // label or button text, with its '&' mnemonic
    std::string value;                 // edit text; "on"/"off" for check boxes and radio buttons;
                                       // the chosen entry's text for lists and combos; for a label
                                       // (a status line) the text shown instead of `label` when set;
                                       // for a gauge its percent
    std::vector<std::string> entries;  // lists and combos
    std::string group;                 // radio buttons of one group share it; buttons that carry
                                       // one are shown together in a box captioned with it
    std::string tip;                   // tool tip
    std::string page;                  // the tab the control is on; empty: above the tabs, or no tabs
    int width = 0;                     // edit fields: the most characters accepted (0: any); spin
                                       // boxes: the most digits
    bool fixedPitch = false;           // lists of text lines shown in a fixed-pitch font
    bool multiple = false;             // lists: several entries chosen at once, `value` holding
                                       // them one per line in list order
    bool captioned = false;            // labels: `value` shown beside `label` as its caption (a
                                       // read-only field of a panel), not instead of it
    bool enabled = true;
    bool visible = true;
    bool isDefault = false;  // the button Enter presses
    bool isCancel = false;   // the button Escape and the window's close box press
};

// A modal dialog is a form model: the host shows its items, feeds each user action to it,
// and closes it when a handler says so. Handlers may raise message boxes through host().
class Dialog {
public:
    enum class Reaction { Stay, Close };

    virtual ~Dialog() = default;
    // The dialog's number or name ("200", "CRSFX"); by default its title.
    virtual std::string id() const { return title(); }
    virtual std::string title() const = 0;
    virtual std::vector<DialogItem> items() const = 0;
    // A field typed or a choice made; key is an item's key. Returns false for no such item.
    virtual bool set(std::string_view key, std::string_view value) = 0;
    // A button pressed (or a list entry double-clicked); key is an item's key.
    virtual Reaction press(std::string_view key) = 0;
    // Which button closed the dialog, once closed (empty while open).
    virtual std::string pressed() const = 0;
    // The cursor entering or leaving a field (by key). A windowing host calls them as the
    // focus moves; the scripted and console hosts do not, so a model whose rule runs on
    // leaving a field also checks it when OK is pressed.
    virtual void enter(std::string_view /*key*/) {}
    virtual void leave(std::string_view /*key*/) {}
};

// A progress dialog: status lines and counters, and a Cancel button. pump() stands for
// dispatching pending window messages between units of work.
class Progress {
public:
    virtual ~Progress() = default;
    // Sets the text of a status line or counter (an item number or name).
    virtual void setStatus(std::string_view item, std::string_view text) = 0;
    // Moves a progress gauge (an item of kind Gauge) to `percent`. Not a status text: hosts
    // without a gauge show and record nothing.
    virtual void setGauge(std::string_view /*item*/, int /*percent*/) {}
    // Dispatches pending user input (a Cancel press runs the cancel handler) and returns
    // whether the Cancel button is disabled, i.e. whether a cancel has been confirmed.
    virtual bool pump() = 0;
    // Disables the Cancel button: the running work stops at its next pump().
    virtual void disableCancel() = 0;
    virtual bool cancelDisabled() const = 0;
};

struct ProgressRequest {
    std::string id;  // the dialog's number or name ("3", "400")
    std::string title;
    std::string cancelLabel = "Cancel";
    std::vector<DialogItem> items;  // status lines and counters, shown as labels
    // Run when the user presses Cancel; typically asks a question and, when confirmed,
    // calls disableCancel(). Unset: a press disables Cancel at once.
    std::function<void(Progress&)> onCancel;
    // The open dialog these status lines belong to (a tool dialog running an operation from
    // one of its handlers): no window of its own; status items are that dialog's labels and
    // cancelLabel names one of its buttons (by key or label).
    const Dialog* within = nullptr;
};

class Ui {
public:
    virtual ~Ui() = default;
    virtual Answer message(const Message&) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> chooseFile(const FileRequest&) = 0;
    // Shows a modal dialog until one of its handlers closes it.
    virtual void run(Dialog&) = 0;
    virtual std::unique_ptr<Progress> progress(ProgressRequest) = 0;
    // Runs the long operation of a dialog's handler (with a progress within that dialog). A
    // windowing host runs it off the window's thread and keeps its windows alive until it
    // ends; a box, chooser or status the operation raises meanwhile reaches the windows. The
    // other hosts run it in place, to its end before the next answer is read.
    virtual void runLong(const std::function<void()>& work) { work(); }
    // A beep (the installer's diskette prompt).
    virtual void beep() {}
    // Opens the program's help file (setHelpFile) at a topic. Hosts without a help window
    // (console, scripted) show and record nothing.
    virtual void showHelp(std::string_view /*topic*/) {}
    // Prints lines of text in a fixed-pitch font after the print dialog. Hosts without a
    // printer do nothing.
    virtual void print(std::string_view /*title*/, const std::vector<std::string>& /*lines*/) {}
};

// The program's help file, set once at start-up; a relative name is taken in the
// program's own directory.
void setHelpFile(std::filesystem::path);
// The help file as a full path; empty when none was set.
std::filesystem::path helpFile();

// The process's dialog host, chosen at first use from VORN_UI (qt, console or script; by
// default qt when a display and a Qt host are available, else console).
Ui& host();
enum class HostKind { Qt, Console, Script };
// The host VORN_UI asks for: an explicit qt, console or script; otherwise qt when a display
// is available (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM set) and the console was not
// preferred, else console. A program without a Qt host falls back to the console for qt.
HostKind requestedHost();
// Installs a host (the Qt host registers itself this way; tests install their own).
// Installing none makes the next host() choose again from the environment.
void setUi(std::unique_ptr<Ui>);
// Makes a program started with batch arguments default to the console host.
void preferConsoleUi();

// Shorthand for a message box.
Answer message(std::string_view caption, std::string_view text, Buttons = Buttons::Ok, Icon = Icon::None,
               std::optional<Answer> defaultAnswer = std::nullopt);

}  // namespace vorn::ui
