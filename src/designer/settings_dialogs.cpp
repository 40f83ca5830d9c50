/*
 * Form models for two dialogs. SystemSettingsDialog keeps a working setting in values_ and the
 * named settings read from the settings list file. items() renders values_, set() and press()
 * write user input back into it, and confirm() merges values_ into the list and rewrites the file.
 * open() fills the list, so it must run before items() for the combo to have entries.
 * EnvironmentDialog keeps a JavaEnvironment whose JAVA_HOME is derived from HOMEDRIVE plus
 * HOMEPATH whenever either changes. Both dialogs record the key of their closing button in
 * pressed_.
 */
#include "designer/settings_dialogs.h"

#include "designer/project_file.h"
#include "platform/ascii_case.h"
#include "platform/dospath.h"

#include <algorithm>
#include <cctype>

namespace vorn::designer {

namespace {

using ui::DialogItem;
using Kind = DialogItem::Kind;

constexpr const char* kCaption = "Corvin";

// The key doubles as the label. The copy into label must come before key is moved into i.key, or
// the label would be taken from a moved-from string.
DialogItem item(Kind kind, std::string key, std::string value = {}) {
    DialogItem i;
    i.kind = kind;
    i.label = key;
    i.key = std::move(key);
    i.value = std::move(value);
    return i;
}

// Builds on item() and then replaces the label, so a button's key (what press() receives) and its
// caption can differ.
DialogItem button(std::string key, std::string label, bool isDefault = false, bool isCancel = false) {
    DialogItem i = item(Kind::Button, std::move(key));
    i.label = std::move(label);
    i.isDefault = isDefault;
    i.isCancel = isCancel;
    return i;
}

// Check boxes and radios carry their state as the text "on" or "off"; isOn treats any text other
// than exactly "on" as off.
const char* onOff(bool on) { return on ? "on" : "off"; }
bool isOn(std::string_view value) { return value == "on"; }

void fileError(const std::filesystem::path& path, const std::string& detail) {
    ui::message(kCaption, "Cannot use the file " + platform::dos::toDos(path) + ".\n" + detail, ui::Buttons::Ok,
                ui::Icon::Error);
}

// The directory chooser: a chosen folder with its trailing backslash, in DOS form.
std::optional<std::string> chooseDirectory() {
    ui::FileRequest request;
    request.kind = ui::FileRequest::Kind::Directory;
    request.title = "Path";
    auto chosen = ui::host().chooseFile(request);
    if (!chosen) return std::nullopt;
    // Only a result containing '/' is taken as a host path and converted; a result already in DOS
    // form is kept as it is.
    std::string dir = chosen->find('/') != std::string::npos ? platform::dos::toDos(*chosen) : *chosen;
    // Guarantees the trailing backslash, so an empty result becomes "\". Callers then append file
    // names or use drivePart on it.
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    return dir;
}

// The eight values the settings list keeps per entry, copied from one setting to another.
void copyListedValues(const CSystemSetting& from, CSystemSetting& to) {
    // Name, compiler, compilerFlags and settingName are not copied and stay as the target had
    // them. Picking a list entry therefore keeps the project name and compiler typed in the
    // dialog.
    to.codePath = from.codePath;
    to.codeEditor = from.codeEditor;
    to.interpreter = from.interpreter;
    to.browser = from.browser;
    to.kind = from.kind;
    to.multithreaded = from.multithreaded;
    to.debugOutput = from.debugOutput;
    to.reserved = from.reserved;
}

}  // namespace

// For example, a start path "C:\VORN" gives "C:\VORN\SystemSetting.dat", which is then resolved to
// a host path.
std::filesystem::path settingsFilePath(const StartDirectory& start) {
    return platform::dos::resolve(start.path + "\\" + kSettingsFileName);
}

// These initial values are also what storeInto compares against: it builds a second dialog from
// the same start directory, so they must depend only on start_.
SystemSettingsDialog::SystemSettingsDialog(StartDirectory start) : start_(std::move(start)) {
    values_.name = "Untitled";
    values_.codeEditor = initialEditor();
    values_.interpreter = initialInterpreter(start_);
    values_.browser = initialBrowser(start_);
    values_.compiler = initialCompiler(start_);
}

void SystemSettingsDialog::showSetting(const CSystemSetting& setting) {
    // Keeps the constructor's initial values before values_ is overwritten. A stored empty
    // command, such as codeEditor "", is then shown as its initial value ("Notepad.exe"), which
    // reverses what storeInto does.
    const CSystemSetting initial = values_;
    values_ = setting;
    auto orInitial = [](std::string& value, const std::string& fallback) {
        if (value.empty()) value = fallback;
    };
    orInitial(values_.codeEditor, initial.codeEditor);
    orInitial(values_.interpreter, initial.interpreter);
    orInitial(values_.browser, initial.browser);
    orInitial(values_.compiler, initial.compiler);
}

void SystemSettingsDialog::open() {
    const auto path = settingsFilePath(start_);
    std::error_code ec;
    // A failing existence check counts as a missing file, so the file is then created.
    if (!std::filesystem::exists(path, ec)) {
        CSystemSetting defaults;
        defaults.name = "Default";
        std::string error;
        // The new file holds a single entry named "Default", with all other fields as a new
        // CSystemSetting has them.
        if (!writeDesignerFile(path, saveSettingsList({defaults}), error)) {
            fileError(path, error);
            return;
        }
    }
    auto bytes = readDesignerFile(path);
    // A read failure is turned into a failed Loaded with an empty list, so one error path below
    // reports both read and parse failures.
    auto list = bytes ? loadSettingsList(bytes.value) : Loaded<std::vector<CSystemSetting>>{{}, bytes.error};
    if (!list) {
        fileError(path, list.error);
        // After a failed read the combo lists nothing, and confirm() would later write a list
        // holding only the confirmed entry.
        settings_.clear();
        return;
    }
    settings_ = std::move(list.value);
}

CSystemSetting SystemSettingsDialog::newProjectSetting() const { return values_; }

void SystemSettingsDialog::storeInto(CSystemSetting& setting) const {
    // The comparison ignores case. "NOTEPAD.EXE" against the initial "Notepad.exe" is stored
    // empty, but "...\Java.exe" without the initial command's trailing blank differs from it and
    // is stored as typed.
    const SystemSettingsDialog initial(start_);
    auto emptyIfInitial = [](const std::string& typed, const std::string& initialValue) {
        return platform::equalsNoCase(typed, initialValue) ? std::string() : typed;
    };
    setting.name = values_.name;
    setting.codePath = values_.codePath;
    setting.codeEditor = emptyIfInitial(values_.codeEditor, initial.values_.codeEditor);
    setting.interpreter = emptyIfInitial(values_.interpreter, initial.values_.interpreter);
    setting.browser = emptyIfInitial(values_.browser, initial.values_.browser);
    setting.compiler = emptyIfInitial(values_.compiler, initial.values_.compiler);
    setting.compilerFlags = values_.compilerFlags;
    setting.kind = values_.kind;
    setting.multithreaded = values_.multithreaded;
    setting.debugOutput = values_.debugOutput;
    setting.reserved = values_.reserved;
    setting.settingName = values_.settingName;
}

std::vector<DialogItem> SystemSettingsDialog::items() const {
    // The combo's value is the remembered setting name; its entries are the list's names in file
    // order.
    DialogItem combo = item(Kind::Combo, "System Setting Name", values_.settingName);
    for (const auto& s : settings_) combo.entries.push_back(s.name);
    // The two radios share the group "kind". kind 0 checks "Stand Alone Application", and any
    // other value checks "Applet".
    DialogItem application = item(Kind::Radio, "Stand Alone Application", onOff(values_.kind == 0));
    DialogItem applet = item(Kind::Radio, "Applet", onOff(values_.kind != 0));
    application.group = applet.group = "kind";
    // Keys are the labels, and set() compares them exactly, including the two spaces in "Compiler
    // Flags".
    return {
        item(Kind::Edit, "Project Name", values_.name),
        combo,
        item(Kind::Edit, "Generated Code Path", values_.codePath),
        button("Browse Generated Code Path", "Browse..."),
        item(Kind::Edit, "Code Editor", values_.codeEditor),
        button("Browse Code Editor", "Browse..."),
        item(Kind::Edit, "Run Time Virtual Machine", values_.interpreter),
        button("Browse Run Time Virtual Machine", "Browse..."),
        item(Kind::Edit, "Browser", values_.browser),
        button("Browse Browser", "Browse..."),
        item(Kind::Edit, "Compiler", values_.compiler),
        item(Kind::Edit, "Compiler  Flags", values_.compilerFlags),
        application,
        applet,
        item(Kind::Check, "MultiThreaded", onOff(values_.multithreaded)),
        item(Kind::Check, "System Output for Debug", onOff(values_.debugOutput)),
        button("OK", "OK", true),
        button("Cancel", "Cancel", false, true),
        button("Help", "Help"),
    };
}

// Returns false for keys that are not fields (the buttons), so the caller can tell an unknown key
// apart. Each radio writes kind from its own state: "Applet" reported off sets kind 0.
bool SystemSettingsDialog::set(std::string_view key, std::string_view value) {
    const std::string text(value);
    if (key == "Project Name")
        values_.name = text;
    else if (key == "System Setting Name")
        chooseSetting(text);
    else if (key == "Generated Code Path")
        values_.codePath = text;
    else if (key == "Code Editor")
        values_.codeEditor = text;
    else if (key == "Run Time Virtual Machine")
        values_.interpreter = text;
    else if (key == "Browser")
        values_.browser = text;
    else if (key == "Compiler")
        values_.compiler = text;
    else if (key == "Compiler  Flags")
        values_.compilerFlags = text;
    else if (key == "Stand Alone Application")
        values_.kind = isOn(value) ? 0 : 1;
    else if (key == "Applet")
        values_.kind = isOn(value) ? 1 : 0;
    else if (key == "MultiThreaded")
        values_.multithreaded = isOn(value);
    else if (key == "System Output for Debug")
        values_.debugOutput = isOn(value);
    else
        return false;
    return true;
}

// The combo text is stored even when no entry matches, which is how a new name is typed. Matching
// is exact and case-sensitive, and the first match wins.
void SystemSettingsDialog::chooseSetting(const std::string& name) {
    values_.settingName = name;
    for (const auto& s : settings_)
        if (s.name == name) {
            copyListedValues(s, values_);
            return;
        }
}

// The directory button fills the code path. Every other Browse key opens an executable chooser,
// and any key other than the editor and interpreter keys fills the browser.
void SystemSettingsDialog::browse(std::string_view key) {
    if (key == "Browse Generated Code Path") {
        if (auto dir = chooseDirectory()) values_.codePath = *dir;
        return;
    }
    ui::FileRequest request;
    request.filter = kExecutableFilter;
    auto chosen = ui::host().chooseFile(request);
    if (!chosen) return;
    const std::string path = chosen->find('/') != std::string::npos ? platform::dos::toDos(*chosen) : *chosen;
    if (key == "Browse Code Editor")
        values_.codeEditor = path;
    else if (key == "Browse Run Time Virtual Machine")
        values_.interpreter = path;
    else
        values_.browser = path;
}

// Looks up the combo text in the list, exactly and case-sensitively. A match gets the eight listed
// values; otherwise a new entry named after the combo text is appended. Either way the whole list
// is rewritten, and a failed write is reported and keeps the dialog open.
bool SystemSettingsDialog::confirm() {
    const std::string& name = values_.settingName;
    auto entry = std::find_if(settings_.begin(), settings_.end(), [&](const auto& s) { return s.name == name; });
    if (entry != settings_.end()) {
        copyListedValues(values_, *entry);
        entry->settingName = name;
    } else {
        CSystemSetting added;
        added.name = name;
        added.settingName = name;
        copyListedValues(values_, added);
        settings_.push_back(added);
    }
    const auto path = settingsFilePath(start_);
    std::string error;
    if (writeDesignerFile(path, saveSettingsList(settings_), error)) return true;
    fileError(path, error);
    return false;
}

// Browse buttons and Help leave the dialog open. OK closes only when confirm() wrote the file, and
// pressed_ is set only when the dialog closes.
ui::Dialog::Reaction SystemSettingsDialog::press(std::string_view key) {
    if (key.starts_with("Browse ")) {
        browse(key);
        return Reaction::Stay;
    }
    if (key == "OK") {
        if (!confirm()) return Reaction::Stay;
    } else if (key != "Cancel") {
        return Reaction::Stay;  // Help
    }
    pressed_ = std::string(key);
    return Reaction::Close;
}

// "C:\JDK\" gives "C:", "\\srv\share\" gives "\\srv", and "\\srv" alone gives the whole string
// because find returns npos. A relative "JDK\" gives "".
std::string drivePart(const std::string& path) {
    if (const auto colon = path.find(':'); colon != std::string::npos) return path.substr(0, colon + 1);
    if (path.starts_with("\\\\")) return path.substr(0, path.find('\\', 2));
    return {};
}

// The shown fields are the launch environment, with defaults filling empty values. JAVA_HOME is
// rebuilt from the in-memory drive and path, not taken from inMemory.javaHome, and falls back to
// the default drive plus path when both are empty.
EnvironmentDialog::EnvironmentDialog(const JavaEnvironment& inMemory, StartDirectory start) {
    const JavaEnvironment defaults = defaultEnvironment(start);
    values_ = launchEnvironment(inMemory, start);
    const std::string joint = inMemory.homeDrive + inMemory.homePath;
    values_.javaHome = joint.empty() ? defaults.homeDrive + defaults.homePath : joint;
}

std::vector<DialogItem> EnvironmentDialog::items() const {
    DialogItem javaHome = item(Kind::Edit, "JAVA_HOME", values_.javaHome);
    // JAVA_HOME is never typed; recomputeJavaHome keeps it equal to HOMEDRIVE plus HOMEPATH.
    javaHome.enabled = false;
    return {
        item(Kind::Edit, "CLASSPATH", values_.classPath),
        button("Browse CLASSPATH", "Browse..."),
        item(Kind::Edit, "HOMEDRIVE", values_.homeDrive),
        button("Browse HOMEDRIVE", "Browse..."),
        item(Kind::Edit, "HOMEPATH", values_.homePath),
        button("Browse HOMEPATH", "Browse..."),
        javaHome,
        button("OK", "OK", true),
        button("Cancel", "Cancel", false, true),
    };
}

bool EnvironmentDialog::set(std::string_view key, std::string_view value) {
    const std::string text(value);
    if (key == "CLASSPATH") {
        values_.classPath = text;
    } else if (key == "HOMEDRIVE") {
        values_.homeDrive = text;
        recomputeJavaHome();
    } else if (key == "HOMEPATH") {
        values_.homePath = text;
        recomputeJavaHome();
    } else {
        return false;
    }
    return true;
}

ui::Dialog::Reaction EnvironmentDialog::press(std::string_view key) {
    if (key.starts_with("Browse ")) {
        auto dir = chooseDirectory();
        if (!dir) return Reaction::Stay;
        if (key == "Browse CLASSPATH") {
            // Each chosen folder is appended to CLASSPATH after a ";". For example, "." plus
            // "D:\LIB\" gives ".;D:\LIB\".
            values_.classPath = values_.classPath.empty() ? *dir : values_.classPath + ";" + *dir;
        } else if (key == "Browse HOMEDRIVE") {
            // Choosing "D:\JDK\" for HOMEDRIVE keeps only "D:". Choosing it for HOMEPATH keeps
            // "\JDK\", the part after the drive.
            values_.homeDrive = drivePart(*dir);
            recomputeJavaHome();
        } else if (key == "Browse HOMEPATH") {
            values_.homePath = dir->substr(drivePart(*dir).size());
            recomputeJavaHome();
        }
        return Reaction::Stay;
    }
    // Only OK and Cancel close the dialog; any other key is ignored.
    if (key != "OK" && key != "Cancel") return Reaction::Stay;
    pressed_ = std::string(key);
    return Reaction::Close;
}

}  // namespace vorn::designer
