// The life of one program run: its host, its transcript, and how it ends.
#pragma once

namespace vorn::ui {

// Ends the program with `status`, writing the transcript's "exit" event first.
[[noreturn]] void endProgram(int status);
// For returning from main: writes the "exit" event and gives the status back.
int finishProgram(int status);
// Makes a normal end that passes neither of the above (std::exit, a return from main)
// write the "exit" event with its status too. The transcript arranges this itself at its
// first event; calling it again does nothing.
void recordExitAtProcessEnd();

}  // namespace vorn::ui
