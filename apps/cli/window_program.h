// The windows of KVTOOLS and KVMAKE live in a program of their own beside the batch program
// (KVTOOLS.QT beside KVTOOLS.EXE), so that batch commands never load the window toolkit.
#pragma once

namespace vorn::cli {

// Replaces this process with the window program: the running program's name with the
// extension ".QT" (or ".qt"), in its directory, given the same arguments. Returns only when
// that program cannot be started, having said why on stderr; the exit status to end with.
int openWindowProgram(char** argv);

}  // namespace vorn::cli
