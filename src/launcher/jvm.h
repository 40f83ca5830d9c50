// The Java virtual machine library as the old launchers called it: java_main runs a Java
// program in this process, sysExit ends the process. Stands on the installed JDK's
// invocation interface, loaded at run time from JAVA_HOME, else the system's default JDK.
#pragma once

namespace vorn::launcher {

// argv[0] is the program name, then the old machine's options, the main class and its
// arguments; argv[argc] is null. The class path is CLASSPATH unless -classpath names one;
// options this machine does not take are reported on stderr and ignored. With
// VORN_JVM_TRACE=FILE the vector is written to FILE, one entry per line. Returns when main
// and every non-daemon thread it started have ended: 0, or 1 after an uncaught exception
// or when the program could not be started. System.exit ends the process with its status.
// A process runs one Java program at most: a second call returns 1.
int java_main(int argc, char** argv);

// Ends the process with `status`.
[[noreturn]] void sysExit(int status);

}  // namespace vorn::launcher
