#pragma once
// One stage of an event's chain as its section and tab read it.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/engine/stages/event_stages.h"
#include "core/views/bout_labels.h"

namespace varnel::views {

std::string_view stageKindName(engine::StageKind kind);  // "pools", "de"

// Empty for the first stage of its kind, else "-{ordinal}": it ends the names of the stage's
// print parts and inner anchors ("ranking-2", "tableau-2").
std::string stageTag(const engine::Stage& stage);

// `id`, `tag`, `kind`, `stage`, `ordinal`, `spec` (the round as the `rounds` fact stores it),
// `before` (what the stage before handed on, briefly, or null), `drawn` (whether the stage is
// drawn); for pools `cut` and `pools` (the drawn round, or null), for a tableau `tableau` (or
// null); and `summary`, what the stage hands on (null until drawn). Its bouts are labelled within
// `scope`. A `screen` given (the pools section's texts) is added last. With `piecesOf` (the stage's
// part name), its pools and its tableau stand as references to parts of their own
// (stage_pieces.h), and `summary` is left out: it is the engine's hand-over to the next stage,
// which tools reading the whole view use and no section reads, and it changes with every score.
nlohmann::ordered_json stageJson(const engine::Stage& stage, const LabelScope& scope,
                                 nlohmann::ordered_json screen = nullptr, std::string_view piecesOf = {});

}  // namespace varnel::views
