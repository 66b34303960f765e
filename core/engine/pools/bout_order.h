#pragma once
// The order in which the bouts of one pool are fenced, and which fencer takes which number.
//
// The tables are the published round-robin orders for pools of 3 to 12 (FIE organisation
// rules, o.37 "order of bouts in pools"), the two-piste orders used for wheelchair pools, and
// three orders that let clubmates in a pool of 6 or 7 meet each other first.

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace varnel::engine {

// One bout of a pool as two 1-based position numbers; `first` fences on the right.
struct BoutNumbers {
  int first = 0;
  int second = 0;
  bool operator==(const BoutNumbers&) const = default;
};

using BoutOrder = std::vector<BoutNumbers>;

// parseBoutOrder("1-2 3-4\n5-1") == {{1,2},{3,4},{5,1}}; a missing number reads as 0.
BoutOrder parseBoutOrder(std::string_view text);

// The single-piste table of a pool size, or nullptr for a size without one (outside 3..12).
const BoutOrder* singlePisteBoutOrder(int size);

struct TwoPisteBoutOrder {
  BoutOrder first;   // piste 1
  BoutOrder second;  // piste 2
};

// The two-piste table of a pool size, or nullptr for a size without one (outside 4..12).
const TwoPisteBoutOrder* twoPisteBoutOrder(int size);

struct PistedBouts {
  BoutOrder bouts;
  std::vector<int> pistes;  // 1 or 2, one per bout
};

// Piste 1's k-th bout, then piste 2's k-th bout, for k = 1, 2, ...; a list used up is skipped.
PistedBouts interleaveTwoPistes(const TwoPisteBoutOrder& table);

// The longest leading run of `order` in which no position appears twice.
BoutOrder openingBouts(const BoutOrder& order);

enum class ClubmateOrder { SixWithThree, SixWithFour, SevenWithThree };
const BoutOrder& clubmateBoutOrder(ClubmateOrder which);

struct PoolEntrant {
  std::string id;
  std::string team;  // the club key; empty for a fencer without a club
};

enum class Pistes { One, Two };
enum class BoutOrderRule { Standard, Team, Fallback };

std::string_view boutOrderRuleName(BoutOrderRule rule);  // "standard", "team", "fallback"

struct PoolBoutOrder {
  std::vector<std::string> order;  // the fencer at position k is element k - 1
  BoutOrder bouts;                 // in fencing order
  std::vector<int> pistes;         // only for two pistes: the piste of each bout
  BoutOrderRule rule = BoutOrderRule::Standard;
};

// Why a pool has no bout order: its size has no table. Only damaged data gets here, since pool
// making keeps every pool between 3 and 12 fencers.
struct BoutOrderFailure {
  std::string text;  // "No bout order for a pool of 13"
  bool operator==(const BoutOrderFailure&) const = default;
};

using BoutOrderOutcome = std::variant<PoolBoutOrder, BoutOrderFailure>;

// Numbers the fencers of one pool (given in pool order) and orders its bouts so that clubmates
// meet each other first. The same input always gives the same result.
BoutOrderOutcome orderPoolBouts(std::span<const PoolEntrant> fencers, Pistes pistes = Pistes::One);

}  // namespace varnel::engine
