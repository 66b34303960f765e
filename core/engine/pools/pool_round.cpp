/*
 * Rebuilds a pool round from stored facts. buildPoolRound seats the draw's fencers in the stored
 * order, takes the stored pools or draws them again, adds late entries, applies hand moves, lists
 * club clashes, then builds each pool's view and passes the round to addPoolResults. Fencers are
 * handled throughout as indexes into Seating, whose order is the seed order with late entries
 * appended; Pools holds those indexes. summarisePoolRound condenses a PoolRound into a
 * StageSummary, the form buildPoolRound takes as `before`.
 */
#include "core/engine/pools/pool_round.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "core/engine/fencers/fencers.h"
#include "core/engine/pools/pool_club_draw.h"
#include "core/engine/pools/pool_round_results.h"
#include "core/facts/read_fact.h"

namespace varnel::engine {
namespace {

using nlohmann::json;

// The 3 to 12 pool size limits that hand moves and late entries must keep.
constexpr std::size_t smallestPool = 3;
constexpr std::size_t largestPool = 12;

// Strings of a JSON array in order; a non-array gives an empty list and non-string items are
// skipped.
std::vector<std::string> texts(const json& list) {
  std::vector<std::string> result;
  if (list.is_array())
    for (const auto& item : list)
      if (item.is_string()) result.push_back(item.get<std::string>());
  return result;
}

// A count as an index into a list of `size`: nothing for values beyond it.
std::optional<std::size_t> indexBelow(const json& value, std::size_t size) {
  // Accepts unsigned or non-negative signed integers only; a negative, fractional or non-number
  // value gives nothing, and so does 3 with a size of 3.
  if (!value.is_number_unsigned() && !(value.is_number_integer() && value.get<std::int64_t>() >= 0))
    return std::nullopt;
  const auto index = value.get<std::uint64_t>();
  if (index >= size) return std::nullopt;
  return static_cast<std::size_t>(index);
}

// Empty string when the field is missing or not a string.
std::string textField(const json& record, const char* name) {
  const auto found = record.find(name);
  return found != record.end() && found->is_string() ? found->get<std::string>() : std::string{};
}

// The round's fencers: the seeded ones, and where each sits now.
class Seating {
 public:
  // The added fencer is numbered index + 1, so seat order gives 1, 2, 3 and so on; an id already
  // in the map keeps its old index, and callers check find first so each id is added once.
  std::size_t add(const EventFencer& fencer) {
    const auto index = fencers_.size();
    fencers_.push_back(SeededFencer{fencer, static_cast<int>(index) + 1});
    indexOf_.emplace(fencers_.back().id, index);
    return index;
  }
  const std::vector<SeededFencer>& fencers() const { return fencers_; }
  const SeededFencer& operator[](std::size_t index) const { return fencers_[index]; }
  std::size_t size() const { return fencers_.size(); }
  std::optional<std::size_t> find(std::string_view id) const {
    const auto found = indexOf_.find(std::string(id));
    return found == indexOf_.end() ? std::nullopt : std::optional(found->second);
  }

 private:
  std::vector<SeededFencer> fencers_;
  std::unordered_map<std::string, std::size_t> indexOf_;
};

using Pools = std::vector<std::vector<std::size_t>>;  // fencer indexes per pool, in list order

// The stored `made` pools, when they hold exactly the seeded fencers. Anything else (a damaged
// record, ids the draw does not have) is treated like a missing `made`: the pools are made again.
std::optional<Pools> storedPools(const json& made, const Seating& seating) {
  // Each id must name a seated fencer and appear once, and the count must match, so every seated
  // fencer sits in exactly one pool: 7 seated with only 6 listed gives nothing and the pools are
  // drawn again.
  Pools pools;
  std::vector<bool> seen(seating.size(), false);
  std::size_t placed = 0;
  for (const auto& list : made.at("pools")) {
    auto& pool = pools.emplace_back();
    for (const auto& id : texts(list)) {
      const auto index = seating.find(id);
      if (!index || seen[*index]) return std::nullopt;
      seen[*index] = true;
      pool.push_back(*index);
      ++placed;
    }
  }
  if (placed != seating.size()) return std::nullopt;
  return pools;
}

struct WantedMove {
  std::size_t fencer;
  std::size_t to;
  std::string reason;
};

struct AppliedMove {
  std::size_t fencer;
  std::size_t from;
  std::size_t to;
  std::string reason;
};

enum class Limits { Ignore, Respect };

// Moves run in the given order, each from the pool the fencer is in at that moment; a fencer not
// found or already in the target pool is skipped. With Respect a move is also skipped when its
// source holds 3 or fewer or its target 12 or more; a moved fencer goes to the end of the target
// pool.
std::vector<AppliedMove> applyMoves(Pools& pools, const std::vector<WantedMove>& moves, Limits limits) {
  std::vector<AppliedMove> applied;
  for (const auto& move : moves) {
    std::size_t from = 0;
    while (from < pools.size() && std::find(pools[from].begin(), pools[from].end(), move.fencer) == pools[from].end())
      ++from;
    if (from == pools.size() || from == move.to) continue;
    if (limits == Limits::Respect && (pools[from].size() <= smallestPool || pools[move.to].size() >= largestPool))
      continue;
    std::erase(pools[from], move.fencer);
    pools[move.to].push_back(move.fencer);
    applied.push_back({move.fencer, from, move.to, move.reason});
  }
  return applied;
}

bool withinLimits(const Pools& pools) {
  return std::all_of(pools.begin(), pools.end(), [](const auto& pool) {
    return pool.size() >= smallestPool && pool.size() <= largestPool;
  });
}

// Clubs as the round shows them: by key, spelled as by the first fencer in seed order.
class Clubs {
 public:
  // keys_ covers only the fencers seated when it is built, so it is made after late entries join.
  // Fencers with an empty key are neither counted nor spelled, and the first fencer in seed order
  // fixes the spelling because try_emplace keeps an existing entry.
  explicit Clubs(const Seating& seating) {
    for (const auto& fencer : seating.fencers()) {
      keys_.push_back(normaliseClub(fencer.club));
      if (keys_.back().empty()) continue;
      spelling_.try_emplace(keys_.back(), fencer.club);
      ++members_[keys_.back()];
    }
  }
  const std::string& key(std::size_t fencer) const { return keys_[fencer]; }
  std::string shown(const std::string& key) const {
    const auto found = spelling_.find(key);
    return found == spelling_.end() ? key : found->second;
  }
  int members(const std::string& key) const {
    const auto found = members_.find(key);
    return found == members_.end() ? 0 : found->second;
  }

 private:
  std::vector<std::string> keys_;
  std::unordered_map<std::string, std::string> spelling_;
  std::unordered_map<std::string, int> members_;
};

// For each pool touched by hand, fencers are grouped by club in seed order, and a club clashes
// when the pool holds more of it than fairShare allows over all pools, never fewer than one: 5
// members over 3 pools allow 2, so a third in one pool clashes.
std::vector<PoolClash> handClashes(const Pools& pools, std::span<const std::size_t> touched, const Seating& seating,
                                   const Clubs& clubs) {
  std::vector<PoolClash> clashes;
  const int poolCount = static_cast<int>(pools.size());
  for (auto pool : touched) {
    auto members = pools[pool];
    std::sort(members.begin(), members.end());  // indexes follow seed order
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>> idsOf;
    for (auto fencer : members) {
      const auto& key = clubs.key(fencer);
      if (key.empty()) continue;
      // `order` keeps clubs in first-seen order; the map alone would sort them by key.
      if (!idsOf.contains(key)) order.push_back(key);
      idsOf[key].push_back(seating[fencer].id);
    }
    for (const auto& key : order) {
      const auto allowed = std::max(1, fairShare(clubs.members(key), poolCount));
      if (static_cast<int>(idsOf[key].size()) > allowed)
        clashes.push_back({static_cast<int>(pool), clubs.shown(key), idsOf[key], true, std::nullopt});
    }
  }
  return clashes;
}

PlaceWhere readWhere(const facts::FactMap& facts, std::string_view event, const std::string& place) {
  const auto value = facts::readFact(facts, facts::factKeys::where(event, place));
  // A missing or non-object fact gives an empty place.
  if (!value || !value->is_object()) return {};
  return {textField(*value, "piste"), textField(*value, "referee"), textField(*value, "official")};
}

PoolPlace placeOf(const facts::FactMap& facts, std::string_view event, std::string place) {
  auto where = readWhere(facts, event, place);
  return {std::move(place), std::move(where)};
}

// The place key is pool/<draw>/<number> with a 1-based number; a second place ending "/2" exists
// only with two pistes and at least 4 fencers. When no bout order can be made, the view keeps the
// pool's fencers in list order with the failure text and no bouts.
PoolView viewOf(const facts::FactMap& facts, std::string_view event, const std::string& draw, std::size_t number,
                const std::vector<std::size_t>& members, const Seating& seating, const Clubs& clubs,
                const std::vector<std::optional<OutStatus>>& outOf, Pistes pistes) {
  PoolView view;
  view.place = placeOf(facts, event, "pool/" + draw + "/" + std::to_string(number));
  if (pistes == Pistes::Two && members.size() >= 4) view.second = placeOf(facts, event, view.place.place + "/2");

  std::vector<PoolEntrant> entrants;
  for (auto fencer : members) entrants.push_back({seating[fencer].id, clubs.key(fencer)});
  const auto outcome = orderPoolBouts(entrants, pistes);
  auto pooled = [&](std::size_t fencer) { return PoolFencer{seating[fencer], outOf[fencer]}; };
  if (const auto* failure = std::get_if<BoutOrderFailure>(&outcome)) {
    view.problem = failure->text;
    for (auto fencer : members) view.fencers.push_back(pooled(fencer));
    return view;
  }
  const auto& order = std::get<PoolBoutOrder>(outcome);
  view.rule = order.rule;
  std::vector<std::size_t> atPosition;
  view.fencers.reserve(order.order.size());
  view.bouts.reserve(order.bouts.size());
  for (const auto& id : order.order) atPosition.push_back(*seating.find(id));
  // Fencers are listed by bout-order position, and bout numbers are 1-based positions into that
  // list.
  for (auto fencer : atPosition) view.fencers.push_back(pooled(fencer));
  for (std::size_t i = 0; i < order.bouts.size(); ++i) {
    const auto& numbers = order.bouts[i];
    const auto right = atPosition[static_cast<std::size_t>(numbers.first - 1)];
    const auto left = atPosition[static_cast<std::size_t>(numbers.second - 1)];
    PoolBout bout;
    bout.key = facts::factKeys::bout(event, draw, seating[right].id, seating[left].id);
    bout.numbers = numbers;
    bout.piste = order.pistes.empty() ? 1 : order.pistes[i];
    bout.right = seating[right];
    bout.left = seating[left];
    // A stored result is turned to this bout's right and left; a bout involving a fencer with an
    // out status is annulled.
    if (const auto stored = facts::readFact(facts, bout.key))
      bout.result = readPoolBout(*stored, seating[right].id, seating[left].id);
    bout.annulled = outOf[right].has_value() || outOf[left].has_value();
    view.bouts.push_back(std::move(bout));
  }
  return view;
}

}  // namespace

std::optional<PoolRound> buildPoolRound(const facts::FactMap& facts, std::string_view event, int ordinal,
                                        const PoolRoundSpec& spec, const StageSummary* before) {
  return buildPoolRound(facts, event, ordinal, spec, before, eventFencers(facts, event));
}

// Nothing when the round has no pools fact, or when a stage comes before and the fact's `after`
// does not name that stage's draw.
std::optional<PoolRound> buildPoolRound(const facts::FactMap& facts, std::string_view event, int ordinal,
                                        const PoolRoundSpec& spec, const StageSummary* before,
                                        std::span<const EventFencer> eventList) {
  const auto value = facts::readFact(facts, facts::factKeys::pools(event, ordinal));
  if (!value) return std::nullopt;
  const auto draw = textField(*value, "id");
  if (before && (!value->contains("after") || textField(*value, "after") != before->draw)) return std::nullopt;

  // Seed the draw's order; a fencer removed since (or an order naming someone twice) voids it.
  std::unordered_map<std::string_view, const EventFencer*> byId;
  for (const auto& fencer : eventList) byId.emplace(fencer.id, &fencer);
  Seating seating;
  // An id no longer in the event is skipped here, which leaves the seat count short so the check
  // below voids the round; an id listed twice voids it at once.
  for (const auto& id : texts(value->at("order"))) {
    const auto found = byId.find(id);
    if (found == byId.end()) continue;
    if (seating.find(id)) return std::nullopt;
    seating.add(*found->second);
  }
  std::uint64_t seats = 0;
  // Each size is capped before adding, so a few huge stored sizes cannot wrap the sum round to the
  // fencer count.
  for (const auto& size : value->at("sizes"))
    seats += std::min<std::uint64_t>(size.get<std::uint64_t>(), std::numeric_limits<std::uint32_t>::max());
  if (seats != seating.size()) return std::nullopt;
  // Every size is now at most the number of fencers, so it fits an int.
  PoolSizes sizes;
  for (const auto& size : value->at("sizes")) sizes.push_back(static_cast<int>(size.get<std::uint64_t>()));
  // Taken before late entries are seated, so indexes below it are the draw's own fencers, as
  // drawnOrder lists them.
  const auto drawnCount = seating.size();

  PoolRound round;
  round.draw = draw;
  std::optional<Pools> stored;
  DrawResult made;
  Pools pools;
  const auto storedMade = value->find("made");
  if (storedMade != value->end()) stored = storedPools(*storedMade, seating);
  if (stored) {
    pools = std::move(*stored);
    for (const auto& move : storedMade->at("moves")) {
      // Stored moves and clashes naming a pool outside the round are dropped.
      const auto from = indexBelow(move.at("from"), pools.size());
      const auto to = indexBelow(move.at("to"), pools.size());
      if (from && to) made.moves.push_back({textField(move, "id"), static_cast<int>(*from), static_cast<int>(*to)});
    }
    for (const auto& clash : storedMade->at("clashes"))
      if (const auto pool = indexBelow(clash.at("pool"), pools.size()))
        made.clashes.push_back({static_cast<int>(*pool), textField(clash, "criterion"), textField(clash, "value"),
                                texts(clash.at("ids"))});
  } else {
    // No usable stored pools: draw again, with Later::Yes when a stage comes before, and turn the
    // drawn ids back into seating indexes.
    made = drawClubPools(seating.fencers(), sizes, before ? Later::Yes : Later::No);
    for (const auto& ids : made.pools) {
      auto& pool = pools.emplace_back();
      for (const auto& id : ids) pool.push_back(*seating.find(id));
    }
  }
  for (const auto& move : made.moves)
    if (const auto fencer = seating.find(move.id)) round.moves.push_back({seating[*fencer], move.from, move.to});

  // Late entries join the pool they name while it has room, numbered after the draw's seeds.
  for (const auto& fencer : eventList) {
    // A late entry is a fencer not yet seated with a Late fact naming an existing pool that holds
    // fewer than 12; it is seated after everyone else.
    if (seating.find(fencer.id)) continue;
    const auto late = facts::readFact(facts, facts::FactKind::Late, event, draw, fencer.id);
    if (!late) continue;
    const auto pool = indexBelow(late->at("pool"), pools.size());
    if (!pool || pools[*pool].size() >= largestPool) continue;
    const auto index = seating.add(fencer);
    pools[*pool].push_back(index);
    round.late.push_back({seating[index], static_cast<int>(*pool)});
  }

  // Hand moves in seed order; if together they break the 3 to 12 limit, each is checked again
  // against the pools as the moves before it left them.
  std::vector<WantedMove> wanted;
  for (std::size_t fencer = 0; fencer < seating.size(); ++fencer) {
    const auto move = facts::readFact(facts, facts::FactKind::Move, event, draw, seating[fencer].id);
    if (!move) continue;
    if (const auto to = indexBelow(move->at("pool"), pools.size()))
      wanted.push_back({fencer, *to, textField(*move, "reason")});
  }
  // All moves are first tried without limits; only when the result breaks 3 to 12 are they redone
  // from the unmoved pools with limits. With two moves out of one pool of 4 and room in the
  // targets, the first try leaves 2, so the second pass applies the first move and skips the
  // second.
  auto moved = pools;
  auto applied = applyMoves(moved, wanted, Limits::Ignore);
  if (!withinLimits(moved)) {
    moved = pools;
    applied = applyMoves(moved, wanted, Limits::Respect);
  }
  for (const auto& move : applied)
    round.byHand.push_back({seating[move.fencer], static_cast<int>(move.from), static_cast<int>(move.to), move.reason});

  const Clubs clubs(seating);
  // Pools that lost or gained a fencer by hand; their drawn clashes are dropped and counted again
  // on the moved pools by handClashes.
  std::vector<std::size_t> touched;
  for (const auto& move : applied)
    for (auto pool : {move.from, move.to})
      if (std::find(touched.begin(), touched.end(), pool) == touched.end()) touched.push_back(pool);
  for (const auto& clash : made.clashes) {
    if (std::find(touched.begin(), touched.end(), static_cast<std::size_t>(clash.pool)) != touched.end()) continue;
    // Club values are keys, shown with the first spelling in seed order.
    auto shown = clash.criterion == "club" ? clubs.shown(clash.value) : clash.value;
    round.clashes.push_back({clash.pool, std::move(shown), clash.ids, false, clash.criterion});
  }
  for (auto& clash : handClashes(moved, touched, seating, clubs)) round.clashes.push_back(std::move(clash));

  std::vector<std::optional<OutStatus>> outOf;
  for (const auto& fencer : seating.fencers()) {
    const auto out = facts::readFact(facts, facts::FactKind::Out, event, draw, fencer.id);
    // One entry per seated index, late entries included; a non-string out fact counts as not out.
    outOf.push_back(out && out->is_string() ? outStatusFromName(out->get<std::string>()) : std::nullopt);
  }
  // A wheelchair flag stored on the round overrides the spec's.
  const bool wheelchair =
      value->contains("wheelchair") ? value->at("wheelchair").get<bool>() : spec.wheelchair;
  for (std::size_t pool = 0; pool < moved.size(); ++pool)
    round.pools.push_back(viewOf(facts, event, draw, pool + 1, moved[pool], seating, clubs, outOf,
                                 wheelchair ? Pistes::Two : Pistes::One));

  // Only ids of fencers still in the event and not seated in a pool are kept as exempt.
  for (const auto& id : texts(value->contains("exempt") ? value->at("exempt") : json::array()))
    if (byId.contains(id) && !seating.find(id)) round.exempt.push_back(id);

  std::vector<std::string> drawnOrder;
  for (std::size_t i = 0; i < drawnCount; ++i) drawnOrder.push_back(seating[i].id);
  addPoolResults(round, spec, before, drawnOrder);
  return round;
}

StageSummary summarisePoolRound(const PoolRound& round, std::optional<CutRound> cut) {
  StageSummary summary;
  summary.draw = round.draw;
  summary.from = StageKind::Pools;
  // A round with no bouts is never complete.
  summary.complete = round.bouts > 0 && round.fenced == round.bouts;
  summary.remaining = round.bouts - round.fenced;
  summary.ranking = round.ranking;
  summary.cut = cut;
  summary.counted = round.counted;
  summary.exempt = round.exempt;
  summary.eliminated = round.eliminated;
  summary.unplaced = round.unplaced;
  summary.poolOut = round.out;
  return summary;
}

}  // namespace varnel::engine
