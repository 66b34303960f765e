#pragma once
// The bracket as the tableau's rules see it: bouts named by their key in the tableau ("64/1",
// "r/2/3", "f/8/1", "p/5-8/4/2", "3/1"), each with up to two fencer ids and a winner once known.
// Every part of a tableau (main tables, repechage, final, placement bouts) is played here, round
// by round, from slots that say who stands where and whether that is known for good.

#include <array>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace varnel::engine {

// The winner's id by bout key, as the stored results give it.
using Winners = std::unordered_map<std::string, std::string>;

// Place by fencer id.
using Places = std::unordered_map<std::string, int>;

struct BracketBout {
  std::string key;
  std::array<std::optional<std::string>, 2> fencers;  // top, bottom; an empty side has nobody
  std::optional<std::string> winner;
  bool bye = false;  // one side is empty for good: the other goes through unfenced
  bool operator==(const BracketBout&) const = default;

  bool full() const { return fencers[0] && fencers[1]; }
  bool decided() const { return full() && winner; }
  std::optional<std::string> loser() const;  // of a decided bout
};

using BracketTable = std::vector<BracketBout>;

// Pairs of fencers who already met in this tableau, the smaller id first.
using FencedPairs = std::set<std::pair<std::string, std::string>>;

std::pair<std::string, std::string> fencedPair(std::string_view a, std::string_view b);

// Adds the pair of every decided bout.
void addFencedPairs(std::span<const BracketBout> bouts, FencedPairs& fenced);

// One line of a round: who stands there, and whether that is known for good (nobody ever, or a
// fencer who will not change while the results stand).
struct Slot {
  std::optional<std::string> fencer;
  bool settled = false;
  bool operator==(const Slot&) const = default;
};

struct PlayedRound {
  BracketTable bouts;
  std::vector<Slot> winners;  // one per bout, in bout order
  std::vector<Slot> losers;   // one per bout, in bout order
  bool complete = true;       // every bout has its winner or is a bye
};

// Plays slots in pairs (1-2, 3-4, ...), bout k keyed `{prefix}{k}`. A bout with two fencers takes
// its winner from `winners` when that names one of them; a bout whose two slots are settled and
// has an empty side is a bye, won by the fencer on the other side (by nobody when both are empty).
PlayedRound playRound(std::span<const Slot> slots, std::string_view prefix, const Winners& winners);

// A round that cannot be filled yet: `bouts` empty bouts, nothing settled.
PlayedRound waitingRound(int bouts, std::string_view prefix);

// Seeds by fencer id, for putting fencers "in seed order".
class SeedOrder {
 public:
  explicit SeedOrder(std::span<const std::string> seeds);
  int seedOf(const std::string& id) const;  // 0 for an id that is not seeded
  void sort(std::vector<std::string>& ids) const;
  // The fencers of the slots, empty ones left out, in seed order.
  std::vector<std::string> fencersBySeed(std::span<const Slot> slots) const;

 private:
  std::unordered_map<std::string, int> seedOf_;
};

// The losers of the decided bouts, in bout order.
std::vector<std::string> losersOf(std::span<const BracketBout> bouts);

// Gives `first`, `first + 1`, ... to `ids` in seed order.
void placeBySeed(std::vector<std::string> ids, int first, const SeedOrder& order, Places& places);

}  // namespace varnel::engine
