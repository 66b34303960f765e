#pragma once
// Ordering fencers for seeding: by up to five ranking columns, with a lot among those left level.

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/engine/fencers/fencer_record.h"

namespace varnel::engine {

// Negative when `a` is seeded before `b`. Column by column (rank, second, ..., fifth), a missing
// or zero value counts as infinitely far down; the first column that differs decides.
int compareByRankings(const FencerRecord& a, const FencerRecord& b);

// Whether any of the five ranking columns holds a position.
bool isRanked(const FencerRecord& fencer);

// Seed numbers before a draw: the fencers of `sourceOrder` first (1, 2, ...), then the ranked
// others by compareByRankings, fencers level sharing a number (1, 2, 2, 4). Fencers neither in
// the source order nor ranked get no number.
std::map<std::string, int> seedNumbers(std::span<const EventFencer> fencers, std::span<const std::string> sourceOrder);

// A source of random numbers in [0, 1), such as a wrapped std::mt19937 in tests.
using RandomSource = std::function<double()>;

// The seed order of the first stage: the ids of `sourceOrder` that belong to these fencers, each
// once, then the others by compareByRankings, those level ordered by one random number per
// fencer. The numbers are drawn in the order of `fencers`, one for each fencer not taken from the
// source order, so a fixed source gives a fixed order.
std::vector<std::string> firstStageOrder(std::span<const EventFencer> fencers, const RandomSource& random,
                                         std::span<const std::string> sourceOrder);

}  // namespace varnel::engine
