// KVP32: applies a KV Patch file to a file from the Win32 console.
#include <cstdio>
#include <string>
#include <vector>

#include "patch/console_patcher.h"
#include "ui/program.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return vorn::ui::finishProgram(vorn::patch::runConsolePatcher(vorn::patch::ConsolePatcher::Win32, args, stdout));
}
