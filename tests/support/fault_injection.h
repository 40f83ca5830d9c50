// A file system that fails on purpose: the Nth file call (or every call from the Nth) fails
// with a chosen errno, so a test can fail each call of a run in turn ("fault at 1, 2, 3, …
// until the run completes") and check that every failure is reported and loses nothing.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/file_system.h"

namespace vorn::testing {

class FaultInjector {
public:
    // Fails the `failAt`th counted call (1 is the first) with `error`; with `persistent`,
    // every call from it on. Closing is never failed: nothing can be undone after it.
    explicit FaultInjector(long failAt, int error = EIO, bool persistent = false) {
        state().failAt = failAt;
        state().error = error;
        state().persistent = persistent;
        state().calls = 0;
        state().fired = false;
        platform::useFileSystem(&table());
    }
    ~FaultInjector() { platform::useFileSystem(nullptr); }
    FaultInjector(const FaultInjector&) = delete;
    FaultInjector& operator=(const FaultInjector&) = delete;

    // Whether the chosen call was reached (and failed).
    bool fired() const { return state().fired; }
    long calls() const { return state().calls; }

    // The errors a loop cycles through, one per fault point.
    static int errorFor(long failAt) {
        static constexpr int kErrors[] = {EIO, ENOSPC, EACCES};
        return kErrors[failAt % 3];
    }

private:
    struct State {
        std::atomic<long> failAt{0};
        std::atomic<long> calls{0};
        std::atomic<int> error{EIO};
        std::atomic<bool> persistent{false};
        std::atomic<bool> fired{false};
    };
    static State& state() {
        static State instance;
        return instance;
    }
    // True when this call is to fail (errno is then set).
    static bool failNow() {
        State& s = state();
        const long number = ++s.calls;
        if (number == s.failAt || (s.persistent && number > s.failAt)) {
            s.fired = true;
            errno = s.error;
            return true;
        }
        return false;
    }
    static const platform::FileSystem& table() {
        static const platform::FileSystem faulty{
            [](int directory, const char* path, int flags, mode_t mode) {
                return failNow() ? -1 : platform::realFileSystem().openat(directory, path, flags, mode);
            },
            [](int fd) { return platform::realFileSystem().close(fd); },
            [](int fd, void* into, size_t size) -> ssize_t {
                return failNow() ? -1 : platform::realFileSystem().read(fd, into, size);
            },
            [](int fd, const void* from, size_t size) -> ssize_t {
                return failNow() ? -1 : platform::realFileSystem().write(fd, from, size);
            },
            [](int fd, void* into, size_t size, off_t at) -> ssize_t {
                return failNow() ? -1 : platform::realFileSystem().pread(fd, into, size, at);
            },
            [](int fd, const void* from, size_t size, off_t at) -> ssize_t {
                return failNow() ? -1 : platform::realFileSystem().pwrite(fd, from, size, at);
            },
            [](int fd) { return failNow() ? -1 : platform::realFileSystem().fsync(fd); },
            [](const char* from, const char* to) {
                return failNow() ? -1 : platform::realFileSystem().rename(from, to);
            },
            [](int directory, const char* path, int flags) {
                return failNow() ? -1 : platform::realFileSystem().unlinkat(directory, path, flags);
            },
            [](const char* path, mode_t mode) { return failNow() ? -1 : platform::realFileSystem().mkdir(path, mode); },
            [](int in, int out, size_t size) -> ssize_t {
                return failNow() ? -1 : platform::realFileSystem().copyFileRange(in, out, size);
            },
        };
        return faulty;
    }
};

// Runs `run` once with each counted file call failing in turn, the first, the second, …,
// until a run finishes without reaching its fault. `prepare` sets the scene before each run;
// `check(failAt, fired)` judges each run's outcome (gtest expectations). Each point fails once,
// with an error that changes from point to point; with VORN_FAULTS_FULL set (`make fuzz`),
// with every error, and once more failing every call from it on. Returns the number of fault
// points tried.
inline long faultEachCallInTurn(const std::function<void()>& prepare, const std::function<void()>& run,
                                const std::function<void(long failAt, bool fired)>& check, long limit = 10000) {
    const bool full = std::getenv("VORN_FAULTS_FULL") != nullptr;
    struct Variant {
        int error;
        bool persistent;
    };
    for (long failAt = 1; failAt <= limit; ++failAt) {
        std::vector<Variant> variants{{FaultInjector::errorFor(failAt), false}};
        if (full) variants = {{EIO, false}, {ENOSPC, false}, {EACCES, false}, {ENOSPC, true}};
        bool reached = false;
        for (const Variant& variant : variants) {
            prepare();
            bool fired = false;
            {
                FaultInjector fault(failAt, variant.error, variant.persistent);
                run();
                fired = fault.fired();
            }
            check(failAt, fired);
            reached = reached || fired;
        }
        if (!reached) return failAt - 1;
    }
    return limit;
}

}  // namespace vorn::testing
