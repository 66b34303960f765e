/*
 * Reads, writes, checks and edits an event's list of rounds. Lists come from JSON through the
 * rounds reader, or are rebuilt from the older format and targets facts. Every editing operation
 * hands its result to normaliseRounds, which applies the limits and the exempt and tableau-option
 * rules, so callers get a valid list back. Blocks pair a pools round with the cut after it so that
 * a move carries the cut along, and presets are matched only after both sides are normalised.
 */
#include "core/engine/formula/formula_rounds.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "core/facts/kind_readers.h"
#include "core/facts/read_fact.h"

namespace varnel::engine {

namespace {

using nlohmann::json;

constexpr int maxRounds = 8;      // rounds other than cuts
constexpr int maxPoolRounds = 6;  // pool rounds among them

// A value that passed a count reader, as an int; a count too large for one is as good as endless.
int countOf(const json& value) {
  // Unsigned values above INT_MAX saturate, so 5000000000 reads as INT_MAX.
  if (value.is_number_unsigned()) return static_cast<int>(std::min<std::uint64_t>(value.get<std::uint64_t>(), INT_MAX));
  // Negative integers read as 0.
  if (value.is_number_integer()) return static_cast<int>(std::clamp<std::int64_t>(value.get<std::int64_t>(), 0, INT_MAX));
  // Floats are clamped and then truncated toward zero: 2.7 reads as 2 and -1.5 reads as 0.
  if (value.is_number_float()) return static_cast<int>(std::clamp(value.get<double>(), 0.0, double{INT_MAX}));
  return 0;
}

std::optional<int> optionalCount(const json& record, const char* field) {
  const auto found = record.find(field);
  // An absent field is nothing, which keeps it apart from a field that is present but reads as 0.
  if (found == record.end()) return std::nullopt;
  return countOf(*found);
}

bool flagOf(const json& record, const char* field) {
  const auto found = record.find(field);
  // A field that is present but not a boolean counts as false.
  return found != record.end() && found->is_boolean() && found->get<bool>();
}

std::optional<Round> roundFromJson(const json& value) {
  const auto read = facts::readRoundSpec(value);
  if (!read) return std::nullopt;
  // get_ref throws unless kind holds a string, so only values the reader accepted may reach this
  // point.
  const auto& kind = (*read)["kind"].get_ref<const std::string&>();
  if (kind == "pools") {
    return PoolRoundSpec{.hits = countOf((*read)["hits"]),
                         .alone = flagOf(*read, "alone"),
                         .exempt = optionalCount(*read, "exempt").value_or(0),
                         .wheelchair = flagOf(*read, "wheelchair")};
  }
  if (kind == "cut") {
    // A null keep is a cut whose number is not typed yet; cutCount then keeps everyone.
    const auto& keep = (*read)["keep"];
    return CutRound{.keep = keep.is_null() ? std::nullopt : std::optional<int>(countOf(keep)),
                    .percent = flagOf(*read, "percent")};
  }
  // Any kind other than pools or cut is read as a tableau.
  return TableauRoundSpec{.hits = countOf((*read)["hits"]),
                          .third = flagOf(*read, "third"),
                          .placement = optionalCount(*read, "placement"),
                          .repechage = optionalCount(*read, "repechage"),
                          .exempt = optionalCount(*read, "exempt"),
                          .to = optionalCount(*read, "to")};
}

bool isOneOf(int value, std::initializer_list<int> allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// The tableau options only in the combinations a tableau can be fenced with; the same rule the
// tableau applies to its own fact, so a round never promises what its draw would drop.
TableauRoundSpec allowedOptions(TableauRoundSpec round) {
  // A `to` must be a power of two from 2 to 128; any other value is dropped, and the tableau then
  // runs to the final.
  if (round.to && !isOneOf(*round.to, {2, 4, 8, 16, 32, 64, 128})) round.to.reset();
  if (round.repechage) {
    const int size = *round.repechage;
    // A repechage of 16, 32 or 64 fits a tableau with no `to`, one with `to` 8, or a size of 64
    // with `to` 32; a repechage of 32 with `to` 16 is dropped.
    const bool fits = isOneOf(size, {16, 32, 64}) && (!round.to || *round.to == 8 || (size == 64 && *round.to == 32));
    if (!fits) round.repechage.reset();
  }
  if (round.placement) {
    // Placement is kept only on a tableau that runs to the final and only at 4 to 32. Alongside a
    // repechage it is lowered to 8, so placement 16 with repechage 32 becomes 8.
    if (!isOneOf(*round.placement, {4, 8, 16, 32}) || round.to) round.placement.reset();
    else if (round.repechage && *round.placement > 8) round.placement = 8;
  }
  // A tableau that stops at `to` fences no bout for third, and one with placement always does.
  if (round.to) round.third = false;
  else if (round.placement) round.third = true;
  return round;
}

int exemptOf(const Round& round) {
  if (const auto* pools = std::get_if<PoolRoundSpec>(&round)) return pools->exempt;
  if (const auto* de = std::get_if<TableauRoundSpec>(&round)) return de->exempt.value_or(0);
  return 0;
}

void clearExempt(Round& round) {
  if (auto* pools = std::get_if<PoolRoundSpec>(&round)) pools->exempt = 0;
  if (auto* de = std::get_if<TableauRoundSpec>(&round)) de->exempt.reset();
}

bool fencedToFinal(const Round& round) {
  const auto* de = std::get_if<TableauRoundSpec>(&round);
  // A tableau with no `to` runs to the final, so no round may follow it.
  return de && !de->to;
}

// The fallback when normalising leaves nothing: one pools round to 5, then a tableau to 15.
Rounds standardRounds() { return {PoolRoundSpec{.hits = 5}, TableauRoundSpec{.hits = 15}}; }

}  // namespace

std::string_view roundKindName(RoundKind kind) {
  switch (kind) {
    case RoundKind::Pools: return "pools";
    case RoundKind::Cut: return "cut";
    case RoundKind::De: return "de";
  }
  // Reached only for a value outside the enum.
  return "pools";
}

RoundKind roundKind(const Round& round) {
  if (std::holds_alternative<PoolRoundSpec>(round)) return RoundKind::Pools;
  if (std::holds_alternative<CutRound>(round)) return RoundKind::Cut;
  return RoundKind::De;
}

Rounds roundsFromJson(const json& value) {
  Rounds rounds;
  // Anything but an array gives an empty list, which normaliseRounds turns into the standard
  // rounds.
  if (!value.is_array()) return rounds;
  for (const auto& element : value)
    if (auto round = roundFromJson(element)) rounds.push_back(std::move(*round));
  return rounds;
}

nlohmann::ordered_json roundsToJson(const Rounds& rounds) {
  auto list = nlohmann::ordered_json::array();
  for (const auto& round : rounds) {
    nlohmann::ordered_json value;
    // ordered_json keeps insertion order, so kind is always written first.
    value["kind"] = roundKindName(roundKind(round));
    if (const auto* pools = std::get_if<PoolRoundSpec>(&round)) {
      value["hits"] = pools->hits;
      if (pools->alone) value["alone"] = true;
      if (pools->exempt > 0) value["exempt"] = pools->exempt;
      if (pools->wheelchair) value["wheelchair"] = true;
    } else if (const auto* cut = std::get_if<CutRound>(&round)) {
      // An untyped keep is written as null, so the cut still carries its key.
      value["keep"] = cut->keep ? nlohmann::ordered_json(*cut->keep) : nlohmann::ordered_json(nullptr);
      if (cut->percent) value["percent"] = true;
    } else if (const auto* de = std::get_if<TableauRoundSpec>(&round)) {
      value["hits"] = de->hits;
      // third is always written; the other tableau options only when set.
      value["third"] = de->third;
      if (de->placement) value["placement"] = *de->placement;
      if (de->repechage) value["repechage"] = *de->repechage;
      if (de->exempt) value["exempt"] = *de->exempt;
      if (de->to) value["to"] = *de->to;
    }
    list.push_back(std::move(value));
  }
  return list;
}

Rounds normaliseRounds(const Rounds& rounds) {
  Rounds kept;
  int counted = 0;  // kept rounds other than cuts
  int pools = 0;
  bool exemptKept = false;
  // A cut belongs to the pool round written just before it: when that round was dropped, its cut
  // goes too rather than moving onto an earlier round.
  bool afterKeptPools = false;
  for (const auto& round : rounds) {
    const RoundKind kind = roundKind(round);
    if (kind == RoundKind::Cut) {
      // Only the first cut after a kept pools round survives, because the flag is cleared here: in
      // pools, cut, cut the second cut is dropped.
      if (afterKeptPools) kept.push_back(round);
      afterKeptPools = false;
      continue;
    }
    afterKeptPools = false;
    // Rounds past a limit are skipped but the loop goes on, and because the flag was just cleared,
    // a cut written after a skipped round goes too.
    if (counted >= maxRounds) continue;
    if (kind == RoundKind::Pools && pools >= maxPoolRounds) continue;

    // Tableau options are pruned first, so the exempt test and fencedToFinal both see the pruned
    // round.
    Round next = kind == RoundKind::De ? Round{allowedOptions(std::get<TableauRoundSpec>(round))} : round;
    // Only the first exempt number on a round after the first kept one survives: for pools with
    // exempt 20, pools with exempt 10, then a tableau, the 20 is cleared and the 10 is kept.
    if (exemptOf(next) > 0 && counted > 0 && !exemptKept) exemptKept = true;
    else clearExempt(next);

    kept.push_back(std::move(next));
    ++counted;
    if (kind == RoundKind::Pools) {
      ++pools;
      afterKeptPools = true;
    } else if (fencedToFinal(kept.back())) {
      break;  // nothing can follow the final
    }
  }
  // A trailing cut would feed no stage. This step can pop only one cut, since no two cuts are ever
  // kept in a row.
  if (!kept.empty() && roundKind(kept.back()) == RoundKind::Cut) kept.pop_back();
  // The list is never empty, even for empty input or input made only of cuts.
  if (kept.empty()) return standardRounds();
  return kept;
}

const std::vector<FormatPreset>& formatPresets() {
  // Built once on first use and shared by every later call.
  static const std::vector<FormatPreset> presets = [] {
    const PoolRoundSpec pools{.hits = 5};
    const TableauRoundSpec de{.hits = 15};
    return std::vector<FormatPreset>{
        {"standard", {pools, de}},
        {"fie_cut", {pools, CutRound{.keep = 80, .percent = true}, de}},
        {"two_pools", {pools, pools, de}},
        {"repechage_32", {pools, TableauRoundSpec{.hits = 15, .repechage = 32}}},
        {"bf_format_5",
         {pools, TableauRoundSpec{.hits = 15, .repechage = 64, .to = 32},
          TableauRoundSpec{.hits = 15, .third = true, .placement = 32}}},
        {"all_places_8", {pools, TableauRoundSpec{.hits = 15, .third = true, .placement = 8}}},
        {"miller_hallett",
         {pools, TableauRoundSpec{.hits = 15, .to = 64}, PoolRoundSpec{.hits = 5, .exempt = 20},
          CutRound{.keep = 76, .percent = true}, de}},
        {"wheelchair", {PoolRoundSpec{.hits = 5, .wheelchair = true}, de}},
        {"pools_only", {pools}},
        {"de_only", {de}},
    };
  }();
  return presets;
}

bool sameRound(const Round& a, const Round& b) {
  if (roundKind(a) != roundKind(b)) return false;
  if (const auto* cut = std::get_if<CutRound>(&a)) {
    // std::get cannot throw here because the kinds were found equal above.
    const auto& other = std::get<CutRound>(b);
    return cut->keep == other.keep && cut->percent == other.percent;
  }
  if (const auto* pools = std::get_if<PoolRoundSpec>(&a)) {
    const auto& other = std::get<PoolRoundSpec>(b);
    return pools->hits == other.hits && pools->alone == other.alone && pools->wheelchair == other.wheelchair &&
           pools->exempt == other.exempt;
  }
  const auto& de = std::get<TableauRoundSpec>(a);
  const auto& other = std::get<TableauRoundSpec>(b);
  return de.hits == other.hits && de.third == other.third && de.to == other.to && de.repechage == other.repechage &&
         de.placement == other.placement && de.exempt.value_or(0) == other.exempt.value_or(0);
}

std::optional<std::string> matchingPreset(const Rounds& rounds) {
  // Both sides are normalised, so a list that differs from a preset only in what normalising
  // removes still matches it.
  const Rounds list = normaliseRounds(rounds);
  for (const auto& preset : formatPresets()) {
    const Rounds candidate = normaliseRounds(preset.rounds);
    // The four-iterator std::equal also requires both lists to have the same length.
    if (std::equal(list.begin(), list.end(), candidate.begin(), candidate.end(), sameRound)) return preset.id;
  }
  return std::nullopt;
}

Rounds insertRound(const Rounds& rounds, int index, RoundKind kind) {
  // The index is clamped into range: -3 inserts first, and 99 on a list of four appends.
  const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(rounds.size())));
  Round added;
  switch (kind) {
    case RoundKind::Pools: added = PoolRoundSpec{.hits = 5}; break;
    case RoundKind::Cut: added = CutRound{}; break;
    case RoundKind::De:
      // Anywhere but last, a tableau qualifies for what follows rather than ending the event.
      added = TableauRoundSpec{.hits = 15, .to = at < rounds.size() ? std::optional<int>(16) : std::nullopt};
      break;
  }
  Rounds next = rounds;
  next.insert(next.begin() + static_cast<std::ptrdiff_t>(at), std::move(added));
  // Normalising may drop or change the new round; a cut inserted anywhere but directly after a
  // pools round disappears.
  return normaliseRounds(next);
}

std::vector<RoundBlock> roundBlocks(const Rounds& rounds) {
  std::vector<RoundBlock> blocks;
  const int size = static_cast<int>(rounds.size());
  for (int i = 0; i < size; ++i) {
    const RoundKind kind = roundKind(rounds[static_cast<std::size_t>(i)]);
    if (kind == RoundKind::Cut) continue;
    int end = i;
    // A pools round takes the cut right after it into its block, and setting i to end skips that
    // cut. A cut in any other position forms no block.
    if (kind == RoundKind::Pools && i + 1 < size && roundKind(rounds[static_cast<std::size_t>(i + 1)]) == RoundKind::Cut)
      end = i + 1;
    blocks.push_back({i, end});
    i = end;
  }
  return blocks;
}

namespace {

// The two blocks a move swaps, the upper one first; nothing when the move is not allowed by the
// shape of the list (locks aside).
std::optional<std::pair<RoundBlock, RoundBlock>> swappedBlocks(const Rounds& rounds, int start, int step) {
  // Only single steps, up or down, are moves.
  if (step != -1 && step != 1) return std::nullopt;
  const auto blocks = roundBlocks(rounds);
  const auto found = std::find_if(blocks.begin(), blocks.end(), [&](const RoundBlock& b) { return b.start == start; });
  if (found == blocks.end()) return std::nullopt;
  const auto index = found - blocks.begin() + step;
  // The first block cannot move up and the last cannot move down.
  if (index < 0 || index >= static_cast<std::ptrdiff_t>(blocks.size())) return std::nullopt;
  const RoundBlock moving = *found;
  const RoundBlock other = blocks[static_cast<std::size_t>(index)];
  for (const auto& block : {moving, other})
    if (fencedToFinal(rounds[static_cast<std::size_t>(block.start)])) return std::nullopt;
  if (step < 0) return std::pair{other, moving};
  return std::pair{moving, other};
}

}  // namespace

bool canMoveBlock(const Rounds& rounds, int start, int step, const std::function<bool(int)>& locked) {
  const auto blocks = swappedBlocks(rounds, start, step);
  if (!blocks) return false;
  // An empty function means no round is locked.
  if (!locked) return true;
  for (const auto& block : {blocks->first, blocks->second})
    for (int i = block.start; i <= block.end; ++i)
      if (locked(i)) return false;
  return true;
}

Rounds moveBlock(const Rounds& rounds, int start, int step) {
  const auto blocks = swappedBlocks(rounds, start, step);
  if (!blocks) return normaliseRounds(rounds);
  const auto [upper, lower] = *blocks;
  const auto at = [&](int index) { return rounds.begin() + index; };
  // The list is rebuilt as: the rounds before the upper block, the lower block, any rounds between
  // the two blocks, the upper block, then the rest. Swapping blocks 0 to 1 and 2 to 2 gives round
  // 2, then rounds 0 and 1, then round 3 onward.
  Rounds moved(rounds.begin(), at(upper.start));
  moved.insert(moved.end(), at(lower.start), at(lower.end + 1));
  moved.insert(moved.end(), at(upper.end + 1), at(lower.start));  // a stray cut between stays put
  moved.insert(moved.end(), at(upper.start), at(upper.end + 1));
  moved.insert(moved.end(), at(lower.end + 1), rounds.end());
  return normaliseRounds(moved);
}

Rounds eventRounds(const facts::FactMap& facts, std::string_view event) {
  // A stored rounds fact always wins over the older facts.
  if (const auto stored = facts::readFact(facts, facts::FactKind::Rounds, event))
    return normaliseRounds(roundsFromJson(*stored));

  // Events written before the `rounds` fact: pool rounds, then perhaps a tableau.
  const auto format = facts::readFact(facts, facts::FactKind::Format, event).value_or(json::object());
  const auto targets = facts::readFact(facts, facts::FactKind::Targets, event).value_or(json::object());
  // More pool rounds than the rule keeps are dropped by it; don't build thousands first.
  const int poolRounds = std::min(optionalCount(format, "pools").value_or(1), maxRounds);
  const int poolHits = optionalCount(targets, "pool").value_or(5);
  // Per-round hits override the pool target index by index: with pools set to 3 and rounds [5, 4],
  // the hits are 5, 4, then the pool target.
  const json perRound = targets.value("rounds", json::array());

  Rounds rounds;
  for (int k = 0; k < poolRounds; ++k) {
    const auto at = static_cast<std::size_t>(k);
    rounds.push_back(PoolRoundSpec{.hits = at < perRound.size() ? countOf(perRound[at]) : poolHits});
  }
  const auto de = format.find("de");
  // The tableau is added unless the format's de field is present and false.
  if (de == format.end() || de->get<bool>())
    rounds.push_back(TableauRoundSpec{.hits = optionalCount(targets, "de").value_or(15)});
  return normaliseRounds(rounds);
}

// Skips the first round other than a cut and returns the first later exempt number, the same rule
// normaliseRounds keeps. For miller_hallett it finds 20 on the second pools round.
int exemptCount(const Rounds& rounds) {
  bool first = true;
  for (const auto& round : rounds) {
    if (roundKind(round) == RoundKind::Cut) continue;
    if (!first && exemptOf(round) > 0) return exemptOf(round);
    first = false;
  }
  return 0;
}

}  // namespace varnel::engine
