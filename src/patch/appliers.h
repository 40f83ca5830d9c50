// What distinguishes the four appliers of a patch: the texts they give for each result and
// whether the patched file takes over the patch file's time stamp.
#pragma once

#include <filesystem>
#include <string>

#include "patch/apply.h"

namespace vorn::patch {

enum class Applier {
    Console,    // KVP32, KVP2: one line on standard output; the file keeps its write time
    Installer,  // KVIW32P: a message box; the file takes the patch file's times
    KvTools,    // KV Tools: the status line; the file's times become the patch's write time
};

// The names an applier's texts mention, as the applier shows them.
struct PatchNames {
    std::string target;
    std::string backup;
    std::string patch;
};

// The applier's exact text for a result (for the console patchers without the
// "ERROR %s\n" or " %s\n" line around it).
std::string resultText(Applier, PatchResult, const PatchNames&);

// The console patchers' output line for a result, line break included.
std::string consoleResultLine(PatchResult, const PatchNames&);

// Gives the freshly patched file the time stamp the applier carries over.
void carryTimeStamp(Applier, const std::filesystem::path& patched, const std::filesystem::path& patch);

}  // namespace vorn::patch
