// The console patchers KVP32 and KVP2: one patch applied to one file from the command line.
#pragma once

#include <cstdio>
#include <span>
#include <string>

namespace vorn::patch {

enum class ConsolePatcher { Win32, Os2 };

// Runs the patcher on its arguments (program name excluded): the patch file, then the file
// to be patched; further arguments are ignored. Writes its lines to `out` and returns the
// exit status, which is 0 whatever the result.
int runConsolePatcher(ConsolePatcher, std::span<const std::string> args, std::FILE* out);

}  // namespace vorn::patch
