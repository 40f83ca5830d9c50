/*
 * Writes the transcript's "exit" event once per process, from finishProgram, from endProgram or,
 * on glibc, from an on_exit hook that is registered once.
 */
#include "ui/program.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "ui/transcript.h"

namespace vorn::ui {

namespace {

std::atomic<bool> exitRecorded{false};

void recordExit(int status) {
    // exchange hands back the old flag, so only the first end records; a later one, such as the
    // hook running after endProgram, writes nothing.
    if (exitRecorded.exchange(true)) return;
    transcript::record("exit", {{"status", status}});
}

#ifdef __GLIBC__
void onProcessExit(int status, void*) { recordExit(status); }
#endif

}  // namespace

void recordExitAtProcessEnd() {
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] { ::on_exit(onProcessExit, nullptr); });
#endif
}

int finishProgram(int status) {
    recordExit(status);
    return status;
}

void endProgram(int status) {
    recordExit(status);
    std::exit(status);
}

}  // namespace vorn::ui
