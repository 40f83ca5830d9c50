/*
 * Builds a patch by indexing strings of the older file and looking up the latest file's strings in
 * that index. Each hit is widened into a maximal common stretch, and a non-nested list of
 * stretches is kept in latest-file order. Gaps between the stretches become insert commands and
 * the stretches become copy commands. These follow a placeholder header that is filled with sizes
 * and byte sums at the end.
 */
#include "patch/make.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <limits>
#include <new>
#include <vector>

#include "patch/anchor.h"
#include "patch/mapped_file.h"
#include "patch/match_list.h"
#include "patch/patch_format.h"
#include "patch/segment_index.h"
#include "patch/stream.h"

namespace vorn::patch {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Stretches shorter than this are cheaper as inserts.
constexpr std::uint32_t kMinimumMatch = 6;

// Equal bytes from a[0] and b[0] onwards, at most `limit`.
std::size_t commonForward(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
    // Whole 64-byte blocks are compared with memcmp first, then the rest byte by byte. With limit
    // 150 and two equal blocks, n reaches 128 and at most 22 single bytes follow.
    constexpr std::size_t kChunk = 64;
    std::size_t n = 0;
    while (n + kChunk <= limit && std::memcmp(a + n, b + n, kChunk) == 0) n += kChunk;
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

// Equal bytes before a[0] and b[0], walking backwards, at most `limit`.
std::size_t commonBackward(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
    constexpr std::size_t kChunk = 64;
    std::size_t n = 0;
    while (n + kChunk <= limit && std::memcmp(a - n - kChunk, b - n - kChunk, kChunk) == 0) n += kChunk;
    while (n < limit && a[-1 - static_cast<std::ptrdiff_t>(n)] == b[-1 - static_cast<std::ptrdiff_t>(n)]) ++n;
    return n;
}

// Grows a candidate both ways over every byte the two files have in common there.
void widen(Match& m, Bytes older, Bytes latest) {
    // Forward growth stops where either file ends after the current stretch, and backward growth
    // stops at either file's start. A candidate at latest 100, older 40 can move back at most 40
    // bytes.
    const std::size_t forwardRoom = std::min(latest.size() - m.latest - m.length, older.size() - m.older - m.length);
    m.length += static_cast<std::uint32_t>(
        commonForward(latest.data() + m.latest + m.length, older.data() + m.older + m.length, forwardRoom));
    const std::size_t back =
        commonBackward(latest.data() + m.latest, older.data() + m.older, std::min(m.latest, m.older));
    m.latest -= static_cast<std::uint32_t>(back);
    m.older -= static_cast<std::uint32_t>(back);
    m.length += static_cast<std::uint32_t>(back);
}

// The positions whose strings a file contributes, in reading order: each long run's start
// where the run ends, then each segment's start.
std::vector<std::uint32_t> indexedPositions(Bytes file, std::uint8_t anchor) {
    std::vector<std::uint32_t> positions;
    auto add = [&](std::size_t pos) { positions.push_back(static_cast<std::uint32_t>(pos)); };
    walkSegments(file, anchor, add, add);
    return positions;
}

MatchList findMatches(Bytes older, Bytes latest, std::uint8_t anchor) {
    // The latest file's strings are found while the older file's are indexed.
    auto latestPositions = std::async(std::launch::async, [=] { return indexedPositions(latest, anchor); });
    SegmentIndex index(older, anchor);
    index.insertAll(indexedPositions(older, anchor));

    const std::vector<std::uint32_t> queries = latestPositions.get();
    const auto hits = index.searchAll(latest, queries);
    MatchList matches;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        if (!hits[i]) continue;
        Match candidate{queries[i], hits[i]->pos, hits[i]->common};
        // A hit that lies inside a listed stretch on the same diagonal would widen into that same
        // stretch, so it is skipped before widening.
        if (matches.coversOnDiagonal(candidate)) continue;
        widen(candidate, older, latest);
        if (candidate.length < kMinimumMatch) continue;
        matches.add(candidate);
    }
    // Cutting overlapping neighbours can leave stretches below the minimum, so the limit is
    // applied again after all adds.
    matches.trim(kMinimumMatch);
    return matches;
}

void writeCommands(CommandWriter& writer, const MatchList& matches, Bytes latest) {
    // q is how far the commands have reached in the latest file; trimmed matches do not overlap.
    // Example: 100 bytes with matches at 10 (length 30) and 60 (length 20) give insert 0-9, copy,
    // insert 40-59, copy, insert 80-99.
    std::size_t q = 0;
    for (const auto& [start, match] : matches) {
        if (start > q) writer.insert(latest.subspan(q, start - q));
        writer.copy(match.older, match.length);
        q = match.end();
    }
    writer.insert(latest.subspan(q));
    writer.end();
}

}  // namespace

MakeResult makePatch(const std::filesystem::path& olderPath, const std::filesystem::path& latestPath,
                     const std::filesystem::path& patchPath) {
    UniqueFile patch = openFile(patchPath, "wb");
    if (!patch) return MakeResult::CannotCreatePatch;
    // Commands arrive a few bytes at a time, so a large full buffer keeps the number of writes
    // down.
    std::setvbuf(patch.get(), nullptr, _IOFBF, 256 * 1024);
    // These zero bytes hold the place of the four header numbers, which are written over once all
    // commands are out.
    const std::uint8_t zeros[16] = {};
    std::fwrite(kMagic.data(), 1, kMagic.size(), patch.get());
    std::fwrite(zeros, 1, sizeof zeros, patch.get());

    // Sizes and offsets are 32-bit in the format.
    constexpr std::size_t kLargest = std::numeric_limits<std::uint32_t>::max();
    const std::optional<MappedFile> olderFile = MappedFile::open(olderPath);
    if (!olderFile || olderFile->bytes().size() > kLargest) return MakeResult::CannotOpenOlder;
    const std::optional<MappedFile> latestFile = MappedFile::open(latestPath);
    if (!latestFile || latestFile->bytes().size() > kLargest) return MakeResult::CannotOpenLatest;
    const Bytes older = olderFile->bytes();
    const Bytes latest = latestFile->bytes();

    CommandWriter writer(patch.get());
    if (latest.empty()) {
        writer.end();
    } else {
        try {
            writeCommands(writer, findMatches(older, latest, chooseAnchor(older)), latest);
        } catch (const std::bad_alloc&) {
            return MakeResult::OutOfMemory;
        }
    }
    writer.end();

    const PatchHeader header{static_cast<std::uint32_t>(older.size()), addToByteSum(0, older),
                             static_cast<std::uint32_t>(latest.size()), addToByteSum(0, latest)};
    const auto sizes = encodeSizes(header);
    const bool written = writer.ok() && seekTo(patch.get(), kSizesOffset) &&
                         std::fwrite(sizes.data(), 1, sizes.size(), patch.get()) == sizes.size();
    // The file is closed before `written` is looked at, so this path always closes it. A close
    // that fails, for instance when flushing the buffered commands, also gives CannotCreatePatch.
    if (!closeFile(patch) || !written) return MakeResult::CannotCreatePatch;
    return MakeResult::Created;
}

}  // namespace vorn::patch
