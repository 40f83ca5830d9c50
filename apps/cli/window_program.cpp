/*
 * Replaces the batch program with the window program that sits beside it. It looks for the same
 * stem with ".QT" and then ".qt", and reports on stderr when execv cannot start it.
 */
#include "window_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "platform/process.h"

namespace vorn::cli {

int openWindowProgram(char** argv) {
    namespace fs = std::filesystem;
    const fs::path program = platform::programPath();
    const std::string stem = program.stem().string();
    fs::path window;
    // If neither spelling exists, window is left as the ".qt" path, so execv fails and its errno
    // is what gets reported.
    for (const char* extension : {".QT", ".qt"}) {
        window = program.parent_path() / (stem + extension);
        std::error_code ec;
        if (fs::is_regular_file(window, ec)) break;
    }
    ::execv(window.c_str(), argv);
    std::cerr << program.filename().string() << ": cannot open its window: " << window.string() << ": "
              << std::strerror(errno) << "\n(" << program.filename().string() << " --help lists the batch commands)\n";
    return 1;
}

}  // namespace vorn::cli
