/*
 * Tallies, for every byte value, the gaps between its successive positions, counted from a virtual
 * position -1 before the file to size + 1 after it, then picks the value spaced most regularly
 * among those with a mean gap in range.
 */
#include "patch/anchor.h"

#include <array>
#include <cmath>

namespace vorn::patch {

std::uint8_t chooseAnchor(std::span<const std::uint8_t> older) {
    struct Gaps {
        std::int64_t last = -1;
        std::int64_t sum = 0;
        double squares = 0;
        std::int64_t count = 0;
        double mean = 0;
        double deviation = 0;
    };
    std::array<Gaps, 256> stats{};
    const std::int64_t size = static_cast<std::int64_t>(older.size());
    for (std::int64_t p = 0; p < size; ++p) {
        Gaps& g = stats[older[p]];
        const double gap = static_cast<double>(p - g.last);
        g.sum += p - g.last;
        g.squares += gap * gap;
        ++g.count;
        g.last = p;
    }
    // Every series ends with a gap to position N + 1.
    for (Gaps& g : stats) {
        // A value that never occurs gets one gap of size + 2, so its mean is size + 2 and its
        // deviation 0.
        const double gap = static_cast<double>(size + 1 - g.last);
        g.sum += size + 1 - g.last;
        g.squares += gap * gap;
        ++g.count;
        g.mean = static_cast<double>(g.sum) / static_cast<double>(g.count);
        g.deviation = std::sqrt(g.squares / static_cast<double>(g.count) - g.mean * g.mean);
    }

    // Example: a 300-byte file tries bounds 80, 130, 180, 230 and 280; a file of 80 bytes or less
    // tries none and gets 0x00.
    for (double upper = 80.0; upper < 500.0 && static_cast<double>(size) > upper; upper += 50.0) {
        int best = -1;
        for (int v = 0; v < 256; ++v) {
            const Gaps& g = stats[v];
            if (g.mean < 20.0 || g.mean > upper) continue;
            // Only a strictly smaller deviation replaces the best, so ties go to the lower value.
            if (best < 0 || g.deviation < stats[best].deviation) best = v;
        }
        if (best >= 0) return static_cast<std::uint8_t>(best);
    }
    return 0x00;
}

}  // namespace vorn::patch
