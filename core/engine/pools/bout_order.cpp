/*
 * Gives each fencer of one pool a number and orders the pool's bouts using fixed tables. tables()
 * parses those tables from text once. orderPoolBouts sends a pool to the two-piste or the
 * one-piste path. Each path uses clubGroups to group fencers by club. It then either picks a
 * clubmate table, pins club pairs onto the table's first bouts through Positions, or keeps pool
 * order and reorders the standard table with clubmatesFirst. The result records which of these
 * rules applied.
 */
#include "core/engine/pools/bout_order.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace varnel::engine {
namespace {

// FIE organisation rules, round of pools (o.12): the bout order of a pool of each size. Kept as
// text so a reader can hold it against the printed tables; parsed once on first use.
constexpr std::array<std::string_view, 10> singlePisteTexts{
    "2-3 1-3 1-2",
    "1-4 2-3 1-3 2-4 3-4 1-2",
    "1-2 3-4 5-1 2-3 5-4 1-3 2-5 4-1 3-5 4-2",
    "1-2 4-3 6-5 3-1 2-6 5-4 1-6 3-5 4-2 5-1 6-4 2-3 1-4 5-2 3-6",
    "1-4 2-5 3-6 7-1 5-4 2-3 6-7 5-1 4-3 6-2 5-7 3-1 4-6 7-2 3-5 1-6 2-4 7-3 6-5 1-2 4-7",
    "2-3 1-5 7-4 6-8 1-2 3-4 5-6 8-7 4-1 5-2 8-3 6-7 4-2 8-1 7-5 3-6 2-8 5-4 6-1 3-7 4-8 2-6 3-5 "
    "1-7 4-6 8-5 7-2 1-3",
    "1-9 2-8 3-7 4-6 1-5 2-9 8-3 7-4 6-5 1-2 9-3 8-4 7-5 6-1 3-2 9-4 5-8 7-6 3-1 2-4 5-9 8-6 7-1 "
    "4-3 5-2 6-9 8-7 4-1 5-3 6-2 9-7 1-8 4-5 3-6 2-7 9-8",
    "1-4 6-9 2-5 7-10 3-1 8-6 4-5 9-10 2-3 7-8 5-1 10-6 4-2 9-7 5-3 10-8 1-2 6-7 3-4 8-9 5-10 1-6 "
    "2-7 3-8 4-9 6-5 10-2 8-1 7-4 9-3 2-6 5-8 4-10 1-9 3-7 8-2 6-4 9-5 10-3 7-1 4-8 2-9 3-6 5-7 "
    "1-10",
    "1-2 7-8 4-5 10-11 2-3 8-9 5-6 3-1 9-7 6-4 2-5 8-11 1-4 7-10 5-3 11-9 1-6 4-2 10-8 3-6 5-1 "
    "11-7 3-4 9-10 6-2 1-7 3-9 10-4 8-2 5-11 1-8 9-2 3-10 4-11 6-7 9-1 2-10 11-3 7-5 6-8 10-1 "
    "11-2 4-7 8-5 6-9 11-1 7-3 4-8 9-5 6-10 2-7 8-3 4-9 10-5 6-11",
    "1-2 3-4 5-6 7-8 9-10 11-12 3-1 2-4 7-5 6-8 11-9 10-12 4-1 2-3 8-5 6-7 12-9 10-11 1-5 4-8 6-2 "
    "7-3 9-1 12-5 4-10 8-11 2-7 3-6 5-9 1-12 8-10 11-4 5-2 9-7 12-3 1-6 10-2 5-11 8-9 4-7 3-10 "
    "12-6 11-1 2-8 9-4 7-10 5-3 6-11 2-12 1-8 4-5 9-3 7-11 10-6 8-12 9-2 7-1 6-4 3-11 10-5 12-7 "
    "6-9 8-3 1-10 4-12 11-2",
};
// Entry 0 of singlePisteTexts is the pool of 3. singlePisteBoutOrder subtracts this value to find
// a size's entry, so a pool of 12 reads entry 9.
constexpr int smallestSinglePiste = 3;

// Wheelchair pools fence on two pistes at once; each pair of lists covers the round robin.
constexpr std::array<std::array<std::string_view, 2>, 9> twoPisteTexts{{
    {"1-2 4-2 4-1", "3-4 3-1 3-2"},
    {"1-2 3-2 3-4 2-4 2-5", "4-5 4-1 5-1 5-3 1-3"},
    {"1-2 5-2 5-1 3-1 3-5 4-5 4-1 2-3", "3-4 3-6 4-6 4-2 6-2 6-1 6-5"},
    {"1-2 3-2 3-7 2-7 2-4 3-4 3-1 4-1 4-7 1-7", "4-5 4-6 1-6 1-5 6-5 6-7 5-7 5-2 6-2 6-3 5-3"},
    {"1-2 3-2 3-4 1-4 1-3 6-3 6-1 5-1 5-2 6-2 6-4 5-4 5-3 2-4",
     "5-6 7-6 7-8 5-8 5-7 2-7 2-8 4-8 4-7 3-7 3-8 1-8 1-7 6-8"},
    {"5-1 6-1 6-2 7-2 7-1 2-1 2-5 7-5 7-9 2-9 2-4 7-4 7-8 2-8 2-3 6-3 6-7 3-7",
     "3-9 4-9 4-8 3-8 3-4 6-4 6-8 1-8 1-3 5-3 5-6 9-6 9-1 4-1 4-5 8-5 8-9 5-9"},
    {"1-2 1-5 6-5 6-7 8-7 8-9 10-9 10-3 1-3 1-8 5-8 5-2 6-2 6-3 7-3 7-4 10-4 10-5 7-5 7-9 3-9 "
     "6-10 5-9",
     "3-4 3-8 4-8 4-5 3-5 3-2 8-2 8-6 4-6 4-2 7-2 7-10 8-10 1-4 9-4 9-6 1-6 1-9 2-9 2-10 1-10 "
     "1-7"},
    {"1-2 1-5 2-5 2-6 7-6 7-2 3-2 3-6 8-6 8-3 5-3 5-7 9-7 9-8 10-8 10-11 7-11 7-4 2-4 2-8 1-8 1-9 "
     "11-9 11-5 8-5 8-11 6-11 6-4",
     "3-4 3-7 10-7 10-5 4-5 4-8 7-8 7-1 11-1 11-2 9-2 9-3 1-3 1-4 9-4 9-6 5-6 5-9 10-9 10-4 11-4 "
     "11-3 10-3 10-1 6-1 6-10 2-10"},
    {"1-2 1-5 6-5 6-7 3-7 3-8 6-8 6-9 3-9 3-1 8-1 8-5 3-5 3-10 4-10 4-5 9-5 9-1 6-1 6-4 11-4 "
     "11-3 12-3 12-4 2-4 2-12 7-12 7-5 2-11 2-8 7-8 7-10 8-10",
     "3-4 8-4 8-9 10-9 10-11 1-11 1-12 5-12 5-10 6-10 6-2 7-2 7-11 6-11 6-12 8-12 8-11 5-11 5-2 "
     "3-2 3-6 1-7 9-7 9-11 12-11 9-4 9-2 10-2 10-12 9-12 1-10 1-4 7-4"},
}};
// Entry 0 of twoPisteTexts is the pool of 4, so its nine entries cover pools of 4 to 12.
constexpr int smallestTwoPiste = 4;

// Indexed by the value of ClubmateOrder, in the order SixWithThree, SixWithFour, SevenWithThree.
// The third list covers all 21 bouts of seven fencers.
constexpr std::array<std::string_view, 3> clubmateTexts{
    "1-2 4-5 2-3 5-6 3-1 6-4 2-5 1-4 5-3 1-6 4-2 3-6 5-1 3-4 6-2",
    "3-1 4-2 1-4 2-3 5-6 1-2 3-4 1-6 2-5 3-6 4-5 6-2 5-1 6-4 5-3",
    "1-2 4-5 6-7 3-1 4-7 2-3 5-1 6-2 3-4 7-5 1-6 4-2 7-3 5-6 1-4 2-7 5-3 6-4 7-1 2-5 3-6",
};

// The parsed forms of the three text tables, with the same order and indexing as their texts.
struct Tables {
  std::vector<BoutOrder> single;
  std::vector<TwoPisteBoutOrder> two;
  std::vector<BoutOrder> clubmate;
};

const Tables& tables() {
  // A function-local static is built on the first call only, and C++ runs that build once even
  // when several threads arrive together. Later calls return the same object, so the pointers
  // handed out by singlePisteBoutOrder and twoPisteBoutOrder stay valid.
  static const Tables parsed = [] {
    Tables result;
    for (auto text : singlePisteTexts) result.single.push_back(parseBoutOrder(text));
    for (const auto& pair : twoPisteTexts)
      result.two.push_back({parseBoutOrder(pair[0]), parseBoutOrder(pair[1])});
    for (auto text : clubmateTexts) result.clubmate.push_back(parseBoutOrder(text));
    return result;
  }();
  return parsed;
}

// Tests the six ASCII whitespace characters without a locale, so the separators parseBoutOrder
// accepts never vary with the program's locale.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

int readNumber(std::string_view digits) {
  int value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Anything but a whole decimal number reads as 0. "12" gives 12, while "1x", "" and a value too
  // big for int give 0, because from_chars either reports an error or stops before the end.
  if (error != std::errc{} || end != digits.data() + digits.size()) return 0;
  return value;
}

// Fencers sharing a club key, largest group first; equal sizes keep the order in which their
// first member appears in the pool. Only groups of two or more count.
struct ClubGroups {
  std::vector<std::vector<std::size_t>> groups;  // indexes into the pool, in pool order
  std::vector<std::size_t> rest;                 // fencers in no group, in pool order

  // Gives 0 when there is no group. Groups are sorted largest first, so the front one is the
  // largest.
  std::size_t largest() const { return groups.empty() ? 0 : groups.front().size(); }
  std::size_t second() const { return groups.size() < 2 ? 0 : groups[1].size(); }
  // Also true when there are no groups at all, since all_of holds on an empty range. A pool
  // without clubmates therefore takes the pairs branch in onePiste and twoPistes with nothing
  // pinned.
  bool onlyPairs() const {
    return std::all_of(groups.begin(), groups.end(), [](const auto& group) { return group.size() == 2; });
  }
};

ClubGroups clubGroups(std::span<const PoolEntrant> fencers) {
  std::vector<std::vector<std::size_t>> byTeam;
  // Keys are views into the fencers' own team strings, which live for the whole call.
  std::map<std::string_view, std::size_t> teamIndex;
  for (std::size_t i = 0; i < fencers.size(); ++i) {
    // Fencers without a club key never join a group, so they always end up in rest.
    if (fencers[i].team.empty()) continue;
    auto [found, inserted] = teamIndex.try_emplace(fencers[i].team, byTeam.size());
    if (inserted) byTeam.emplace_back();
    byTeam[found->second].push_back(i);
  }
  ClubGroups result;
  std::vector<bool> grouped(fencers.size(), false);
  for (auto& members : byTeam) {
    // A club met only once makes no group, and its lone fencer goes to rest below.
    if (members.size() < 2) continue;
    for (auto i : members) grouped[i] = true;
    result.groups.push_back(std::move(members));
  }
  // stable_sort keeps groups of equal size in the order of their first member. With teams
  // A,B,A,C,B,A the groups are A {0,2,5} then B {1,4}, and rest is {3}.
  std::stable_sort(result.groups.begin(), result.groups.end(),
                   [](const auto& a, const auto& b) { return a.size() > b.size(); });
  for (std::size_t i = 0; i < fencers.size(); ++i)
    if (!grouped[i]) result.rest.push_back(i);
  return result;
}

// Positions under construction: some fencers are put at given numbers, then every free number,
// from 1 upward, takes the remaining fencers in pool order.
class Positions {
 public:
  // Every position starts empty and every fencer unplaced. put takes a 1-based position and a
  // 0-based fencer index. Each position and each fencer must be put at most once, and positions
  // must lie in 1..size.
  explicit Positions(std::size_t size) : atPosition_(size), placed_(size, false) {}

  void put(int position, std::size_t fencer) {
    atPosition_[static_cast<std::size_t>(position - 1)] = fencer;
    placed_[fencer] = true;
  }

  // Example: for size 5 after put(1,3) and put(2,4), the empty positions 3, 4 and 5 take fencers
  // 0, 1 and 2, giving the order {f3, f4, f0, f1, f2}.
  std::vector<std::string> fill(std::span<const PoolEntrant> fencers) {
    std::size_t next = 0;
    for (auto& slot : atPosition_) {
      if (slot) continue;
      while (placed_[next]) ++next;
      slot = next;
      placed_[next] = true;
    }
    std::vector<std::string> order;
    order.reserve(atPosition_.size());
    // Every slot is filled by this point, so each optional has a value.
    for (const auto& slot : atPosition_) order.push_back(fencers[*slot].id);
    return order;
  }

 private:
  std::vector<std::optional<std::size_t>> atPosition_;
  std::vector<bool> placed_;
};

// Plain pool order: fencer k takes position k + 1.
std::vector<std::string> poolOrder(std::span<const PoolEntrant> fencers) {
  std::vector<std::string> order;
  for (const auto& fencer : fencers) order.push_back(fencer.id);
  return order;
}

// Clubmates fence each other before anyone else; beyond that, the bout whose fencers have rested
// longest goes next, so nobody fences twice running when it can be avoided.
BoutOrder clubmatesFirst(std::span<const PoolEntrant> fencers, const BoutOrder& table) {
  const auto size = fencers.size();
  // Positions are 1-based, as in the tables. Two fencers are clubmates only if they share a
  // non-empty club key.
  auto clubmates = [&](int a, int b) {
    const auto& teamA = fencers[static_cast<std::size_t>(a - 1)].team;
    return !teamA.empty() && teamA == fencers[static_cast<std::size_t>(b - 1)].team;
  };
  // Indexed by position, with slot 0 unused. Holds how many clubmate bouts each position still has
  // to fence, and these counts decide which bouts may be chosen.
  std::vector<int> clubmateBoutsLeft(size + 1, 0);
  for (const auto& bout : table)
    if (clubmates(bout.first, bout.second)) {
      ++clubmateBoutsLeft[static_cast<std::size_t>(bout.first)];
      ++clubmateBoutsLeft[static_cast<std::size_t>(bout.second)];
    }

  constexpr int neverFenced = -1;
  // A fencer who has not fenced yet gets a rest of the bouts placed so far plus 99. This is larger
  // than any real rest, so bouts of fresh fencers win.
  constexpr int freshRest = 99;
  std::vector<int> lastBout(size + 1, neverFenced);
  std::vector<bool> used(table.size(), false);
  BoutOrder result;
  result.reserve(table.size());
  const auto placedCount = [&] { return static_cast<int>(result.size()); };
  // rest is the number of bouts fenced since the position last fenced. After 1-2 then 3-4, two
  // bouts are placed: fencer 1 (last 0) has rest 1 and fencer 3 (last 1) has rest 0.
  auto rest = [&](int position) {
    const auto last = lastBout[static_cast<std::size_t>(position)];
    return last == neverFenced ? placedCount() + freshRest : placedCount() - 1 - last;
  };

  while (result.size() < table.size()) {
    std::optional<std::size_t> best;
    int bestRest = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (used[i]) continue;
      const auto& bout = table[i];
      // A clubmate bout is always allowed. Any other bout waits until both of its fencers have no
      // clubmate bouts left.
      const bool allowed = clubmates(bout.first, bout.second) ||
                           (clubmateBoutsLeft[static_cast<std::size_t>(bout.first)] == 0 &&
                            clubmateBoutsLeft[static_cast<std::size_t>(bout.second)] == 0);
      if (!allowed) continue;
      // A bout counts as rested as its less rested fencer. The strict > keeps the earliest table
      // bout among equal rests, so ties follow the table.
      const int boutRest = std::min(rest(bout.first), rest(bout.second));
      if (boutRest > bestRest) {
        best = i;
        bestRest = boutRest;
      }
    }
    // A fencer with a clubmate bout left makes that bout allowed, so some bout always is.
    const auto& chosen = table[best.value()];
    used[*best] = true;
    if (clubmates(chosen.first, chosen.second)) {
      --clubmateBoutsLeft[static_cast<std::size_t>(chosen.first)];
      --clubmateBoutsLeft[static_cast<std::size_t>(chosen.second)];
    }
    // placedCount is read before push_back, so this is the index the chosen bout is about to take.
    lastBout[static_cast<std::size_t>(chosen.first)] = placedCount();
    lastBout[static_cast<std::size_t>(chosen.second)] = placedCount();
    result.push_back(chosen);
  }
  return result;
}

BoutOrderOutcome onePiste(std::span<const PoolEntrant> fencers) {
  const auto size = fencers.size();
  // Sizes outside the tables, such as 2 or 13, get a failure instead of a numbering.
  const auto* table = singlePisteBoutOrder(static_cast<int>(size));
  if (!table) return BoutOrderFailure{"No bout order for a pool of " + std::to_string(size)};
  const auto groups = clubGroups(fencers);

  std::optional<ClubmateOrder> clubmateOrder;
  // Clubmate tables are used for six fencers whose largest club has three or four, and for seven
  // whose largest club has three unless a second club also has three. At most one of these three
  // checks can hold.
  if (size == 6 && groups.largest() == 3) clubmateOrder = ClubmateOrder::SixWithThree;
  if (size == 6 && groups.largest() == 4) clubmateOrder = ClubmateOrder::SixWithFour;
  if (size == 7 && groups.largest() == 3 && groups.second() != 3) clubmateOrder = ClubmateOrder::SevenWithThree;
  if (clubmateOrder) {
    std::vector<std::string> order;
    // Group members take the first positions, largest group first, and everyone else follows in
    // pool order. The clubmate table is then used as it is with that numbering.
    for (const auto& group : groups.groups)
      for (auto i : group) order.push_back(fencers[i].id);
    for (auto i : groups.rest) order.push_back(fencers[i].id);
    return PoolBoutOrder{std::move(order), clubmateBoutOrder(*clubmateOrder), {}, BoutOrderRule::Team};
  }

  // The pool-of-5 table starts 1-2 3-4 5-1, so its opening run is 1-2 3-4 and at most two club
  // pairs can be pinned.
  const auto opening = openingBouts(*table);
  if (groups.onlyPairs() && groups.groups.size() <= opening.size()) {
    Positions positions(size);
    for (std::size_t k = 0; k < groups.groups.size(); ++k) {
      // The k-th pair takes the two positions of the k-th opening bout. Each pair then meets in
      // the first bouts while the table itself stays unchanged.
      positions.put(opening[k].first, groups.groups[k][0]);
      positions.put(opening[k].second, groups.groups[k][1]);
    }
    return PoolBoutOrder{positions.fill(fencers), *table, {}, BoutOrderRule::Standard};
  }

  // Reached for groups of three or more outside the clubmate cases, or for more pairs than opening
  // bouts. The numbering stays in pool order and only the bout order changes.
  return PoolBoutOrder{poolOrder(fencers), clubmatesFirst(fencers, *table), {}, BoutOrderRule::Fallback};
}

BoutOrderOutcome twoPistes(std::span<const PoolEntrant> fencers) {
  const auto size = fencers.size();
  const auto* table = twoPisteBoutOrder(static_cast<int>(size));
  // Only pools of 4 to 12 have a two-piste table, so other sizes fail here.
  if (!table) return BoutOrderFailure{"No two-piste bout order for a pool of " + std::to_string(size)};
  const auto groups = clubGroups(fencers);
  // The bouts of both pistes are merged into one fencing order, with a parallel list of the piste
  // of each bout.
  auto [bouts, pistes] = interleaveTwoPistes(*table);
  // The first bout of each piste. Fencers pinned to these two bouts fence at the same time, one
  // pair per piste, at the very start.
  const auto& openOne = table->first.front();
  const auto& openTwo = table->second.front();

  Positions positions(size);
  auto rule = BoutOrderRule::Standard;
  // With no groups nothing is pinned, and fill keeps pool order.
  if (groups.onlyPairs() && groups.groups.size() <= 2) {
    if (groups.groups.size() >= 1) {
      positions.put(openOne.first, groups.groups[0][0]);
      positions.put(openOne.second, groups.groups[0][1]);
    }
    if (groups.groups.size() == 2) {
      positions.put(openTwo.first, groups.groups[1][0]);
      positions.put(openTwo.second, groups.groups[1][1]);
    }
  } else if (size == 4 && groups.largest() == 3) {
    // Positions 1, 2 and 4 make the group's three bouts the first three on piste 1.
    constexpr std::array<int, 3> places{1, 2, 4};
    for (std::size_t k = 0; k < places.size(); ++k) positions.put(places[k], groups.groups[0][k]);
  } else if (size == 6 && groups.largest() == 3 && groups.second() <= 3) {
    // Each group then fences its own bouts first, one group per piste.
    constexpr std::array<int, 3> firstPlaces{1, 2, 5};
    constexpr std::array<int, 3> secondPlaces{3, 4, 6};
    for (std::size_t k = 0; k < firstPlaces.size(); ++k) positions.put(firstPlaces[k], groups.groups[0][k]);
    // A second group of only two fills positions 3 and 4, which form piste 2's first bout.
    if (groups.groups.size() > 1)
      for (std::size_t k = 0; k < groups.groups[1].size(); ++k) positions.put(secondPlaces[k], groups.groups[1][k]);
  } else {
    rule = BoutOrderRule::Fallback;
    // Reached only when some group is not a pair. Groups have at least two members and are sorted
    // largest first, so the front group has three or more and groups[1] below exists whenever
    // groups.size() > 1.
    const auto& largest = groups.groups.front();
    positions.put(openOne.first, largest[0]);
    positions.put(openOne.second, largest[1]);
    // A group of four or more fills both opening bouts. Otherwise the second largest group, if
    // there is one, takes piste 2's opener. Any members left over get their positions from fill.
    if (largest.size() >= 4) {
      positions.put(openTwo.first, largest[2]);
      positions.put(openTwo.second, largest[3]);
    } else if (groups.groups.size() > 1) {
      positions.put(openTwo.first, groups.groups[1][0]);
      positions.put(openTwo.second, groups.groups[1][1]);
    }
  }
  // pistes runs parallel to bouts, one piste number per bout.
  return PoolBoutOrder{positions.fill(fencers), std::move(bouts), std::move(pistes), rule};
}

}  // namespace

// Each whitespace-separated token becomes one bout, split at its first dash. "7" gives {7,0},
// "a-2" gives {0,2} and "1-2-3" gives {1,0}, because "2-3" is not a whole number.
BoutOrder parseBoutOrder(std::string_view text) {
  BoutOrder order;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && isSpace(text[at])) ++at;
    const auto start = at;
    while (at < text.size() && !isSpace(text[at])) ++at;
    // Reached only when the rest of the text is whitespace, so trailing spaces add no empty bout.
    if (start == at) break;
    const auto token = text.substr(start, at - start);
    const auto dash = token.find('-');
    const auto first = token.substr(0, dash);
    const auto second = dash == std::string_view::npos ? std::string_view{} : token.substr(dash + 1);
    order.push_back({readNumber(first), readNumber(second)});
  }
  return order;
}

const BoutOrder* singlePisteBoutOrder(int size) {
  const auto& single = tables().single;
  const auto index = size - smallestSinglePiste;
  // A negative index or one past the last table means the size has no table.
  if (index < 0 || index >= static_cast<int>(single.size())) return nullptr;
  return &single[static_cast<std::size_t>(index)];
}

const TwoPisteBoutOrder* twoPisteBoutOrder(int size) {
  const auto& two = tables().two;
  const auto index = size - smallestTwoPiste;
  if (index < 0 || index >= static_cast<int>(two.size())) return nullptr;
  return &two[static_cast<std::size_t>(index)];
}

const BoutOrder& clubmateBoutOrder(ClubmateOrder which) {
  // Indexed by the enum's value, which follows the order of clubmateTexts.
  return tables().clubmate[static_cast<std::size_t>(which)];
}

PistedBouts interleaveTwoPistes(const TwoPisteBoutOrder& table) {
  PistedBouts result;
  // For a pool of 6, piste 1 has 8 bouts and piste 2 has 7. The merged order alternates 1,2,1,2,…
  // and ends with piste 1's eighth bout alone.
  const auto longest = std::max(table.first.size(), table.second.size());
  for (std::size_t k = 0; k < longest; ++k) {
    if (k < table.first.size()) {
      result.bouts.push_back(table.first[k]);
      result.pistes.push_back(1);
    }
    if (k < table.second.size()) {
      result.bouts.push_back(table.second[k]);
      result.pistes.push_back(2);
    }
  }
  return result;
}

BoutOrder openingBouts(const BoutOrder& order) {
  BoutOrder opening;
  std::vector<int> seen;
  for (const auto& bout : order) {
    // A bout with the same number on both sides, such as 0-0 from a token without numbers, also
    // ends the run.
    if (std::find(seen.begin(), seen.end(), bout.first) != seen.end() ||
        std::find(seen.begin(), seen.end(), bout.second) != seen.end() || bout.first == bout.second)
      break;
    seen.push_back(bout.first);
    seen.push_back(bout.second);
    opening.push_back(bout);
  }
  return opening;
}

std::string_view boutOrderRuleName(BoutOrderRule rule) {
  switch (rule) {
    case BoutOrderRule::Standard: return "standard";
    case BoutOrderRule::Team: return "team";
    case BoutOrderRule::Fallback: return "fallback";
  }
  // Reached only for a value outside the three enumerators.
  return "standard";
}

BoutOrderOutcome orderPoolBouts(std::span<const PoolEntrant> fencers, Pistes pistes) {
  // The two-piste tables start at four fencers, so a pool of 3 asked for two pistes gets the
  // single-piste order.
  if (pistes == Pistes::Two && fencers.size() >= 4) return twoPistes(fencers);
  return onePiste(fencers);
}

}  // namespace varnel::engine
