#pragma once
// Placement bouts: the losers of the last tables fence on for every place down to 4, 8, 16 or 32.

#include <span>
#include <string>
#include <vector>

#include "core/engine/tableau/tableau_bracket.h"

namespace varnel::engine {

struct PlacementBracket {
  std::string id;  // "3" for the third-place bout, else "p-{from}-{to}-{size}"
  int from = 0;
  int to = 0;
  int size = 0;  // places fenced for: to - from + 1
  std::string name;
  BracketTable bouts;
  bool operator==(const PlacementBracket&) const = default;
};

struct PlacementOutcome {
  std::vector<PlacementBracket> tables;  // round by round: third place, 5th-8th, 5th-6th, 7th-8th, 9th-16th, ...
  Places placed;
  std::vector<std::string> replaced;  // whose place from the main tables no longer counts
};

// The placement brackets fed by the main tables of size 4 up to `placement` (`mainTables` as
// tableauTables gives them, largest first). The losers of the table of s fence for places
// s/2+1 to s; each bracket's winners then fence for the upper half of its places and its losers
// for the lower half, down to brackets of two that place their winner and loser. A slot whose
// main bout was a bye is empty for good and gives a bye. The bracket for 3 to 4 is the single
// bout "3/1"; the others have keys "p/{from}-{to}/{size}/{n}".
PlacementOutcome placementTables(std::span<const BracketTable> mainTables, const Winners& winners, int placement = 4);

// "Third place", or "{from}–{to} place" (2 places), "semi-finals" (4), "quarter-finals" (8),
// "round" (more), with English ordinals: placementName(5, 8, 4) == "5th–8th semi-finals".
std::string placementName(int from, int to, int size);

// 1st, 2nd, 3rd, 4th, ..., 11th, 12th, 13th, ..., 21st.
std::string englishOrdinal(int number);

}  // namespace varnel::engine
