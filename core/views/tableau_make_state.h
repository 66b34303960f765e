#pragma once
// Where a direct-elimination stage stands before its tableau is made, who is left out of a made
// first-stage tableau, and whether its bouts have begun. The tableau screen shows it and the
// tableau acts obey it, so both read it from here.

#include <string_view>
#include <vector>

#include "core/engine/stages/derived_event.h"

namespace varnel::views {

enum class TableauState {
  Made,
  WaitingForDraw,   // a later stage whose stage before is not drawn
  WaitingForBouts,  // the stage before is drawn and still has bouts to fence
  TooFew,           // fewer than 2 would go in
  Makeable,
};

constexpr int fewestForTableau = 2;

// The direct-elimination stage whose tab id this is, or nothing.
const engine::Stage* deStageById(const engine::DerivedEvent& event, std::string_view id);

TableauState tableauState(const engine::Stage& stage, int count);

// The present fencers a made first-stage tableau leaves out (the exempt-now ones aside), in the
// event's name order; empty for any other stage.
std::vector<const engine::EventFencer*> lateArrivals(const engine::DerivedEvent& event, const engine::Stage& stage);

// Whether some bout that is not a bye has a winner: then the tableau cannot simply be made again.
bool boutsFenced(const engine::Tableau& tableau);

}  // namespace varnel::views
