#pragma once
// Fencers, places and ranking lines as every part of a view writes them.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/engine/pools/pool_round.h"
#include "core/views/json_building.h"

namespace varnel::views {

// An entered fencer: the stored record's fields, then `id`, `name`, `present`, `seed` (the seed
// shown beside the fencer, or null) and `drawnIn` (listed in a draw or tableau).
nlohmann::ordered_json eventFencerJson(const engine::EventFencer& fencer, std::optional<int> seed, bool drawnIn);

// A fencer inside a stage, kept short because one fencer appears in many bouts:
// `id`, `seed`, `name`, `club`, `nation`.
nlohmann::ordered_json seededFencerJson(const engine::SeededFencer& fencer);

// A place's note as the page words it: the engine's notes ("Withdrew", "Excluded", "Did not
// finish", "Did not start") as messages, so that they read in the page's language; an empty note
// stays empty.
nlohmann::ordered_json noteJson(std::string_view note);

// `fencer` and `note` (noteJson).
nlohmann::ordered_json notedFencerJson(const engine::NotedFencer& noted);

// `piste`, `referee`, `official`.
nlohmann::ordered_json whereJson(const engine::PlaceWhere& where);

// `place` and `where`.
nlohmann::ordered_json placeJson(const engine::PoolPlace& place);

// `id`, `place`, `victories`, `bouts`, `scored`, `received`, `indicator`.
nlohmann::ordered_json rankingLineJson(const engine::RankingLine& line);

// A round ranking's line: the same, and `fencer`.
nlohmann::ordered_json roundRankingLineJson(const engine::RoundRankingLine& line);

}  // namespace varnel::views
