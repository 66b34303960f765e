/*
 * Small queries on direct-elimination stages, shared by the screen and the actions: finding a
 * stage by tab id, classifying whether its tableau can be made, listing present fencers outside a
 * made first-stage tableau, and checking whether any real bout has been decided.
 */
#include "core/views/tableau_make_state.h"

#include <algorithm>
#include <unordered_set>

#include "core/engine/tableau/tableau_sections.h"

namespace varnel::views {

const engine::Stage* deStageById(const engine::DerivedEvent& event, std::string_view id) {
  for (const auto& stage : event.stages)
    if (stage.kind == engine::StageKind::De && engine::stageId(stage) == id) return &stage;
  return nullptr;
}

// Checks run in order, so a made table beats everything, and a later stage with no stage before
// waits for the draw even with a count of 0.
TableauState tableauState(const engine::Stage& stage, int count) {
  if (stage.table) return TableauState::Made;
  if (stage.stage > 1 && !stage.before) return TableauState::WaitingForDraw;
  if (stage.before && !stage.before->complete) return TableauState::WaitingForBouts;
  if (count < fewestForTableau) return TableauState::TooFew;
  return TableauState::Makeable;
}

std::vector<const engine::EventFencer*> lateArrivals(const engine::DerivedEvent& event, const engine::Stage& stage) {
  std::vector<const engine::EventFencer*> late;
  if (stage.stage != 1 || !stage.table) return late;
  // Exempt-now fencers and seeds both count as in; the string_views point into the event and the
  // table, so the set lives only for this call.
  std::unordered_set<std::string_view> in(event.exemptNow.begin(), event.exemptNow.end());
  for (const auto& seed : stage.table->seeds) in.insert(seed.id);
  for (const auto& fencer : event.fencers)
    if (fencer.present && !in.contains(fencer.id)) late.push_back(&fencer);
  return late;
}

bool boutsFenced(const engine::Tableau& tableau) {
  const auto bouts = engine::tableauBouts(tableau);
  return std::any_of(bouts.begin(), bouts.end(),
                     [](const engine::TableauBout& bout) { return !bout.bye && bout.winner.has_value(); });
}

}  // namespace varnel::views
