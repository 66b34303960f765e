#pragma once
// Where a pools stage stands before its draw, and who its draw would take. The pools screen shows
// it and the draw acts obey it, so both read it from here.

#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/engine/stages/derived_event.h"

namespace varnel::views {

enum class PoolsState {
  Drawn,
  WaitingForStage,  // a later stage whose stage before is not drawn
  WaitingForBouts,  // the stage before is drawn and still has bouts to fence
  TooFew,           // fewer than 3 would be drawn
  Drawable,
};

constexpr int fewestToDraw = 3;

// The pools stage whose tab id this is, or nothing.
const engine::Stage* poolsStageById(const engine::DerivedEvent& event, std::string_view id);

// Who the stage's draw takes now. `random` breaks ties among fencers ranked alike; a constant one
// gives the order as shown before the draw, ties unbroken.
engine::StageEntrants poolsEntrants(const engine::DerivedEvent& event, const engine::Stage& stage,
                                    const engine::RandomSource& random);

// The same as the section shows it before the draw, where only who and how many matter: the first
// stage's fencers are left unseeded, which saves sorting the whole entry on every answer.
engine::StageEntrants shownEntrants(const engine::DerivedEvent& event, const engine::Stage& stage);

PoolsState poolsState(const engine::Stage& stage, int drawnCount);

// The ids of the first draw's fencers whose records have been removed since; empty when the first
// stage has no draw.
std::vector<std::string> missingFromFirstDraw(const engine::DerivedEvent& event, const facts::FactMap& facts);

// Whether the key's current version is a removal that replaced a value.
bool removedAfterValue(const facts::FactMap& facts, std::string_view key);

}  // namespace varnel::views
