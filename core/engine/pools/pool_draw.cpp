/*
 * Splits seeded fencers into pools so that no pool holds more fencers sharing a group value than
 * that value's fair share. Tally numbers each criterion's values and keeps per-pool counts. Draw
 * first seats fencers along a serpentine, each seat picking from a window of upcoming fencers to
 * avoid clashes. It then optionally swaps pairs of fencers between pools while that lowers clashes
 * without raising any criterion. Finally it reports the pools, the fencers who left their
 * serpentine pool and the clashes that remain. drawPools checks that fencers match seats before
 * running these steps in that order.
 */
#include "core/engine/pools/pool_draw.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <numeric>
#include <stdexcept>

namespace varnel::engine {
namespace {

// The fencers' values as small integers per criterion, numbered in order of first appearance in
// seed order (which is also the order clashes are reported in), with running counts per pool.
class Tally {
 public:
  // A fencer without the criterion, or with an empty list for it, holds no value there and so
  // never clashes on it.
  Tally(std::span<const DrawEntrant> fencers, const std::vector<std::string>& criteria, int pools)
      : pools_(pools), criteria_(criteria.size()) {
    for (std::size_t c = 0; c < criteria.size(); ++c) {
      auto& criterion = criteria_[c];
      std::map<std::string_view, int, std::less<>> ids;
      criterion.values.resize(fencers.size());
      for (std::size_t f = 0; f < fencers.size(); ++f) {
        const auto found = fencers[f].groups.find(criteria[c]);
        if (found == fencers[f].groups.end()) continue;
        for (const auto& value : found->second) {
          // Values are numbered by first appearance in seed order: 0, 1, 2 and so on. result()
          // reports clashes in this same order.
          auto [entry, inserted] = ids.try_emplace(value, static_cast<int>(criterion.names.size()));
          if (inserted) {
            criterion.names.push_back(value);
            criterion.holders.push_back(0);
          }
          auto& mine = criterion.values[f];
          // A value listed twice for one fencer counts once, both in the fencer's values and in
          // holders.
          if (std::find(mine.begin(), mine.end(), entry->second) != mine.end()) continue;
          mine.push_back(entry->second);
          ++criterion.holders[static_cast<std::size_t>(entry->second)];
        }
      }
      // Counts form one flat array with a row per pool, all zero until fencers are added.
      criterion.counts.assign(static_cast<std::size_t>(pools) * criterion.names.size(), 0);
    }
  }

  std::size_t criterionCount() const { return criteria_.size(); }
  std::size_t valueCount(std::size_t c) const { return criteria_[c].names.size(); }
  const std::string& valueName(std::size_t c, int value) const {
    return criteria_[c].names[static_cast<std::size_t>(value)];
  }
  const std::vector<int>& values(std::size_t c, std::size_t fencer) const { return criteria_[c].values[fencer]; }

  int count(std::size_t c, int pool, int value) const { return criteria_[c].counts[slot(c, pool, value)]; }

  // step is +1 or -1. Moving a fencer is a removal from one pool plus an addition to another, over
  // every criterion at once.
  void add(std::size_t fencer, int pool, int step) {
    for (std::size_t c = 0; c < criteria_.size(); ++c)
      for (int value : criteria_[c].values[fencer]) criteria_[c].counts[slot(c, pool, value)] += step;
  }

  // A pool clashes on a value when it holds more of that value than its fair share. With 5 holders
  // over 4 pools the share is 2, so a third holder in one pool clashes.
  bool clashes(std::size_t c, int pool, int value) const {
    return count(c, pool, value) > fairShare(criteria_[c].holders[static_cast<std::size_t>(value)], pools_);
  }

 private:
  struct Criterion {
    std::vector<std::string> names;
    // How many fencers hold each value, over all pools.
    std::vector<int> holders;
    std::vector<std::vector<int>> values;  // per fencer
    std::vector<int> counts;               // per pool and value
  };

  std::size_t slot(std::size_t c, int pool, int value) const {
    // With 3 values, pool 2 value 1 sits at 2 * 3 + 1 = 7.
    return static_cast<std::size_t>(pool) * criteria_[c].names.size() + static_cast<std::size_t>(value);
  }

  int pools_;
  std::vector<Criterion> criteria_;
};

class Draw {
 public:
  // poolOf_ starts at -1 for every fencer. placeBySerpentine must run before improveBySwaps or
  // result, which index pools through it. sizes_ and fencers_ refer to the caller's data, which
  // must outlive the Draw.
  Draw(std::span<const DrawEntrant> fencers, const PoolSizes& sizes, const std::vector<std::string>& criteria)
      : fencers_(fencers),
        sizes_(sizes),
        pools_(static_cast<int>(sizes.size())),
        seats_(snakeSeats(sizes)),
        tally_(fencers, criteria, pools_),
        poolOf_(fencers.size(), -1) {}

  void placeBySerpentine();
  void improveBySwaps();
  DrawResult result(const std::vector<std::string>& criteria) const;

 private:
  bool breaks(std::size_t fencer, std::size_t c, int pool, const std::vector<int>& filled) const;
  bool maySwap(std::size_t a, std::size_t o) const;
  bool trySwap(std::size_t a, std::size_t o);
  int localClashes(std::size_t c, int poolA, int poolB, std::size_t a, std::size_t o) const;

  std::span<const DrawEntrant> fencers_;
  const PoolSizes& sizes_;
  int pools_;
  // Seat f is where a plain serpentine puts the f-th fencer in seed order. Its row drives maySwap
  // and its pool is the baseline for reported moves.
  std::vector<SnakeSeat> seats_;
  Tally tally_;
  std::vector<int> poolOf_;
};

// The counts are read before the fencer is added. If club X is already once in this pool but
// absent from another pool that is not yet full, placing an X fencer here breaks.
bool Draw::breaks(std::size_t fencer, std::size_t c, int pool, const std::vector<int>& filled) const {
  for (int value : tally_.values(c, fencer)) {
    int fewest = tally_.count(c, pool, value);
    for (int other = 0; other < pools_; ++other)
      if (filled[static_cast<std::size_t>(other)] < sizes_[static_cast<std::size_t>(other)])
        fewest = std::min(fewest, tally_.count(c, other, value));
    if (tally_.count(c, pool, value) > fewest) return true;
  }
  return false;
}

// Each seat in serpentine order takes, from the next k unplaced fencers (k pools), the first one
// who adds no more of a club to the pool than the emptiest open pool holds of it.
void Draw::placeBySerpentine() {
  std::vector<int> filled(static_cast<std::size_t>(pools_), 0);
  std::vector<std::size_t> waiting(fencers_.size());
  std::iota(waiting.begin(), waiting.end(), std::size_t{0});
  // Each seat looks at most as many fencers ahead as there are pools.
  const auto window = static_cast<std::size_t>(pools_);
  for (const auto& seat : seats_) {
    std::size_t chosen = 0;
    std::vector<bool> bestFlags;
    for (std::size_t w = 0; w < std::min(window, waiting.size()); ++w) {
      std::vector<bool> flags(tally_.criterionCount());
      for (std::size_t c = 0; c < flags.size(); ++c) flags[c] = breaks(waiting[w], c, seat.pool, filled);
      // vector<bool> compares lexicographically with false before true, so a clean first criterion
      // outweighs all later ones. The strict < keeps the earliest fencer on ties. If every
      // candidate breaks, the first waiting fencer is taken.
      if (w == 0 || flags < bestFlags) {
        chosen = w;
        bestFlags = std::move(flags);
      }
    }
    const auto fencer = waiting[chosen];
    // Erasing keeps the remaining fencers in seed order for the next window.
    waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(chosen));
    poolOf_[fencer] = seat.pool;
    ++filled[static_cast<std::size_t>(seat.pool)];
    tally_.add(fencer, seat.pool, +1);
  }
}

// Fencers of different ranks may only trade places within a row or between adjacent rows, and
// never from row 0, so the heads of the pools stay where the seeding put them.
bool Draw::maySwap(std::size_t a, std::size_t o) const {
  // Equal ranks may swap across any rows, row 0 included.
  if (fencers_[a].rank == fencers_[o].rank) return true;
  const int rowA = seats_[a].row;
  const int rowO = seats_[o].row;
  // Rows 1 and 2 may swap, but rows 1 and 3 may not, and neither may rows 0 and 1.
  return std::abs(rowA - rowO) <= 1 && rowA != 0 && rowO != 0;
}

int Draw::localClashes(std::size_t c, int poolA, int poolB, std::size_t a, std::size_t o) const {
  // Counts over the union of both fencers' values, each value once, in both pools.
  std::vector<int> affected = tally_.values(c, a);
  for (int value : tally_.values(c, o))
    if (std::find(affected.begin(), affected.end(), value) == affected.end()) affected.push_back(value);
  int clashes = 0;
  for (int value : affected) clashes += (tally_.clashes(c, poolA, value) ? 1 : 0) + (tally_.clashes(c, poolB, value) ? 1 : 0);
  return clashes;
}

// Only the two pools and the values of the two fencers change, so the clash counts are compared
// on those pairs alone.
bool Draw::trySwap(std::size_t a, std::size_t o) {
  const int poolA = poolOf_[a];
  const int poolO = poolOf_[o];
  std::vector<int> before(tally_.criterionCount());
  for (std::size_t c = 0; c < before.size(); ++c) before[c] = localClashes(c, poolA, poolO, a, o);
  // Moves a from `from` to `to` and o the other way, keeping the tally and poolOf_ in step.
  auto exchange = [&](int to, int from) {
    tally_.add(a, from, -1);
    tally_.add(o, to, -1);
    tally_.add(a, to, +1);
    tally_.add(o, from, +1);
    poolOf_[a] = to;
    poolOf_[o] = from;
  };
  exchange(poolO, poolA);
  bool anyLower = false;
  bool anyHigher = false;
  for (std::size_t c = 0; c < before.size(); ++c) {
    const int after = localClashes(c, poolA, poolO, a, o);
    anyLower = anyLower || after < before[c];
    anyHigher = anyHigher || after > before[c];
  }
  // The swap is kept only if some criterion improves and none worsens. Otherwise the second
  // exchange restores both pools and the tally exactly.
  if (anyLower && !anyHigher) return true;
  exchange(poolA, poolO);
  return false;
}

// Every accepted swap lowers the total clash count, so the passes end.
void Draw::improveBySwaps() {
  const auto count = fencers_.size();
  bool swapped = true;
  while (swapped) {
    swapped = false;
    // Clash flags are recomputed from the current tally at the start of each pass.
    std::vector<bool> inClash(count, false);
    for (std::size_t f = 0; f < count; ++f)
      for (std::size_t c = 0; c < tally_.criterionCount() && !inClash[f]; ++c)
        for (int value : tally_.values(c, f))
          if (tally_.clashes(c, poolOf_[f], value)) inClash[f] = true;

    for (std::size_t a = 0; a < count && !swapped; ++a) {
      if (!inClash[a]) continue;
      // Partners are tried by growing distance in seed order, the lower one first, so the nearest
      // acceptable fencer is taken.
      for (std::size_t distance = 1; distance < count && !swapped; ++distance) {
        for (int side : {-1, +1}) {
          // This skips partners below index 0, whose unsigned index would otherwise wrap around.
          if (side < 0 && distance > a) continue;
          const auto o = side < 0 ? a - distance : a + distance;
          if (o >= count || poolOf_[o] == poolOf_[a] || !maySwap(a, o)) continue;
          // The first accepted swap ends the pass, and the next pass starts with fresh clash
          // flags.
          if (trySwap(a, o)) {
            swapped = true;
            break;
          }
        }
      }
    }
  }
}

DrawResult Draw::result(const std::vector<std::string>& criteria) const {
  DrawResult result;
  result.pools.resize(static_cast<std::size_t>(pools_));
  // Fencers are appended in seed order, so each pool lists its fencers by seed.
  for (std::size_t f = 0; f < fencers_.size(); ++f) {
    result.pools[static_cast<std::size_t>(poolOf_[f])].push_back(fencers_[f].id);
    // A move is reported when a fencer's final pool differs from the pool of its serpentine seat.
    if (poolOf_[f] != seats_[f].pool) result.moves.push_back({fencers_[f].id, seats_[f].pool, poolOf_[f]});
  }
  // Clashes come out by criterion, then by value number, then by pool, with each clash's ids in
  // seed order.
  for (std::size_t c = 0; c < criteria.size(); ++c)
    for (int value = 0; value < static_cast<int>(tally_.valueCount(c)); ++value)
      for (int pool = 0; pool < pools_; ++pool) {
        if (!tally_.clashes(c, pool, value)) continue;
        DrawClash clash{pool, criteria[c], tally_.valueName(c, value), {}};
        for (std::size_t f = 0; f < fencers_.size(); ++f) {
          const auto& values = tally_.values(c, f);
          if (poolOf_[f] == pool && std::find(values.begin(), values.end(), value) != values.end())
            clash.ids.push_back(fencers_[f].id);
        }
        result.clashes.push_back(std::move(clash));
      }
  return result;
}

}  // namespace

// Ceiling of holders / pools: 7 holders over 3 pools allow 3 each. With no pools, the limit is the
// holders themselves.
int fairShare(int holders, int pools) { return pools <= 0 ? holders : (holders + pools - 1) / pools; }

std::vector<SnakeSeat> snakeSeats(const PoolSizes& sizes) {
  std::vector<SnakeSeat> seats;
  const int pools = static_cast<int>(sizes.size());
  // There are as many rows as the largest pool has fencers.
  const int rows = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
  for (int row = 0; row < rows; ++row) {
    // For sizes {3,3,2}, row 0 runs pools 0,1,2, row 1 runs 2,1,0, and row 2 runs 0,1 because pool
    // 2 has no third seat.
    const bool ascending = row % 2 == 0;
    for (int i = 0; i < pools; ++i) {
      const int pool = ascending ? i : pools - 1 - i;
      if (sizes[static_cast<std::size_t>(pool)] > row) seats.push_back({pool, row});
    }
  }
  return seats;
}

std::vector<int> snakeOrder(const PoolSizes& sizes) {
  std::vector<int> order;
  // For sizes {3,3,2} this gives 0 1 2 2 1 0 0 1.
  for (const auto& seat : snakeSeats(sizes)) order.push_back(seat.pool);
  return order;
}

DrawResult drawPools(std::span<const DrawEntrant> fencers, const PoolSizes& sizes,
                     const std::vector<std::string>& criteria, SwapPass swaps) {
  // Negative sizes count as 0 seats.
  const auto seats = static_cast<std::size_t>(std::accumulate(
      sizes.begin(), sizes.end(), 0, [](int total, int size) { return total + std::max(size, 0); }));
  // Every seat needs exactly one fencer, so a mismatch throws instead of drawing.
  if (fencers.size() != seats) {
    const auto shorter = std::min(fencers.size(), seats);
    throw std::out_of_range("Nothing at " + std::to_string(shorter) + " of " + std::to_string(shorter));
  }
  Draw draw(fencers, sizes, criteria);
  // Placement must come first, because the swaps start from the pools it fills.
  draw.placeBySerpentine();
  if (swaps == SwapPass::Run) draw.improveBySwaps();
  return draw.result(criteria);
}

}  // namespace varnel::engine
