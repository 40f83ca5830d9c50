// The designer's start directory, the JDK environment it hands to the tools it starts, and
// the Compile, Execute and Edit command lines.
#pragma once

#include "designer/model.h"

#include <map>
#include <string>

namespace vorn::designer {

// The four variables the JDK tools are started with. Empty values mean "the default".
struct JavaEnvironment {
    std::string classPath, homeDrive, homePath, javaHome;
};
inline constexpr const char* kEnvSection = "Env";

// The designer's start directory S in DOS form; J is S + "\JAVA".
struct StartDirectory {
    std::string path;
    std::string java() const { return path + "\\JAVA"; }
};

// The defaults: CLASSPATH ".;J\LIB\CLASSES.ZIP;J\CLASSES", HOMEDRIVE the first two
// characters of J, HOMEPATH the rest, JAVA_HOME J.
JavaEnvironment defaultEnvironment(const StartDirectory&);
// Each in-memory value, or its default where empty.
JavaEnvironment launchEnvironment(const JavaEnvironment& values, const StartDirectory&);
std::map<std::string, std::string> asVariables(const JavaEnvironment&);

// The profile's "Env" values and the "OldFormat" switch, read once at start.
JavaEnvironment readEnvironmentProfile();
bool writeEnvironmentProfile(const JavaEnvironment&);
bool oldFormatProfile();

// The built-in tool paths and the system settings dialog's initial commands.
std::string builtInCompiler(const StartDirectory&);     // S\Java\Bin\Javac
std::string builtInInterpreter(const StartDirectory&);  // S\Java\Bin\Java
std::string builtInViewer(const StartDirectory&);       // S\Java\Bin\appletviewer
std::string initialEditor();                            // "Notepad.exe"
std::string initialInterpreter(const StartDirectory&);  // S\Java\Bin\Java.exe + blank
std::string initialBrowser(const StartDirectory&);
std::string initialCompiler(const StartDirectory&);

std::string compileCommand(const CSystemSetting&, const StartDirectory&);
std::string executeCommand(const CSystemSetting&, const StartDirectory&);
std::string editCommand(const CSystemSetting&);

// Starts a JDK tool with the launch environment, detached; the designer's own environment
// is left as it was. Returns whether the program could be started (nobody is told).
bool launchTool(const std::string& commandLine, const JavaEnvironment& values, const StartDirectory&);
// Execute: the current directory becomes the code path (failure ignored), then the tool.
bool execute(const CSystemSetting&, const JavaEnvironment& values, const StartDirectory&);
// Edit: the editor with the designer's own environment.
bool edit(const CSystemSetting&);

}  // namespace vorn::designer
