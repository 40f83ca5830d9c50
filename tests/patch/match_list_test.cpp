/*
 * Checks MatchList against ListedMatches, a plain list that applies the same recording rules step
 * by step. Each of 300 rounds offers 200 random matches, and each match is added only when no
 * recorded match covers its start on the same diagonal. The two structures must agree after every
 * add and again after a final trim to six bytes.
 */
#include <gtest/gtest.h>

#include <list>
#include <random>

#include "patch/match_list.h"

namespace vorn::patch {
namespace {

// The recording rules read literally, over a plain list walked from the front.
class ListedMatches {
public:
    bool coversOnDiagonal(const Match& c) const {
        for (const Match& m : list_)
            if (m.latest <= c.latest && m.end() >= c.latest && m.diagonal() == c.diagonal()) return true;
        return false;
    }
    // A new match lying within a recorded one is dropped. Recorded matches lying within the new
    // one are removed. The list stays ordered by latest start. For example, with a match from 10
    // to 20 recorded, one from 12 to 18 is ignored and one from 5 to 25 replaces it.
    void add(const Match& w) {
        for (const Match& m : list_)
            if (m.latest <= w.latest && m.end() >= w.end()) return;
        list_.remove_if([&](const Match& m) { return m.latest >= w.latest && m.end() <= w.end(); });
        auto at = list_.begin();
        while (at != list_.end() && at->latest < w.latest) ++at;
        list_.insert(at, w);
    }
    // Each match is cut back to where the next one starts and then erased if it is shorter than
    // minimum. The cut uses the next match before that match is itself trimmed or erased.
    void trim(std::uint32_t minimum) {
        for (auto it = list_.begin(); it != list_.end();) {
            auto next = std::next(it);
            if (next != list_.end() && it->end() > next->latest) it->length = next->latest - it->latest;
            it = it->length < minimum ? list_.erase(it) : next;
        }
    }
    const std::list<Match>& matches() const { return list_; }

private:
    std::list<Match> list_;
};

bool same(const MatchList& fast, const ListedMatches& plain) {
    if (fast.size() != plain.matches().size()) return false;
    auto p = plain.matches().begin();
    for (const auto& [start, m] : fast) {
        // Besides equal fields, each key in fast must equal the latest start of its own match.
        if (start != m.latest || m.latest != p->latest || m.older != p->older || m.length != p->length) return false;
        ++p;
    }
    return true;
}

TEST(MatchList, AgreesWithTheRulesReadLiterally) {
    std::mt19937 rng(41);
    for (int round = 0; round < 300; ++round) {
        MatchList fast;
        ListedMatches plain;
        const std::uint32_t span = 50 + rng() % 2000;
        for (int i = 0; i < 200; ++i) {
            const Match c{static_cast<std::uint32_t>(rng() % span), static_cast<std::uint32_t>(rng() % span),
                          static_cast<std::uint32_t>(1 + rng() % 80)};
            ASSERT_EQ(fast.coversOnDiagonal(c), plain.coversOnDiagonal(c));
            // A covered match is never added, so neither structure sees it.
            if (plain.coversOnDiagonal(c)) continue;
            fast.add(c);
            plain.add(c);
            ASSERT_TRUE(same(fast, plain)) << "round " << round << " step " << i;
        }
        fast.trim(6);
        plain.trim(6);
        ASSERT_TRUE(same(fast, plain)) << "trim, round " << round;
    }
}

}  // namespace
}  // namespace vorn::patch
