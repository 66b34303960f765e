/*
 * Plays a tableau with a repechage: from the table of the repechage size down to the final table,
 * main-table losers get a second chance. repechageTableau plays the main tables and feeds each
 * table's losers into repechage rounds. These rounds alternate between crossing them with
 * repechage winners and having repechage winners fence each other, and each round's losers are
 * placed in the block just above the last. repechagePairs builds each crossing and swaps repechage
 * fencers away from repeat bouts. With one fencer going through, the qualifiers then fence a
 * seeded final bracket of eight.
 */
#include "core/engine/tableau/repechage.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "core/engine/tableau/seed_positions.h"
#include "core/engine/tableau/tableau_tables.h"

namespace varnel::engine {
namespace {

bool powerOfTwo(int value) { return value > 0 && std::has_single_bit(static_cast<unsigned>(value)); }

// Each pair becomes two settled slots, top then bottom.
std::vector<Slot> settledSlots(std::span<const BoutPair> pairs) {
  std::vector<Slot> slots;
  slots.reserve(pairs.size() * 2);
  for (const auto& pair : pairs) {
    slots.push_back({pair[0], true});
    slots.push_back({pair[1], true});
  }
  return slots;
}

std::string roundPrefix(int round) { return "r/" + std::to_string(round) + "/"; }

// The slots of a bracket of `size` lines seeded from `fencers` in order; lines beyond them empty.
std::vector<Slot> seededSlots(std::span<const std::string> fencers, int size) {
  std::vector<Slot> slots;
  slots.reserve(static_cast<std::size_t>(size));
  // seedPositions gives the seed number for each line; a seed past the number of fencers leaves a
  // settled empty line, a bye.
  for (int seed : seedPositions(size)) {
    if (seed <= static_cast<int>(fencers.size()))
      slots.push_back({fencers[static_cast<std::size_t>(seed - 1)], true});
    else
      slots.push_back({std::nullopt, true});
  }
  return slots;
}

}  // namespace

std::string repechageRoundName(int round) { return "Rep\u00eachage round " + std::to_string(round); }

std::string finalTableName(int size) {
  if (size == 2) return "Final";
  if (size == 4) return "Semi-finals";
  if (size == 8) return "Quarter-finals";
  return "Table of " + std::to_string(size);
}

RepechagePairing repechagePairs(int size, std::span<const std::string> mainLosers,
                                std::span<const std::string> repechageWinners, const FencedPairs& fenced,
                                std::string_view roundName) {
  RepechagePairing pairing;
  if (size < 2) return pairing;
  const int half = size / 2;
  // Slots 1 to size/2 take main losers and the rest repechage winners, each by index; a slot past
  // a list's end is empty.
  auto fencerAt = [&](int slot) -> std::optional<std::string> {
    const auto& list = slot <= half ? mainLosers : repechageWinners;
    const auto index = static_cast<std::size_t>(slot <= half ? slot - 1 : slot - half - 1);
    if (index < list.size()) return list[index];
    return std::nullopt;
  };

  struct Bout {
    std::optional<std::string> main;
    std::optional<std::string> repechage;
    int repechageSlot = 0;  // the bout's line for a repechage winner, which never moves
    bool repechageOnTop = false;
  };
  const auto lines = seedPositions(size);
  std::vector<Bout> bouts;
  for (std::size_t k = 0; k + 1 < lines.size(); k += 2) {
    // A line above half holds the repechage winner and puts them on top; otherwise the second line
    // is theirs and the main loser takes the first.
    const bool onTop = lines[k] > half;
    const int repechageSlot = onTop ? lines[k] : lines[k + 1];
    const int mainSlot = onTop ? lines[k + 1] : lines[k];
    bouts.push_back({fencerAt(mainSlot), fencerAt(repechageSlot), repechageSlot, onTop});
  }

  auto repeat = [&](const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return a && b && fenced.contains(fencedPair(*a, *b));
  };
  const std::size_t quarter = bouts.size() / 2;  // bouts before it are the top half
  auto sameHalf = [&](std::size_t a, std::size_t b) { return (a < quarter) == (b < quarter); };

  // For each bout whose two fencers already met, its repechage fencer is swapped with another
  // bout's: bouts in the other half first, then the nearest repechage line, then the lowest. The
  // first swap that makes neither bout a repeat is taken and recorded under the round's name; with
  // none, the repeat stands.
  for (std::size_t k = 0; k < bouts.size(); ++k) {
    if (!repeat(bouts[k].main, bouts[k].repechage)) continue;
    std::vector<std::size_t> candidates;
    for (std::size_t j = 0; j < bouts.size(); ++j)
      if (j != k && bouts[j].repechage) candidates.push_back(j);
    std::stable_sort(candidates.begin(), candidates.end(), [&](std::size_t a, std::size_t b) {
      const auto distance = [&](std::size_t j) { return std::abs(bouts[j].repechageSlot - bouts[k].repechageSlot); };
      if (sameHalf(a, k) != sameHalf(b, k)) return !sameHalf(a, k);
      if (distance(a) != distance(b)) return distance(a) < distance(b);
      return bouts[a].repechageSlot < bouts[b].repechageSlot;
    });
    for (const auto j : candidates) {
      if (repeat(bouts[k].main, bouts[j].repechage) || repeat(bouts[j].main, bouts[k].repechage)) continue;
      pairing.swaps.push_back({std::string(roundName), *bouts[k].repechage, *bouts[j].repechage});
      std::swap(bouts[k].repechage, bouts[j].repechage);
      break;
    }
  }

  for (const auto& bout : bouts)
    pairing.pairs.push_back(bout.repechageOnTop ? BoutPair{bout.repechage, bout.main}
                                                : BoutPair{bout.main, bout.repechage});
  return pairing;
}

RepechageOutcome repechageTableau(std::span<const std::string> seeds, const Winners& winners, int repechageSize,
                                  int to) {
  RepechageOutcome outcome;
  if (to < 1) to = 1;
  const int count = static_cast<int>(seeds.size());
  // A final of `to` fencers is played when several go through, else a final table of eight.
  const int finalSize = to > 1 ? to : 8;
  const int size = bracketSize(count);
  // Too few fencers, a bracket or repechage no bigger than the final, or sizes that are not powers
  // of two fall back to a plain tableau.
  if (count <= to || size <= finalSize || repechageSize <= finalSize || !powerOfTwo(repechageSize) ||
      !powerOfTwo(finalSize)) {
    auto play = playTableau(seeds, winners, to);
    outcome.mainTables = std::move(play.tables);
    outcome.placed = std::move(play.places);
    outcome.advancing = std::move(play.advancing);
    outcome.finished = play.finished;
    return outcome;
  }
  // A bracket of 16 with a repechage size of 32 starts its repechage at 16.
  const int start = std::min(repechageSize, size);
  outcome.repechageFrom = start;
  const SeedOrder order(seeds);
  bool allComplete = true;

  // Main tables: those above the repechage place their losers as an ordinary tableau does; from
  // the table of `start` down to the table of `finalSize` the losers go to the repechage.
  std::vector<PlayedRound> main;
  auto slots = seededSlots(seeds, size);
  for (int table = size; table >= finalSize; table /= 2) {
    auto round = playRound(slots, std::to_string(table) + "/", winners);
    // With a bracket of 64 and a repechage from 32, the table of 64's losers are placed 33rd to
    // 64th by seed once it is complete.
    if (table > start && round.complete) placeBySeed(losersOf(round.bouts), table / 2 + 1, order, outcome.placed);
    allComplete = allComplete && round.complete;
    slots = round.winners;
    main.push_back(std::move(round));
  }
  // Tables halve from `size`, so table t sits at index log2(size/t): for 64, the table of 16 is
  // main[2].
  auto mainTable = [&](int table) -> const PlayedRound& {
    return main[static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(size / table)))];
  };

  FencedPairs fenced;
  // Tables below `start` add their pairs as their losers enter the repechage.
  for (int table = size; table >= start; table /= 2) addFencedPairs(mainTable(table).bouts, fenced);

  // Each round's losers take the block of `places` places just above those of the round before.
  int blockEnd = start;
  int number = 1;
  // Places are given only to a complete round that is not waiting, but blockEnd moves on
  // regardless so later blocks stay put. For start 32 and final 8: round 1 places 25–32, the
  // crossing 17–24, the round among winners 13–16, the last crossing 9–12.
  auto addRound = [&](PlayedRound round, bool waiting, int places) {
    if (!waiting && round.complete) placeBySeed(losersOf(round.bouts), blockEnd - places + 1, order, outcome.placed);
    allComplete = allComplete && !waiting && round.complete;
    addFencedPairs(round.bouts, fenced);
    outcome.repechageTables.push_back({number, waiting, round.bouts});
    ++number;
    blockEnd -= places;
    return round;
  };

  // Round 1 fills as the table of `start` is decided; a slot whose main bout was a bye is empty.
  auto previous = addRound(playRound(mainTable(start).losers, roundPrefix(1), winners), false, start / 4);
  for (int table = start / 2; table >= finalSize; table /= 2) {
    const auto& losing = mainTable(table);
    addFencedPairs(losing.bouts, fenced);
    // A round is a placeholder of table/2 bouts until both the main table feeding it and the round
    // before are complete.
    bool waiting = !losing.complete || !previous.complete;
    PlayedRound crossing;
    if (waiting) {
      crossing = waitingRound(table / 2, roundPrefix(number));
    } else {
      const auto name = repechageRoundName(number);
      auto mainLosers = losersOf(losing.bouts);
      order.sort(mainLosers);
      auto pairing = repechagePairs(table, mainLosers, order.fencersBySeed(previous.winners), fenced, name);
      outcome.swaps.insert(outcome.swaps.end(), pairing.swaps.begin(), pairing.swaps.end());
      crossing = playRound(settledSlots(pairing.pairs), roundPrefix(number), winners);
    }
    previous = addRound(std::move(crossing), waiting, table / 2);
    // The crossing with the final table's losers is the last round; its winners join the final.
    if (table == finalSize) break;

    waiting = !previous.complete;
    auto among = waiting ? waitingRound(table / 4, roundPrefix(number))
                         : playRound(previous.winners, roundPrefix(number), winners);
    previous = addRound(std::move(among), waiting, table / 4);
  }

  for (const auto& table : main) outcome.mainTables.push_back(table.bouts);
  // Qualifiers are the main winners by seed, then the repechage survivors by seed.
  auto qualifiers = order.fencersBySeed(main.back().winners);
  const auto repechageSurvivors = order.fencersBySeed(previous.winners);
  qualifiers.insert(qualifiers.end(), repechageSurvivors.begin(), repechageSurvivors.end());

  if (to > 1) {
    if (allComplete) outcome.advancing = std::move(qualifiers);
    outcome.finished = allComplete;
    return outcome;
  }

  outcome.finalWaiting = !allComplete;
  if (outcome.finalWaiting) {
    for (int table = finalSize; table >= 2; table /= 2)
      outcome.finalTables.push_back(waitingRound(table / 2, "f/" + std::to_string(table) + "/").bouts);
    return outcome;
  }
  // The qualifiers are seeded 1 to 8 in their order, and the quarter-final losers placed by it.
  const SeedOrder finalOrder(qualifiers);
  slots = seededSlots(qualifiers, finalSize);
  for (int table = finalSize; table >= 2; table /= 2) {
    auto round = playRound(slots, "f/" + std::to_string(table) + "/", winners);
    // Both semi-final losers are third, with no third-place bout; the final places 1 and 2 and
    // sets finished, and quarter-final losers are placed from 5th by the final order.
    if (table == 4) {
      for (const auto& loser : losersOf(round.bouts)) outcome.placed[loser] = 3;
    } else if (table == 2) {
      const auto& final = round.bouts.front();
      if (final.winner) outcome.placed[*final.winner] = 1;
      if (const auto loser = final.loser()) outcome.placed[*loser] = 2;
      outcome.finished = round.complete;
    } else if (round.complete) {
      placeBySeed(losersOf(round.bouts), table / 2 + 1, finalOrder, outcome.placed);
    }
    slots = round.winners;
    outcome.finalTables.push_back(std::move(round.bouts));
  }
  return outcome;
}

}  // namespace varnel::engine
