#pragma once
// Dealing seeded fencers into pools: serpentine order, with fencers who share a club (or any
// other criterion) kept apart where the rules allow (FIE organisation rules, composition of
// pools, o.13 to o.19). The draw has no randomness of its own: the seed order carries the lot,
// so the same fencers in the same order always give the same pools.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/engine/pools/pool_sizes.h"

namespace varnel::engine {

// Where a seed position falls: its 0-based pool and the serpentine row it is dealt in
// (row 0 holds the top seed of every pool).
struct SnakeSeat {
  int pool = 0;
  int row = 0;
  bool operator==(const SnakeSeat&) const = default;
};

std::vector<SnakeSeat> snakeSeats(const PoolSizes& sizes);

// For each seed position, the 0-based pool it falls in.
// snakeOrder({3, 3}) == {0, 1, 1, 0, 0, 1}
std::vector<int> snakeOrder(const PoolSizes& sizes);

// One fencer to draw. `rank` is the key that decides which fencers may swap places; equal ranks
// (two fencers without one included) may always swap. `groups` holds, per criterion, the values
// the fencer has (the club key under "club"; an empty list without a club).
struct DrawEntrant {
  std::string id;
  std::optional<double> rank;
  std::map<std::string, std::vector<std::string>, std::less<>> groups;
};

struct DrawMove {
  std::string id;
  int from = 0;  // serpentine pool
  int to = 0;    // final pool
  bool operator==(const DrawMove&) const = default;
};

struct DrawClash {
  int pool = 0;
  std::string criterion;
  std::string value;
  std::vector<std::string> ids;  // seed order
  bool operator==(const DrawClash&) const = default;
};

struct DrawResult {
  std::vector<std::vector<std::string>> pools;  // ids per pool, in seed order
  std::vector<DrawMove> moves;                  // seed order
  std::vector<DrawClash> clashes;               // by criterion, value (first seen), pool
  bool operator==(const DrawResult&) const = default;
};

inline const std::vector<std::string>& clubCriterion() {
  static const std::vector<std::string> criteria{"club"};
  return criteria;
}

// Whether the draw tries swaps after dealing; skipping them shows what the dealing alone did.
enum class SwapPass { Run, Skip };

// Deals `fencers` (in seed order) into pools of `sizes`. The fencer count must equal the sum of
// the sizes; anything else is a caller's bug and throws std::out_of_range.
DrawResult drawPools(std::span<const DrawEntrant> fencers, const PoolSizes& sizes,
                     const std::vector<std::string>& criteria = clubCriterion(), SwapPass swaps = SwapPass::Run);

// How many fencers of one value a pool may hold before it is a clash: ceil(holders / pools).
int fairShare(int holders, int pools);

}  // namespace varnel::engine
