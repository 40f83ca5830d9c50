// The patch maker: compares an older and a latest version of a file and writes the KV Patch
// that turns the one into the other.
#pragma once

#include <filesystem>

namespace vorn::patch {

enum class MakeResult {
    CannotCreatePatch = 1,  // also when the patch could not be written completely
    CannotOpenOlder = 2,    // also for a file too large for the format's 32-bit sizes
    CannotOpenLatest = 3,
    Created = 4,
    OutOfMemory = 5,  // the index or the match list could not grow
};

// Creates the patch, then opens the older and the latest file, in that order; the first
// failure decides the result. The patch file is left as far as it was written.
MakeResult makePatch(const std::filesystem::path& older, const std::filesystem::path& latest,
                     const std::filesystem::path& patch);

}  // namespace vorn::patch
