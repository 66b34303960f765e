#pragma once
// A drawn pool round as the pools screen reads it: each pool with its fencers, bouts in fencing
// order, ranking and places, then the round's ranking and who is out, cut or eliminated.

#include <string_view>

#include <nlohmann/json.hpp>

#include "core/engine/pools/pool_round.h"
#include "core/views/bout_labels.h"

namespace varnel::views {

// `number` (from 1), `rule`, `fencers` (with `out`), `bouts`, `lines`, `place`, `where`,
// `second` (place and where of a second piste, or null), and `problem` when the pool has no
// bout order.
nlohmann::ordered_json poolViewJson(const engine::PoolView& pool, int number, const LabelScope& scope, int ordinal);

// `key`, `numbers`, `piste`, `right`, `left`, `result` (`hits` right's first, `winner`; or null),
// `annulled`, `label` (the bout label, bout_labels.h).
nlohmann::ordered_json poolBoutJson(const engine::PoolBout& bout, nlohmann::ordered_json label);

// `ordinal` is the pools stage's ordinal, which labels its bouts when the event has several. With
// `piecesOf` (the stage's part name), each pool stands as a reference to its own part
// (stage_pieces.h).
nlohmann::ordered_json poolRoundJson(const engine::PoolRound& round, const LabelScope& scope, int ordinal,
                                     std::string_view piecesOf = {});

}  // namespace varnel::views
