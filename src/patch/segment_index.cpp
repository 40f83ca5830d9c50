/*
 * Builds and searches the binary tree of SegmentIndex over strings of the older file, each running
 * up to the next anchor byte. insertAll and searchShare both advance up to 16 walks side by side,
 * prefetching each walk's next node while the others compare. Every comparison goes through
 * compare, which settles most cases from the 15-byte keys and only then reads the files through
 * compareStrings. insertAll must be done before searchAll runs, because searchAll splits its
 * positions over threads that read the tree at once and write disjoint parts of one result vector.
 */
#include "patch/segment_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <future>
#include <thread>

namespace vorn::patch {

namespace {

// memcpy reads eight bytes at any alignment; the caller keeps eight bytes available past p.
std::uint64_t load(const std::uint8_t* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

void prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#endif
}

// Bytes of a little-endian word that are zero: exact for the lowest one, which is all
// that is asked of it.
std::uint64_t zeroBytes(std::uint64_t word) { return (word - 0x0101010101010101ULL) & ~word & 0x8080808080808080ULL; }

}  // namespace

StringOrder compareStrings(std::span<const std::uint8_t> a, std::size_t aPos, std::span<const std::uint8_t> b,
                           std::size_t bPos, std::uint8_t anchor) {
    const std::uint8_t* pa = a.data() + aPos;
    const std::uint8_t* pb = b.data() + bPos;
    const std::size_t aLeft = a.size() - aPos;
    const std::size_t bLeft = b.size() - bPos;
    std::size_t i = 0;
    // Eight bytes at a time up to the first difference or anchor, then byte by byte.
    if constexpr (std::endian::native == std::endian::little) {
        // The anchor repeated in every byte, so XOR with a word of a turns exactly a's anchor
        // bytes into zero.
        const std::uint64_t anchors = 0x0101010101010101ULL * anchor;
        while (i + 8 <= aLeft && i + 8 <= bLeft) {
            const std::uint64_t wa = load(pa + i);
            // A stop bit marks a byte where the strings differ or where a holds the anchor; an
            // anchor in b alone shows up as a difference, and one in both is caught through a.
            const std::uint64_t stop = (wa ^ load(pb + i)) | zeroBytes(wa ^ anchors);
            if (stop != 0) {
                // In a little-endian load the lowest set bit lies in the earliest stopping byte,
                // so its bit index over 8 is that byte's offset; the byte loop below then decides
                // at that byte.
                i += static_cast<std::size_t>(std::countr_zero(stop)) / 8;
                break;
            }
            i += 8;
        }
    }
    for (;; ++i) {
        const bool aEnds = i >= aLeft || pa[i] == anchor;
        const bool bEnds = i >= bLeft || pb[i] == anchor;
        const auto common = static_cast<std::uint32_t>(i);
        // An ended string sorts before one that goes on: a = "ab" then anchor against b = "abc"
        // stops at i = 2 with only aEnds, giving -1 and common 2.
        if (aEnds || bEnds) return {aEnds == bEnds ? 0 : aEnds ? -1 : 1, common};
        if (pa[i] != pb[i]) return {pa[i] < pb[i] ? -1 : 1, common};
    }
}

SegmentIndex::Key SegmentIndex::keyOf(std::span<const std::uint8_t> file, std::size_t pos, std::uint8_t anchor) {
    Key key{0, 0};
    std::uint32_t length = 0;
    // Stops at 15 bytes, the anchor or the file's end; key bytes not reached stay zero.
    for (; length < kKeyBytes && pos + length < file.size(); ++length) {
        const std::uint8_t b = file[pos + length];
        if (b == anchor) break;
        if (length < 8)
            key.head |= std::uint64_t{b} << (56 - 8 * length);
        else
            key.tail |= std::uint64_t{b} << (56 - 8 * (length - 8));
    }
    // The low byte of tail is free for the length, since byte 14 sits at bits 8 to 15.
    key.tail |= length;
    return key;
}

StringOrder SegmentIndex::compare(std::span<const std::uint8_t> file, std::size_t pos, const Key& key,
                                  const Node& node) const {
    const std::uint32_t length = key.length();
    const std::uint32_t nodeLength = node.key.length();
    const std::uint32_t shorter = std::min(length, nodeLength);
    // The first differing key byte decides if both strings still run there.
    auto firstDifference = [](std::uint64_t x, std::uint64_t y, std::uint32_t& at) {
        if (x == y) return false;
        // Keys are big-endian, so the leading zero bits of the XOR divided by 8 count the equal
        // bytes from the start.
        at = static_cast<std::uint32_t>(std::countl_zero(x ^ y)) / 8;
        return true;
    };
    std::uint32_t at = 0;
    bool differs = firstDifference(key.head, node.key.head, at);
    std::uint64_t word = key.head, nodeWord = node.key.head;
    if (!differs) {
        // The length byte is masked off so that only string bytes are compared here.
        word = key.tail & ~std::uint64_t{0xFF};
        nodeWord = node.key.tail & ~std::uint64_t{0xFF};
        differs = firstDifference(word, nodeWord, at);
        at += 8;
    }
    // Bytes past a key's length are zero, so a difference at or past the shorter length only means
    // one string ended; "abc" against "abcd" differs at 3, not below 3, and the lengths then give
    // -1 with common 3.
    if (differs && at < shorter) {
        const auto shift = 56 - 8 * (at % 8);
        return {((word >> shift) & 0xFF) < ((nodeWord >> shift) & 0xFF) ? -1 : 1, at};
    }
    if (length != nodeLength) return {length < nodeLength ? -1 : 1, shorter};
    // Both strings ended within the key at the same length, so they are equal.
    if (length < kKeyBytes) return {0, length};
    // Both keys are full: the rest compares from byte 15, the key's string in file against the
    // node's string in the older file.
    StringOrder rest = compareStrings(file, pos + kKeyBytes, older_, node.pos + kKeyBytes, anchor_);
    rest.common += kKeyBytes;
    return rest;
}

void SegmentIndex::insertAll(std::span<const std::uint32_t> positions) {
    // Room for every position up front, so the push_back calls below do not reallocate.
    nodes_.reserve(nodes_.size() + positions.size());
    // The first position becomes the root without a walk, as there is nothing to compare it with.
    if (nodes_.empty() && !positions.empty()) {
        nodes_.push_back({keyOf(older_, positions[0], anchor_), positions[0], kNone, kNone});
        positions = positions.subspan(1);
    }
    struct Lane {
        std::uint32_t pos;
        Key key;
        std::uint32_t at;  // the node compared next; then the node whose link was empty
        bool lower;        // which link of `at` was empty
        enum class State { Walking, Equal, FellOff } state;
    };
    std::array<Lane, kLanes> lanes;
    while (!positions.empty()) {
        const std::size_t count = std::min(kLanes, positions.size());
        // Each string walks the tree as it stood before this batch...
        for (std::size_t i = 0; i < count; ++i)
            lanes[i] = {positions[i], keyOf(older_, positions[i], anchor_), 0, false, Lane::State::Walking};
        // No node is added in this loop, so every lane walks the same unchanged tree and the node
        // reference stays valid.
        for (std::size_t walking = count; walking > 0;) {
            for (std::size_t i = 0; i < count; ++i) {
                Lane& lane = lanes[i];
                if (lane.state != Lane::State::Walking) continue;
                const Node& node = nodes_[lane.at];
                const StringOrder cmp = compare(older_, lane.pos, lane.key, node);
                const std::uint32_t next = cmp.order < 0 ? node.lower : node.higher;
                // An equal string is already indexed and is dropped; any other lane records the
                // empty link it fell off at.
                if (cmp.order == 0 || next == kNone) {
                    lane.state = cmp.order == 0 ? Lane::State::Equal : Lane::State::FellOff;
                    lane.lower = cmp.order < 0;
                    --walking;
                } else {
                    lane.at = next;
                    prefetch(&nodes_[next]);
                }
            }
        }
        // ...then, in order, goes on below the empty link it reached, which an earlier
        // string of the batch may have filled since.
        for (std::size_t i = 0; i < count; ++i) {
            const Lane& lane = lanes[i];
            if (lane.state == Lane::State::Equal) continue;
            std::uint32_t at = lane.at;
            bool lower = lane.lower;
            for (;;) {
                // Following links that earlier lanes of this batch filled makes the tree exactly
                // what inserting the positions one at a time, in order, would build.
                const std::uint32_t link = lower ? nodes_[at].lower : nodes_[at].higher;
                if (link == kNone) {
                    const auto added = static_cast<std::uint32_t>(nodes_.size());
                    nodes_.push_back({lane.key, lane.pos, kNone, kNone});
                    (lower ? nodes_[at].lower : nodes_[at].higher) = added;
                    break;
                }
                const StringOrder cmp = compare(older_, lane.pos, lane.key, nodes_[link]);
                // An earlier lane of this batch added an equal string, so this one is dropped.
                if (cmp.order == 0) break;
                at = link;
                lower = cmp.order < 0;
            }
        }
        positions = positions.subspan(count);
    }
}

std::vector<std::optional<SegmentIndex::Hit>> SegmentIndex::searchAll(std::span<const std::uint8_t> file,
                                                                      std::span<const std::uint32_t> positions) const {
    std::vector<std::optional<Hit>> hits(positions.size());
    // An empty tree leaves every hit empty.
    if (nodes_.empty()) return hits;
    // The tree no longer changes and each search writes its own hit, so the searches share
    // out over the processors; a share smaller than this is not worth a thread.
    constexpr std::size_t kLeastShare = 1 << 15;
    // hardware_concurrency may report 0, hence the floor of 1.
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    // Example: 100000 positions on 8 processors give 100000 / 32768 = 3 shares of 33334 positions;
    // fewer than 65536 positions give one share, searched on the calling thread alone.
    const std::size_t shares = std::clamp<std::size_t>(positions.size() / kLeastShare, 1, processors);
    const std::size_t share = (positions.size() + shares - 1) / shares;
    std::span<std::optional<Hit>> all(hits);
    std::vector<std::future<void>> others;
    for (std::size_t first = share; first < positions.size(); first += share) {
        const std::size_t count = std::min(share, positions.size() - first);
        // The lambda copies only spans, which point into positions and hits; both outlive the
        // threads because every future is waited on before returning.
        others.push_back(std::async(std::launch::async, [=, this] {
            searchShare(file, positions.subspan(first, count), all.subspan(first, count));
        }));
    }
    // The calling thread searches the first share while the others run.
    searchShare(file, positions.first(share), all.first(share));
    // get waits for each thread and rethrows an exception thrown in it.
    for (auto& other : others) other.get();
    return hits;
}

void SegmentIndex::searchShare(std::span<const std::uint8_t> file, std::span<const std::uint32_t> positions,
                               std::span<std::optional<Hit>> hits) const {
    struct Lane {
        Key key;
        std::uint32_t at;
    };
    std::array<Lane, kLanes> lanes;
    // Each hit must start empty, as searchAll creates it; a walk only ever raises it.
    for (std::size_t first = 0; first < positions.size(); first += kLanes) {
        const std::size_t count = std::min(kLanes, positions.size() - first);
        for (std::size_t i = 0; i < count; ++i) lanes[i] = {keyOf(file, positions[first + i], anchor_), 0};
        for (std::size_t walking = count; walking > 0;) {
            for (std::size_t i = 0; i < count; ++i) {
                Lane& lane = lanes[i];
                // A finished lane idles until every lane of its batch is done.
                if (lane.at == kNone) continue;
                const Node& node = nodes_[lane.at];
                // The key and the rest of the searched string come from file, the node's string
                // from the older file.
                const StringOrder cmp = compare(file, positions[first + i], lane.key, node);
                std::optional<Hit>& best = hits[first + i];
                // Only a strictly longer common beginning replaces the first one met.
                if (cmp.common > (best ? best->common : 0)) best = Hit{node.pos, cmp.common};
                // An equal node ends the walk, since its common beginning is already the whole
                // string and no node can share more.
                lane.at = cmp.order == 0 ? kNone : cmp.order < 0 ? node.lower : node.higher;
                if (lane.at == kNone)
                    --walking;
                else
                    prefetch(&nodes_[lane.at]);
            }
        }
    }
}

}  // namespace vorn::patch
