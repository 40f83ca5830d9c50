#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "fixture.h"
#include "patch/segment_index.h"

namespace vorn::patch {
namespace {

struct Event {
    bool run;
    std::size_t pos;
    bool operator==(const Event&) const = default;
};

std::vector<Event> walked(const test::Bytes& file, std::uint8_t anchor) {
    std::vector<Event> events;
    walkSegments(
        std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()), anchor,
        [&](std::size_t p) {
            events.push_back({true, p});
        },
        [&](std::size_t p) {
            events.push_back({false, p});
        });
    return events;
}

// The segment and run rules read byte by byte.
std::vector<Event> readByByte(const test::Bytes& file, std::uint8_t anchor) {
    std::vector<Event> events;
    std::size_t start = 0;
    while (start < file.size()) {
        std::size_t end = start;
        while (end < file.size() && static_cast<std::uint8_t>(file[end]) != anchor) ++end;
        end = std::min(end + 1, file.size());
        std::size_t runStart = start;
        for (std::size_t i = start + 1; i < end; ++i) {
            if (file[i] == file[i - 1]) continue;
            if (i - runStart >= 10) events.push_back({true, runStart});
            runStart = i;
        }
        events.push_back({false, start});
        start = end;
    }
    return events;
}

TEST(WalkSegments, SegmentsAndLongRunsInReadingOrder) {
    // "aaaaaaaaaa" is a run of 10 ended by the anchor 'X'; "bbbbbbbbb" only 9; the run of
    // c at the end of the file is not ended by a byte.
    const test::Bytes file = "aaaaaaaaaaXbbbbbbbbbXd" + test::Bytes(12, 'e') + "fX" + test::Bytes(15, 'c');
    EXPECT_EQ(walked(file, 'X'),
              (std::vector<Event>{{true, 0}, {false, 0}, {false, 11}, {true, 22}, {false, 21}, {false, 36}}));
}

TEST(WalkSegments, AgreesWithTheRulesReadByteByByte) {
    std::mt19937 rng(51);
    for (int round = 0; round < 300; ++round) {
        test::Bytes file;
        while (file.size() < 3000) {
            // Runs of every length around the limit, of few values, anchors among them.
            const char value = static_cast<char>("AXBCX\0"[rng() % 6]);
            file += test::Bytes(1 + rng() % 25, value);
        }
        for (std::uint8_t anchor : {std::uint8_t{'X'}, std::uint8_t{0}, std::uint8_t{'Z'}})
            ASSERT_EQ(walked(file, anchor), readByByte(file, anchor)) << round;
    }
}

}  // namespace
}  // namespace vorn::patch

namespace vorn::patch {
namespace {

// The index read literally: one insertion after the other down a plain tree, one search
// after the other, comparing the strings byte by byte.
class PlainTree {
public:
    PlainTree(std::span<const std::uint8_t> older, std::uint8_t anchor) : older_(older), anchor_(anchor) {}
    void insert(std::uint32_t pos) {
        Node** link = &root_;
        while (*link) {
            const StringOrder cmp = compareStrings(older_, pos, older_, (*link)->pos, anchor_);
            if (cmp.order == 0) return;
            link = cmp.order < 0 ? &(*link)->lower : &(*link)->higher;
        }
        nodes_.push_back(std::make_unique<Node>(Node{pos}));
        *link = nodes_.back().get();
    }
    std::optional<SegmentIndex::Hit> search(std::span<const std::uint8_t> file, std::uint32_t pos) const {
        std::optional<SegmentIndex::Hit> best;
        for (const Node* node = root_; node;) {
            const StringOrder cmp = compareStrings(file, pos, older_, node->pos, anchor_);
            if (cmp.common > (best ? best->common : 0)) best = SegmentIndex::Hit{node->pos, cmp.common};
            if (cmp.order == 0) break;
            node = cmp.order < 0 ? node->lower : node->higher;
        }
        return best;
    }

private:
    struct Node {
        std::uint32_t pos;
        Node* lower = nullptr;
        Node* higher = nullptr;
    };
    std::span<const std::uint8_t> older_;
    std::uint8_t anchor_;
    Node* root_ = nullptr;
    std::vector<std::unique_ptr<Node>> nodes_;
};

// Strings from a small alphabet, so that many share long beginnings and some are equal.
test::Bytes similarStrings(std::size_t size, std::uint32_t seed) {
    std::mt19937 rng(seed);
    test::Bytes file;
    while (file.size() < size) {
        const std::size_t length = rng() % 40;
        for (std::size_t i = 0; i < length; ++i) file += "abcd"[rng() % (i < 16 ? 1 + rng() % 2 : 4)];
        file += '|';
    }
    return file;
}

TEST(SegmentIndex, FindsWhatThePlainTreeFinds) {
    const std::uint8_t anchor = '|';
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        const test::Bytes olderBytes = similarStrings(20'000, seed);
        // The first latest file has queries enough to be searched in shares, on threads.
        const test::Bytes latestBytes = similarStrings(seed == 0 ? 400'000 : 20'000, seed + 100);
        const auto older = std::span(reinterpret_cast<const std::uint8_t*>(olderBytes.data()), olderBytes.size());
        const auto latest = std::span(reinterpret_cast<const std::uint8_t*>(latestBytes.data()), latestBytes.size());
        std::vector<std::uint32_t> inserted, queries;
        for (std::uint32_t p = 0; p < older.size(); p += 1 + p % 7) inserted.push_back(p);
        for (std::uint32_t p = 0; p < latest.size(); p += 1 + p % 5) queries.push_back(p);

        SegmentIndex index(older, anchor);
        index.insertAll(inserted);
        PlainTree plain(older, anchor);
        for (std::uint32_t p : inserted) plain.insert(p);

        const auto hits = index.searchAll(latest, queries);
        for (std::size_t i = 0; i < queries.size(); ++i) {
            const auto expected = plain.search(latest, queries[i]);
            ASSERT_EQ(hits[i].has_value(), expected.has_value()) << seed << " " << queries[i];
            if (expected) {
                ASSERT_EQ(hits[i]->pos, expected->pos) << seed << " " << queries[i];
                ASSERT_EQ(hits[i]->common, expected->common);
            }
        }
    }
}

}  // namespace
}  // namespace vorn::patch
