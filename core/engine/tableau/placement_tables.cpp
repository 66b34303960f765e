/*
 * Plays the placement brackets in which main-table losers fence on for their places. Each main
 * table from 4 up to the placement limit seeds one bracket with its losers. A queue then splits
 * each bracket into a winners' half and a losers' half until brackets of two hand out places, and
 * each bracket is named and listed as it is played.
 */
#include "core/engine/tableau/placement_tables.h"

#include <deque>

namespace varnel::engine {
namespace {

// A bracket still to play for places from to to, with its lines.
struct PendingBracket {
  int from = 0;
  int to = 0;
  std::vector<Slot> slots;
};

bool isThirdPlace(int from, int to) { return from == 3 && to == 4; }

std::string bracketPrefix(int from, int to, int size) {
  if (isThirdPlace(from, to)) return "3/";
  return "p/" + std::to_string(from) + "-" + std::to_string(to) + "/" + std::to_string(size) + "/";
}

std::string bracketId(int from, int to, int size) {
  if (isThirdPlace(from, to)) return "3";
  return "p-" + std::to_string(from) + "-" + std::to_string(to) + "-" + std::to_string(size);
}

// The third-place bout is listed once anyone is in it; other brackets only when some bout is not a
// bye.
bool listed(int from, int to, const BracketTable& bouts) {
  for (const auto& bout : bouts) {
    const bool someone = bout.fencers[0].has_value() || bout.fencers[1].has_value();
    if (isThirdPlace(from, to) ? someone : !bout.bye) return true;
  }
  return false;
}

}  // namespace

PlacementOutcome placementTables(std::span<const BracketTable> mainTables, const Winners& winners, int placement) {
  PlacementOutcome outcome;
  std::deque<PendingBracket> pending;
  // Walks from the smallest table up, since the list is largest first. A decided main bout's loser
  // fills a slot and loses their main-table place; an undecided bout leaves the slot empty,
  // settled only when it was a bye.
  for (auto table = mainTables.rbegin(); table != mainTables.rend(); ++table) {
    const int size = static_cast<int>(table->size()) * 2;
    if (size < 4 || size > placement) continue;
    PendingBracket bracket{size / 2 + 1, size, {}};
    for (const auto& bout : *table) {
      if (bout.decided()) {
        bracket.slots.push_back({bout.loser(), true});
        outcome.replaced.push_back(*bout.loser());
      } else {
        bracket.slots.push_back({std::nullopt, bout.bye});
      }
    }
    pending.push_back(std::move(bracket));
  }

  // Round by round, so the list reads in the order the bouts are fenced.
  while (!pending.empty()) {
    auto bracket = std::move(pending.front());
    pending.pop_front();
    const int size = bracket.to - bracket.from + 1;
    auto round = playRound(bracket.slots, bracketPrefix(bracket.from, bracket.to, size), winners);
    if (size == 2) {
      const auto& bout = round.bouts.front();
      if (bout.winner) outcome.placed[*bout.winner] = bracket.from;
      if (const auto loser = bout.loser()) outcome.placed[*loser] = bracket.to;
    } else {
      // Winners fence for the upper half and losers for the lower: for 5 to 8, middle is 7, giving
      // 5–6 and 7–8, queued behind brackets already waiting.
      const int middle = bracket.from + size / 2;
      pending.push_back({bracket.from, middle - 1, std::move(round.winners)});
      pending.push_back({middle, bracket.to, std::move(round.losers)});
    }
    // Brackets not listed are still played, so their places and slots flow on.
    if (listed(bracket.from, bracket.to, round.bouts))
      outcome.tables.push_back({bracketId(bracket.from, bracket.to, size), bracket.from, bracket.to, size,
                                placementName(bracket.from, bracket.to, size), std::move(round.bouts)});
  }
  return outcome;
}

std::string englishOrdinal(int number) {
  // 11, 12 and 13, like 111, take th.
  const int lastTwo = number % 100;
  const char* suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    if (number % 10 == 1) suffix = "st";
    if (number % 10 == 2) suffix = "nd";
    if (number % 10 == 3) suffix = "rd";
  }
  return std::to_string(number) + suffix;
}

std::string placementName(int from, int to, int size) {
  if (isThirdPlace(from, to)) return "Third place";
  // U+2013, an en dash, between the two places.
  const auto places = englishOrdinal(from) + "\u2013" + englishOrdinal(to);
  if (size == 2) return places + " place";
  if (size == 4) return places + " semi-finals";
  if (size == 8) return places + " quarter-finals";
  return places + " round";
}

}  // namespace varnel::engine
