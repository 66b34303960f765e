#pragma once
// The repechage: losers of the early tables fence again, and the best of them join the main
// survivors in a final of 8 (or among those who advance from a tableau fenced until some remain).

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/tableau/tableau_bracket.h"

namespace varnel::engine {

// A repechage pairing changed so that two fencers do not meet again.
struct RepechageSwap {
  std::string round;        // the round's name
  std::string moved;        // the repechage winner taken out of the repeat
  std::string swappedWith;  // the repechage winner put in their place
  bool operator==(const RepechageSwap&) const = default;
};

using BoutPair = std::array<std::optional<std::string>, 2>;  // top, bottom

struct RepechagePairing {
  std::vector<BoutPair> pairs;  // in bout order
  std::vector<RepechageSwap> swaps;
  bool operator==(const RepechagePairing&) const = default;
};

// Sets main losers (slots 1 to size/2, by seed) against repechage winners (slots size/2+1 to
// size, by seed) through seedPositions(size), so the best main loser meets the weakest repechage
// winner; shorter lists leave their last slots empty. A bout that would repeat a pair in
// `fenced` swaps its repechage winner with that of another bout: first from the other half of
// the bracket, then from the same half, each by nearest slot, taking the first for which neither
// new bout is a repeat. When none works the repeat stays.
RepechagePairing repechagePairs(int size, std::span<const std::string> mainLosers,
                                std::span<const std::string> repechageWinners, const FencedPairs& fenced,
                                std::string_view roundName);

struct RepechageRound {
  int round = 0;         // 1, 2, ...
  bool waiting = false;  // the main table or the round that feeds it is not complete yet
  BracketTable bouts;
  bool operator==(const RepechageRound&) const = default;
};

struct RepechageOutcome {
  std::vector<BracketTable> mainTables;  // largest first
  std::vector<RepechageRound> repechageTables;
  std::vector<BracketTable> finalTables;  // 8, 4, 2 when fenced to the final
  bool finalWaiting = false;
  std::vector<RepechageSwap> swaps;
  Places placed;
  std::vector<std::string> advancing;  // when fenced until some remain
  int repechageFrom = 0;               // the table whose losers start the repechage; 0 without one
  bool finished = false;
};

// With f = `to` when above 1, else 8 (the final of 8): when neither the bracket nor the
// repechage size is bigger than f this is an ordinary tableau. Otherwise, from the table of
// c = min(repechageSize, bracket size): its losers fence repechage round 1 in bout order; the
// losers of every later main table meet the previous round's winners (repechagePairs), and
// between two such rounds the repechage winners meet each other. Losers of each repechage round
// take the next block of places upward, by seed, once the round is complete. The main survivors
// and then the repechage survivors advance, or are seeded 1 to 8 into the final tables.
RepechageOutcome repechageTableau(std::span<const std::string> seeds, const Winners& winners, int repechageSize = 32,
                                  int to = 1);

// "Repêchage round {n}".
std::string repechageRoundName(int round);

// The name of a table of the final after a repechage: "Final", "Semi-finals", "Quarter-finals",
// else "Table of {n}".
std::string finalTableName(int size);

}  // namespace varnel::engine
