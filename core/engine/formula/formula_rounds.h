#pragma once
// An event's formula: its list of rounds (pools, cuts after pools, direct eliminations) in the
// order fenced, the rule that keeps such a list valid, the ready-made formats, the editing
// operations of the format tab, the cut counts and the exempt rule.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/engine/pools/pool_round.h"
#include "core/engine/formula/stage_summary.h"
#include "core/engine/tableau/tableau.h"
#include "core/facts/fact_map.h"

namespace varnel::engine {

enum class RoundKind { Pools, Cut, De };

std::string_view roundKindName(RoundKind kind);  // "pools", "cut", "de"

// One element of the `rounds` fact.
using Round = std::variant<PoolRoundSpec, CutRound, TableauRoundSpec>;
using Rounds = std::vector<Round>;

RoundKind roundKind(const Round& round);

// The rounds of a value that passed the `rounds` reader (elements that fail are skipped), not
// yet normalised; and a list written back as the fact stores it (fields left out when unset).
Rounds roundsFromJson(const nlohmann::json& value);
nlohmann::ordered_json roundsToJson(const Rounds& rounds);

// A valid list, never empty: at most eight rounds other than cuts and six pool rounds, cuts only
// directly after pools, one exempt number and never on the first round, tableau options only in
// allowed combinations, nothing after a tableau fenced to the final.
Rounds normaliseRounds(const Rounds& rounds);

struct FormatPreset {
  std::string id;  // catalogue keys `format_preset_{id}` and `format_preset_{id}_flow`
  Rounds rounds;
};

// The ten ready-made formats, in the order the format tab shows them.
const std::vector<FormatPreset>& formatPresets();
bool sameRound(const Round& a, const Round& b);
// The id of the preset equal to the list once both are normalised, or nothing.
std::optional<std::string> matchingPreset(const Rounds& rounds);

// A new round of `kind` at `index` (clamped to 0 ... size), then normalised.
Rounds insertRound(const Rounds& rounds, int index, RoundKind kind);

// A pools round with the cut after it, or one tableau; indexes of its first and last round.
struct RoundBlock {
  int start = 0;
  int end = 0;
  bool operator==(const RoundBlock&) const = default;
};

std::vector<RoundBlock> roundBlocks(const Rounds& rounds);
// Whether the block starting at `start` may move by `step` (-1 up, +1 down); `locked` tells
// whether the round at an index is already drawn.
bool canMoveBlock(const Rounds& rounds, int start, int step, const std::function<bool(int)>& locked);
// The normalised list after the move; unchanged but normalised when the move is not allowed.
Rounds moveBlock(const Rounds& rounds, int start, int step);

// The event's normalised rounds: its `rounds` fact, else built from the older `format` and
// `targets` facts.
Rounds eventRounds(const facts::FactMap& facts, std::string_view event);

// How many of `count` the cut keeps: everyone when there is no cut or its `keep` is not typed yet.
int cutCount(const std::optional<CutRound>& cut, int count);
// The cut directly after the `poolOrdinal`-th pools round (from 1), if any.
std::optional<CutRound> cutAfter(const Rounds& rounds, int poolOrdinal);
int cutAfterPools(const Rounds& rounds, int poolOrdinal, int count);
// How many go through once ties at the cut are kept; nothing when nobody is cut or the ties take
// in the whole ranking.
std::optional<int> cutWithTies(const Rounds& rounds, int poolOrdinal, const std::vector<RoundRankingLine>& ranking);

// The exempt number of the list (0 when none).
int exemptCount(const Rounds& rounds);

// The present fencers exempt from the first stage, in the order they join a later one: those
// with a `rank`, by rank then id, the first `exemptCount` of them; empty when the list has no
// exempt number or fewer than two rounds other than cuts.
std::vector<std::string> exemptNow(const facts::FactMap& facts, std::string_view event, const Rounds& rounds);
// The same from the event's fencers (eventFencers) already read.
std::vector<std::string> exemptNow(std::span<const EventFencer> fencers, const Rounds& rounds);

}  // namespace varnel::engine
