// The conditions that stop a self-extractor run, and how a run is stopped from deep inside a
// decompressor: RunStopped unwinds to walkArchive, which reports the condition.
#pragma once

#include <string_view>

namespace vorn::unzip {

enum class Stop {
    ProgramFileUnreadable,
    OutOfMemory,
    Cancelled,
    OutputDirectoryUnavailable,
    SubdirFailed,
    OutputFailed,
    ReadFailed,
    WriteFailed,
    DataIntegrity,
    Unsupported,
    CrcMismatch,
    DecodeStackOverflow,
};

// Thrown by the engine's readers, decompressors and handlers; never leaves walkArchive.
struct RunStopped {
    Stop condition;
};

[[noreturn]] inline void stopWith(Stop condition) { throw RunStopped{condition}; }

}  // namespace vorn::unzip
