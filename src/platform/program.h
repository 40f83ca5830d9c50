// The life of one program run: its host, its transcript, and how it ends.
#pragma once

namespace vorn::platform {

// Ends the program with `status`, writing the transcript's "exit" event first.
[[noreturn]] void endProgram(int status);
// For returning from main: writes the "exit" event and gives the status back.
int finishProgram(int status);

}  // namespace vorn::platform
