#pragma once
// Each member of the event's view, built from the event derived once. The whole view and its
// parts are both made of these, so a part always equals the view's member of the same name.

#include <string_view>

#include <nlohmann/json.hpp>

#include "core/engine/stages/derived_event.h"
#include "core/facts/fact_map.h"
#include "core/views/stage_tools.h"
#include "core/views/bout_labels.h"

namespace varnel::views::members {

// Each fencer with `present`, the `seed` shown and `drawnIn`.
nlohmann::ordered_json fencers(const engine::DerivedEvent& event);
// The ranking sources in use: the `rankings` fact's allowed sources, in its order (empty without
// one: the page then offers the competition's country, which the host does not know).
nlohmann::ordered_json rankings(const engine::DerivedEvent& event, const facts::FactMap& facts);
// How many ranking columns are in use, 1 to 5.
nlohmann::ordered_json rankingColumns(const engine::DerivedEvent& event, const facts::FactMap& facts);
// Whether some pools stage has a draw.
nlohmann::ordered_json poolsDrawn(const engine::DerivedEvent& event);
nlohmann::ordered_json rounds(const engine::DerivedEvent& event);  // normalised, as the fact stores them
nlohmann::ordered_json preset(const engine::DerivedEvent& event);  // the matching preset's id, or null
// What a stage's section says beyond the stage itself (a pools stage's `screen`), or null. Small
// and quick to build, so a stage's part is rebuilt only when it or this changes.
nlohmann::ordered_json stageScreen(const engine::DerivedEvent& event, const facts::FactMap& facts,
                                   const engine::Stage& stage);
// The stage's part: stageJson with its bouts labelled among the event's stages (bout_labels.h)
// and its screen, then its `tools` (stageToolsJson) and `derive` (deriveJson).
nlohmann::ordered_json stage(const engine::DerivedEvent& event, const facts::FactMap& facts,
                             const engine::Stage& stage);
// With `piecesOf` (the stage's part name), its largest members stand as references (stage_pieces.h).
nlohmann::ordered_json stage(const engine::Stage& stage, const ToolsOutside& outside, const LabelScope& scope,
                             nlohmann::ordered_json screen, std::string_view piecesOf = {});
nlohmann::ordered_json stages(const engine::DerivedEvent& event, const facts::FactMap& facts);
nlohmann::ordered_json exemptNow(const engine::DerivedEvent& event);
nlohmann::ordered_json results(const engine::DerivedEvent& event);  // or null
// sourceJson (derive_json.h): null, or where a derived event's fencers came from.
nlohmann::ordered_json source(const engine::DerivedEvent& event, const facts::FactMap& facts);
nlohmann::ordered_json clashes(const engine::DerivedEvent& event, const facts::FactMap& facts);
nlohmann::ordered_json placement(const engine::DerivedEvent& event);

}  // namespace varnel::views::members
