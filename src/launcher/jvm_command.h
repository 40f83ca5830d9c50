// The old virtual machine's command vector, translated for today's invocation interface.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace vorn::launcher {

struct JavaCommand {
    std::vector<std::string> vmOptions;  // today's option strings, class path not among them
    std::string classPath;
    std::string mainClass;               // binary name with dots ("vela.lanthorn.Main"); empty: none
    std::vector<std::string> arguments;  // for main(String[])
    std::vector<std::string> ignored;    // old options this machine does not take
};

// Translates the entries after the program name: the options the old machine knew map to
// today's (-ms/-mx/-ss, -verbosegc, -verbose, -Dname=value, -classpath P), all others are
// ignored; the first entry without '-' is the main class, the rest its arguments.
// `classPath` is the class path to use unless -classpath overrides it.
JavaCommand translateCommand(std::span<const std::string> entries, std::string classPath);

}  // namespace vorn::launcher
