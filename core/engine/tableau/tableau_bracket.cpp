/*
 * Plays a bracket round by round. playRound pairs slots into bouts keyed by prefix and number. It
 * takes winners from the results map or settles byes, then returns winner and loser slots that
 * feed the next round or a repechage. SeedOrder ranks ids by their position in the seed list, for
 * ordering and placing losers. Fenced pairs record who has already met.
 */
#include "core/engine/tableau/tableau_bracket.h"

#include <algorithm>
#include <limits>

namespace varnel::engine {

std::optional<std::string> BracketBout::loser() const {
  if (!decided()) return std::nullopt;
  // The bout is decided, so both sides are set and the winner equals one of them; the other side
  // is the loser.
  return *winner == *fencers[0] ? fencers[1] : fencers[0];
}

std::pair<std::string, std::string> fencedPair(std::string_view a, std::string_view b) {
  // Ordering the ids makes (a,b) and (b,a) the same set entry: ("f09","f02") gives {"f02","f09"}.
  if (b < a) std::swap(a, b);
  return {std::string(a), std::string(b)};
}

void addFencedPairs(std::span<const BracketBout> bouts, FencedPairs& fenced) {
  // Only decided bouts count; byes and open bouts add no pair.
  for (const auto& bout : bouts)
    if (bout.decided()) fenced.insert(fencedPair(*bout.fencers[0], *bout.fencers[1]));
}

PlayedRound playRound(std::span<const Slot> slots, std::string_view prefix, const Winners& winners) {
  PlayedRound round;
  // A trailing odd slot forms no bout.
  const std::size_t count = slots.size() / 2;
  round.bouts.reserve(count);
  round.winners.reserve(count);
  round.losers.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    const Slot& top = slots[2 * k];
    const Slot& bottom = slots[2 * k + 1];
    BracketBout bout;
    bout.key.reserve(prefix.size() + 3);
    // With prefix "64/" and k = 0 the key is "64/1".
    bout.key.append(prefix).append(std::to_string(k + 1));
    bout.fencers = {top.fencer, bottom.fencer};
    Slot winner;
    Slot loser;
    if (bout.full()) {
      const auto found = winners.find(bout.key);
      // A stored winner that names neither fencer is ignored, and the bout stays open.
      if (found != winners.end() && (found->second == *top.fencer || found->second == *bottom.fencer)) {
        bout.winner = found->second;
        winner = {bout.winner, true};
        loser = {bout.loser(), true};
      }
    } else if (top.settled && bottom.settled) {
      bout.bye = true;
      bout.winner = top.fencer ? top.fencer : bottom.fencer;
      winner = {bout.winner, true};
      // The loser of a bye is settled as nobody, so any slot it feeds is an empty side for good.
      loser = {std::nullopt, true};
    }
    // A bye between two empty sides has a settled winner of nobody, so it does not make the round
    // incomplete.
    if (!winner.settled) round.complete = false;
    round.bouts.push_back(std::move(bout));
    round.winners.push_back(std::move(winner));
    round.losers.push_back(std::move(loser));
  }
  return round;
}

PlayedRound waitingRound(int bouts, std::string_view prefix) {
  // Default slots are unsettled and empty, so no bout becomes a bye, and every winner slot stays
  // unsettled.
  const std::vector<Slot> slots(static_cast<std::size_t>(2 * bouts));
  return playRound(slots, prefix, {});
}

SeedOrder::SeedOrder(std::span<const std::string> seeds) {
  // emplace keeps the first position of an id that appears twice.
  for (std::size_t i = 0; i < seeds.size(); ++i) seedOf_.emplace(seeds[i], static_cast<int>(i) + 1);
}

int SeedOrder::seedOf(const std::string& id) const {
  const auto found = seedOf_.find(id);
  return found == seedOf_.end() ? 0 : found->second;
}

void SeedOrder::sort(std::vector<std::string>& ids) const {
  // Unseeded ids (only a caller's own lists can hold them) go last, in their order.
  std::vector<std::pair<int, std::string>> keyed;
  keyed.reserve(ids.size());
  for (auto& id : ids) {
    const int seed = seedOf(id);
    keyed.emplace_back(seed == 0 ? std::numeric_limits<int>::max() : seed, std::move(id));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = std::move(keyed[i].second);
}

std::vector<std::string> SeedOrder::fencersBySeed(std::span<const Slot> slots) const {
  std::vector<std::string> ids;
  for (const auto& slot : slots)
    if (slot.fencer) ids.push_back(*slot.fencer);
  sort(ids);
  return ids;
}

std::vector<std::string> losersOf(std::span<const BracketBout> bouts) {
  std::vector<std::string> losers;
  for (const auto& bout : bouts)
    if (auto loser = bout.loser()) losers.push_back(std::move(*loser));
  return losers;
}

void placeBySeed(std::vector<std::string> ids, int first, const SeedOrder& order, Places& places) {
  order.sort(ids);
  // Losers with seeds 12 and 5 and first = 9 give seed 5 place 9 and seed 12 place 10. An id
  // already in places is overwritten.
  for (const auto& id : ids) places[id] = first++;
}

}  // namespace varnel::engine
