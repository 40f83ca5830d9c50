#include "patch/match_list.h"

#include <iterator>

namespace vorn::patch {

bool MatchList::coversOnDiagonal(const Match& candidate) const {
    // The matches that start at or before the candidate and reach it are the last ones
    // starting at or before it: ends rise with starts.
    for (auto it = matches_.upper_bound(candidate.latest); it != matches_.begin();) {
        --it;
        const Match& m = it->second;
        if (m.end() < candidate.latest) break;
        if (m.diagonal() == candidate.diagonal()) return true;
    }
    return false;
}

void MatchList::add(const Match& widened) {
    // Of the matches starting at or before the candidate the last one ends furthest.
    auto after = matches_.upper_bound(widened.latest);
    if (after != matches_.begin() && std::prev(after)->second.end() >= widened.end()) return;

    auto inside = matches_.lower_bound(widened.latest);
    while (inside != matches_.end() && inside->second.end() <= widened.end()) inside = matches_.erase(inside);
    matches_.emplace_hint(inside, widened.latest, widened);
}

void MatchList::trim(std::uint32_t minimum) {
    for (auto it = matches_.begin(); it != matches_.end();) {
        auto next = std::next(it);
        Match& m = it->second;
        if (next != matches_.end() && m.end() > next->second.latest) m.length = next->second.latest - m.latest;
        if (m.length < minimum)
            it = matches_.erase(it);
        else
            it = next;
    }
}

}  // namespace vorn::patch
