// The patch maker's index of the older file: the strings that start its content-defined
// segments and its long runs of one byte value, in a binary search tree built in insertion
// order. The tree is left unbalanced on purpose: which node a search meets first decides
// the matches, and so the bytes of the patch.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace vorn::patch {

// The indexed string at a position runs up to, not including, the next anchor byte or the
// end of the file. Strings compare byte by byte as unsigned values; the end of a string
// counts lower than every byte.
struct StringOrder {
    int order;             // <0, 0, >0
    std::uint32_t common;  // equal bytes before the first difference or either end
};
StringOrder compareStrings(std::span<const std::uint8_t> a, std::size_t aPos, std::span<const std::uint8_t> b,
                           std::size_t bPos, std::uint8_t anchor);

// Cuts a file into segments, each through the next anchor byte (the last one to the end of
// the file), and reports in reading order every run of 10 or more equal bytes within a
// segment that a different byte ends (the end of the file does not), then the segment.
template <typename OnRun, typename OnSegment>
void walkSegments(std::span<const std::uint8_t> file, std::uint8_t anchor, OnRun&& onRun, OnSegment&& onSegment);

class SegmentIndex {
public:
    SegmentIndex(std::span<const std::uint8_t> older, std::uint8_t anchor) : older_(older), anchor_(anchor) {}

    // Adds the string at each position, in order, unless an equal one is indexed already.
    void insertAll(std::span<const std::uint32_t> positions);

    struct Hit {
        std::uint32_t pos;     // in the older file
        std::uint32_t common;  // length of the common beginning
    };
    // For each position of `file`: walks from the root as an insertion would and gives the
    // first node met with the longest common beginning, if that is at least one byte.
    std::vector<std::optional<Hit>> searchAll(std::span<const std::uint8_t> file,
                                              std::span<const std::uint32_t> positions) const;

    std::size_t size() const { return nodes_.size(); }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    // The first up to 15 bytes of a string, big-endian over two words, and in the last
    // byte how many of them there are (15: the string goes on). Most comparisons end
    // within them, without touching the file.
    static constexpr std::uint32_t kKeyBytes = 15;
    struct Key {
        std::uint64_t head;  // bytes 0 to 7
        std::uint64_t tail;  // bytes 8 to 14, then the length
        std::uint32_t length() const { return tail & 0xFF; }
    };
    struct Node {
        Key key;
        std::uint32_t pos;
        std::uint32_t lower;
        std::uint32_t higher;
    };

    // Walks of several strings advance side by side, one node each in turn, so that the
    // memory of one walk's next node is fetched while the others compare.
    static constexpr std::size_t kLanes = 16;

    // The searches of searchAll for one share of the positions, into their share of the hits.
    void searchShare(std::span<const std::uint8_t> file, std::span<const std::uint32_t> positions,
                     std::span<std::optional<Hit>> hits) const;

    static Key keyOf(std::span<const std::uint8_t> file, std::size_t pos, std::uint8_t anchor);
    StringOrder compare(std::span<const std::uint8_t> file, std::size_t pos, const Key& key, const Node& node) const;

    std::span<const std::uint8_t> older_;
    std::uint8_t anchor_;
    std::vector<Node> nodes_;  // nodes_[0] is the root
};

template <typename OnRun, typename OnSegment>
void walkSegments(std::span<const std::uint8_t> file, std::uint8_t anchor, OnRun&& onRun, OnSegment&& onSegment) {
    constexpr std::size_t kLongRun = 10;
    // A run of 10 bytes holds a whole block of 5 counted from where the last run ended, so
    // only blocks of equal bytes are looked at more closely.
    constexpr std::size_t kBlock = kLongRun / 2;
    const std::uint8_t* data = file.data();
    const std::size_t size = file.size();
    std::size_t start = 0;
    while (start < size) {
        std::size_t end = size;
        if (const void* hit = std::memchr(data + start, anchor, size - start))
            end = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data) + 1;
        for (std::size_t block = start; block + kBlock <= end;) {
            const std::uint8_t value = data[block];
            if (data[block + 4] != value || data[block + 3] != value || data[block + 2] != value ||
                data[block + 1] != value) {
                block += kBlock;
                continue;
            }
            std::size_t runStart = block;
            while (runStart > start && data[runStart - 1] == value) --runStart;
            std::size_t runEnd = block + kBlock;
            while (runEnd < end && data[runEnd] == value) ++runEnd;
            // Ended by a different byte: the end of the file does not end a run.
            if (runEnd < end && runEnd - runStart >= kLongRun) onRun(runStart);
            block = runEnd;
        }
        onSegment(start);
        start = end;
    }
}

}  // namespace vorn::patch
