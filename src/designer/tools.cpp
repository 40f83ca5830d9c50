/*
 * Derives the JDK environment from the designer's start directory, fills empty in-memory values
 * from it, and keeps those values in the profile's "Env" section. The command builders turn a
 * CSystemSetting into Compile, Execute and Edit command lines, falling back to the built-in tool
 * paths under S\Java\Bin when a command is empty. launchTool hands the launch environment to the
 * started program as a variable map. execute changes the current directory to the code path first.
 */
#include "designer/tools.h"

#include "designer/profile.h"
#include "platform/dospath.h"
#include "platform/process.h"

#include <algorithm>
#include <cctype>

namespace vorn::designer {

namespace {

// The code path with a backslash ensured (an empty path stays empty).
std::string withBackslash(const std::string& path) { return path.empty() || path.back() == '\\' ? path : path + "\\"; }

}  // namespace

// With a start path "C:\VORN", J is "C:\VORN\JAVA". CLASSPATH becomes
// ".;C:\VORN\JAVA\LIB\CLASSES.ZIP;C:\VORN\JAVA\CLASSES", HOMEDRIVE "C:" and HOMEPATH "\VORN\JAVA".
// The split assumes J starts with a drive letter and colon.
JavaEnvironment defaultEnvironment(const StartDirectory& start) {
    const std::string j = start.java();
    JavaEnvironment env;
    env.classPath = ".;" + j + "\\LIB\\CLASSES.ZIP;" + j + "\\CLASSES";
    env.homeDrive = j.substr(0, 2);
    env.homePath = j.size() > 2 ? j.substr(2) : std::string();
    env.javaHome = j;
    return env;
}

JavaEnvironment launchEnvironment(const JavaEnvironment& values, const StartDirectory& start) {
    const JavaEnvironment defaults = defaultEnvironment(start);
    auto pick = [](const std::string& value, const std::string& fallback) { return value.empty() ? fallback : value; };
    // The braces initialise JavaEnvironment's members in declaration order: classPath, homeDrive,
    // homePath, javaHome.
    return {pick(values.classPath, defaults.classPath), pick(values.homeDrive, defaults.homeDrive),
            pick(values.homePath, defaults.homePath), pick(values.javaHome, defaults.javaHome)};
}

std::map<std::string, std::string> asVariables(const JavaEnvironment& env) {
    return {{"CLASSPATH", env.classPath},
            {"HOMEDRIVE", env.homeDrive},
            {"HOMEPATH", env.homePath},
            {"JAVA_HOME", env.javaHome}};
}

JavaEnvironment readEnvironmentProfile() {
    return {readProfileString(kEnvSection, "CLASSPATH"), readProfileString(kEnvSection, "HOMEDRIVE"),
            readProfileString(kEnvSection, "HOMEPATH"), readProfileString(kEnvSection, "JAVA_HOME")};
}

bool writeEnvironmentProfile(const JavaEnvironment& env) {
    bool ok = true;
    // The write comes before "&& ok", so every variable is written even after an earlier failure;
    // the result is false if any write failed.
    for (const auto& [name, value] : asVariables(env)) ok = writeProfileString(kEnvSection, name, value) && ok;
    return ok;
}

bool oldFormatProfile() {
    std::string value = readProfileString("OldFormat", "OldFormat");
    // Upper-cases through unsigned char, so "true", "True" and "TRUE" all switch the old format
    // on.
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::toupper(c); });
    return value == "TRUE";
}

std::string builtInCompiler(const StartDirectory& s) { return s.path + "\\Java\\Bin\\Javac"; }
std::string builtInInterpreter(const StartDirectory& s) { return s.path + "\\Java\\Bin\\Java"; }
std::string builtInViewer(const StartDirectory& s) { return s.path + "\\Java\\Bin\\appletviewer"; }
std::string initialEditor() { return "Notepad.exe"; }
// The initial commands end in ".exe " with a trailing blank, unlike the built-in paths; storeInto
// compares typed commands against these exact strings.
std::string initialInterpreter(const StartDirectory& s) { return s.path + "\\Java\\Bin\\Java.exe "; }
std::string initialBrowser(const StartDirectory& s) { return s.path + "\\Java\\Bin\\appletviewer.exe "; }
std::string initialCompiler(const StartDirectory& s) { return s.path + "\\Java\\Bin\\Javac.exe "; }

std::string compileCommand(const CSystemSetting& setting, const StartDirectory& start) {
    // An empty compiler uses the built-in Javac without the flags. For example, a start path
    // "C:\VORN", codePath "C:\OUT" and name "Demo" give "C:\VORN\Java\Bin\Javac
    // C:\OUT\DemoApp.java ".
    std::string command =
        setting.compiler.empty() ? builtInCompiler(start) + " " : setting.compiler + " " + setting.compilerFlags + " ";
    return command + withBackslash(setting.codePath) + setting.name + "App.java ";
}

std::string executeCommand(const CSystemSetting& setting, const StartDirectory& start) {
    const std::string c = withBackslash(setting.codePath);
    // kind 0 runs the class. A typed interpreter gets the code path before the class name ("java
    // C:\OUT\DemoApp"); the built-in one gets the bare name and relies on the current directory
    // set by execute.
    if (setting.kind == 0) {
        const std::string command =
            setting.interpreter.empty() ? builtInInterpreter(start) + " " : setting.interpreter + " " + c;
        return command + setting.name + "App";
    }
    const auto viewer = setting.browser.find("appletviewer");
    // A browser containing "appletviewer" after its first character, such as
    // "C:\X\appletviewer.exe", is replaced by the built-in viewer. One starting with
    // "appletviewer" is used as typed.
    const bool builtIn = setting.browser.empty() || (viewer != std::string::npos && viewer > 0);
    const std::string command = builtIn ? builtInViewer(start) + " " : setting.browser + " " + c;
    return command + setting.name + "App.html";
}

std::string editCommand(const CSystemSetting& setting) {
    // The code path is put in front of the file name exactly as stored, with no backslash added.
    const std::string command = setting.codeEditor.empty() ? std::string("Notepad.exe ") : setting.codeEditor + " ";
    return command + setting.codePath + setting.name + "App.java";
}

bool launchTool(const std::string& commandLine, const JavaEnvironment& values, const StartDirectory& start) {
    // The started program alone receives the launch environment, so the designer's own
    // environment needs no saving and restoring.
    return platform::startProgram(commandLine, std::nullopt, asVariables(launchEnvironment(values, start)));
}

bool execute(const CSystemSetting& setting, const JavaEnvironment& values, const StartDirectory& start) {
    // The directory change happens only for a non-empty code path, and its error is discarded; the
    // tool starts either way.
    if (!setting.codePath.empty()) {
        std::error_code ec;
        std::filesystem::current_path(platform::dos::resolve(setting.codePath), ec);
    }
    return launchTool(executeCommand(setting, start), values, start);
}

// Uses the two-argument startProgram, so no JDK variables are passed to the editor.
bool edit(const CSystemSetting& setting) { return platform::startProgram(editCommand(setting)); }

}  // namespace vorn::designer
