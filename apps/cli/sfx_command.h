// The batch command that builds a self-extracting program: `kvtools sfx` (plain stubs) and
// `kvmake sfx` (installer-starting stubs) share it.
#pragma once

#include <span>
#include <string>

#include "unzip/join_sfx.h"

namespace vorn::cli {

// ZIP [-o OUT] [--platform dos|win16|win32|os2]; boxes go through the dialog host.
// Returns the exit status: 0 when the join gave 0, else 1.
int runSfxCommand(std::span<const std::string> args, unzip::StubFamily);

}  // namespace vorn::cli
