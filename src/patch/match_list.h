// The patch maker's list of common stretches, ordered by their start in the latest file.
#pragma once

#include <cstdint>
#include <map>

namespace vorn::patch {

struct Match {
    std::uint32_t latest = 0;  // start in the latest file
    std::uint32_t older = 0;   // start in the older file
    std::uint32_t length = 0;

    std::uint64_t end() const { return std::uint64_t{latest} + length; }
    std::int64_t diagonal() const { return std::int64_t{older} - std::int64_t{latest}; }
};

// No match in the list contains another: a new one contained in a listed one is dropped,
// and listed ones it contains are removed. So starts and ends both rise along the list, and
// the questions the recording rules ask are answered near one place of an ordered map.
class MatchList {
public:
    using Map = std::map<std::uint32_t, Match>;

    // Whether a listed match on the candidate's diagonal starts at or before it and reaches
    // at least to its start.
    bool coversOnDiagonal(const Match& candidate) const;
    // Adds a widened candidate unless a listed match contains it; removes the listed matches
    // it contains.
    void add(const Match& widened);
    // Cuts each match to end where the next begins and drops those left shorter than
    // `minimum`.
    void trim(std::uint32_t minimum);

    Map::const_iterator begin() const { return matches_.begin(); }
    Map::const_iterator end() const { return matches_.end(); }
    std::size_t size() const { return matches_.size(); }

private:
    Map matches_;
};

}  // namespace vorn::patch
