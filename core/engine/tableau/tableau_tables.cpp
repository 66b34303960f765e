/*
 * Plays a seeded bracket table by table, from the bracket size down to `to`. The winner slots of
 * each round become the next round's slots. Along the way it gathers the bouts, the places of the
 * losers and the fencers still standing. Each of the three public readers runs the whole play and
 * keeps one part of it.
 */
#include "core/engine/tableau/tableau_tables.h"

#include "core/engine/tableau/seed_positions.h"

namespace varnel::engine {

TableauPlay playTableau(std::span<const std::string> seeds, const Winners& winners, int to) {
  TableauPlay play;
  // Anything below 1 is treated as fenced to the final.
  if (to < 1) to = 1;
  const int count = static_cast<int>(seeds.size());
  // When the seeds fit within `to` nobody fences: all of them advance and no tables are made.
  if (count <= to) {
    play.advancing.assign(seeds.begin(), seeds.end());
    if (to == 1 && count == 1) play.places[seeds[0]] = 1;  // alone in a tableau fenced to the final
    play.finished = true;
    return play;
  }
  const SeedOrder order(seeds);
  const int size = bracketSize(count);
  std::vector<Slot> slots;
  slots.reserve(static_cast<std::size_t>(size));
  // Positions above the seed count become empty slots, which are the byes of the first table.
  for (int seed : seedPositions(size)) {
    if (seed <= count)
      slots.push_back({seeds[static_cast<std::size_t>(seed - 1)], true});
    else
      slots.push_back({std::nullopt, true});
  }

  bool lastComplete = false;
  // With 5 seeds and to 1, the tables are 8, 4 and 2. The table of 8 places its losers 5th to 8th
  // by seed once it is complete, the semi-final losers are 3rd, and the final gives 1st and 2nd.
  for (int table = size; table > to; table /= 2) {
    auto round = playRound(slots, std::to_string(table) + "/", winners);
    if (to == 1 && table == 4) {
      for (const auto& loser : losersOf(round.bouts)) play.places[loser] = 3;
    } else if (to == 1 && table == 2) {
      const auto& final = round.bouts.front();
      if (final.decided()) {
        play.places[*final.winner] = 1;
        play.places[*final.loser()] = 2;
      }
    } else if (round.complete) {
      // The first place given is table/2+1, so for example losers of the table of 16 start at 9.
      placeBySeed(losersOf(round.bouts), table / 2 + 1, order, play.places);
    }
    lastComplete = round.complete;
    slots = std::move(round.winners);
    play.tables.push_back(std::move(round.bouts));
  }
  // At this point the slots hold the winners of the last table played.
  play.advancing = order.fencersBySeed(slots);
  // The play is finished when the last table was complete, or never when no table was played.
  play.finished = lastComplete;
  return play;
}

std::vector<BracketTable> tableauTables(std::span<const std::string> seeds, const Winners& winners, int to) {
  return playTableau(seeds, winners, to).tables;
}

Places tableauPlaces(std::span<const std::string> seeds, const Winners& winners, int to) {
  return playTableau(seeds, winners, to).places;
}

TableauWinners tableauWinners(std::span<const std::string> seeds, const Winners& winners, int to) {
  auto play = playTableau(seeds, winners, to);
  return {std::move(play.advancing), play.finished};
}

std::string mainTableName(int size) {
  if (size == 2) return "Final";
  if (size == 4) return "Semi-finals";
  return "Table of " + std::to_string(size);
}

}  // namespace varnel::engine
