/*
 * Builds refereeing places and the data for a drawn pools stage's tools from engine stages.
 * stagePlaces appends pool places, then tableau bout places, into one vector through two helpers,
 * and eventPlaces concatenates those per stage. toolsOutside and notDrawnInJson both read
 * placementSummary over the event's stages for the kind of the first later drawn stage.
 * stageToolsJson takes that ToolsOutside result to decide whether late entries are offered, and
 * lists pools, counts and fencers for the move and late-entry forms.
 */
#include "core/views/stage_tools.h"

#include <algorithm>
#include <set>

#include "core/engine/tableau/tableau_sections.h"
#include "core/views/fencer_json.h"
#include "core/views/json_building.h"
#include "core/views/message_json.h"
#include "core/views/placement_summary.h"

namespace varnel::views {

using nlohmann::ordered_json;

namespace {

void addPoolPlaces(const engine::PoolRound& round, std::vector<engine::StaffedPlace>& places) {
  for (const auto& pool : round.pools) {
    std::vector<std::string> clubs;
    for (const auto& fencer : pool.fencers) clubs.push_back(fencer.club);
    // A pool is open while any bout is neither annulled nor scored; a pool with no bouts, or whose
    // bouts are all annulled or have results, is closed.
    const bool open = std::any_of(pool.bouts.begin(), pool.bouts.end(),
                                  [](const engine::PoolBout& bout) { return !bout.annulled && !bout.result; });
    places.push_back({pool.place, clubs, open});
    // The second piste is marked open whatever its bouts' state. clubs is copied into the first
    // place above and only moved here, so swapping these two pushes would leave the first place
    // with an emptied club list.
    if (pool.second) places.push_back({*pool.second, std::move(clubs), true});
  }
}

void addTableauPlaces(const engine::Tableau& tableau, std::vector<engine::StaffedPlace>& places) {
  for (const auto& bout : engine::tableauBouts(tableau)) {
    std::vector<std::string> clubs;
    // Only filled sides add a club, so a bout with one known fencer carries one club and an empty
    // bout carries none.
    for (const auto& side : {bout.top, bout.bottom})
      if (side) clubs.push_back(side->club);
    // A bout place is open unless it is a bye or already has a winner.
    places.push_back({{bout.place, bout.where}, std::move(clubs), !bout.bye && !bout.winner});
  }
}


}  // namespace

std::vector<engine::StaffedPlace> stagePlaces(const engine::Stage& stage) {
  std::vector<engine::StaffedPlace> places;
  // A stage with both pools and a table lists its pool places first.
  if (stage.drawn) addPoolPlaces(*stage.drawn, places);
  if (stage.table) addTableauPlaces(*stage.table, places);
  return places;
}

std::vector<engine::StaffedPlace> eventPlaces(std::span<const engine::Stage> stages) {
  std::vector<engine::StaffedPlace> places;
  for (const auto& stage : stages) {
    auto more = stagePlaces(stage);
    // Each stage's places are moved onto the end, keeping stage order and then each stage's own
    // order.
    places.insert(places.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }
  return places;
}

ToolsOutside toolsOutside(const engine::DerivedEvent& event, const engine::Stage& stage) {
  // Only a drawn first stage looks at later stages; any other stage gets an empty laterDrawn, and
  // stageToolsJson offers late entries only on stage 1 anyway.
  if (stage.stage != 1 || !stage.drawn) return {};
  return {placementSummary(event.stages).laterDrawnKind};
}

ordered_json notDrawnInJson(const engine::DerivedEvent& event) {
  auto list = ordered_json::array();
  // The first stage is found by its stage number being 1, not by its position in the list.
  const auto first = std::find_if(event.stages.begin(), event.stages.end(),
                                  [](const engine::Stage& stage) { return stage.stage == 1; });
  // No first stage, a first stage that is not pools, or an undrawn one all give an empty list.
  if (first == event.stages.end() || first->kind != engine::StageKind::Pools || !first->drawn) return list;
  const auto summary = placementSummary(event.stages);
  const auto& later = summary.laterDrawnKind;
  // The drawn ids are copied into a set for lookup; duplicates collapse.
  const std::set<std::string> drawnIn(summary.drawnIn.begin(), summary.drawnIn.end());
  for (const auto& fencer : event.fencers) {
    // Absent fencers and fencers already in a draw are skipped.
    if (!fencer.present || drawnIn.contains(fencer.id)) continue;
    ordered_json message;
    if (!later) {
      message = messageJson("value1_is_here_12158d", {{"value1", fencer.name}});
    } else {
      // With a later drawn stage, two of the message's values are themselves messages, both chosen
      // by whether that later stage is pools.
      const bool pools = *later == engine::StageKind::Pools;
      message = messageJson("value1_is_here_eae9af",
                            {{"value1", fencer.name},
                             {"value2", messageJson(pools ? "round_2_is_f502bc" : "the_tableau_is_b555c1")},
                             {"value3", messageJson(pools ? "the_later_draws_ed8994" : "the_tableau_f7d6c0")}});
    }
    list.push_back(jsonObject("id", fencer.id, "name", fencer.name, "message", std::move(message)));
  }
  return list;
}

ordered_json stageToolsJson(const engine::Stage& stage, const ToolsOutside& outside) {
  // Gives JSON null for an undrawn stage, so the rest can assume the drawn pools exist.
  if (!stage.drawn) return nullptr;
  const auto& pools = stage.drawn->pools;

  auto places = ordered_json::array();
  auto latePools = ordered_json::array();
  auto moveTo = ordered_json::array();
  auto moveWho = ordered_json::array();
  // Tracks the first pool with the fewest fencers among pools that are not full; the strict
  // less-than keeps the earlier pool on a tie. Counts 5, 4, 12, 4 give pool 2: pool 3 is full and
  // pool 4 only ties.
  std::optional<int> smallest;
  int smallestCount = 0;
  for (std::size_t index = 0; index < pools.size(); ++index) {
    const auto& pool = pools[index];
    // Pool numbers are 1-based positions in the drawn list.
    const int number = static_cast<int>(index) + 1;
    const int count = static_cast<int>(pool.fencers.size());
    places.push_back(jsonObject("place", pool.place.place, "pool", number, "slot", 1, "where", whereJson(pool.place.where)));
    if (pool.second)
      places.push_back(jsonObject("place", pool.second->place, "pool", number, "slot", 2, "where",
                                  whereJson(pool.second->where)));
    // With fullPool at 12, a pool of 12 or more is full and is never picked as latePool.
    const bool full = count >= fullPool;
    latePools.push_back(jsonObject("pool", number, "count", count, "full", full, "label",
                                   messageJson("pool_value1_value2_c088ff", {{"value1", number}, {"value2", count}})));
    if (!full && (!smallest || count < smallestCount)) {
      smallest = number;
      smallestCount = count;
    }
    moveTo.push_back(jsonObject("pool", number, "count", count, "label",
                                messageJson("pool_value1_value2_7bbd2c", {{"value1", number}, {"value2", count}})));
    for (const auto& fencer : pool.fencers)
      moveWho.push_back(jsonObject("id", fencer.id, "pool", number, "label",
                                   messageJson("value1_pool_value2_cf813c", {{"value1", fencer.name}, {"value2", number}})));
  }
  // late is true only for stage 1 when no later stage has been drawn.
  return jsonObject("places", std::move(places), "late",
                    stage.stage == 1 && !outside.laterDrawn, "latePools", std::move(latePools), "latePool",
                    smallest ? ordered_json(*smallest) : ordered_json(nullptr), "moveWho", std::move(moveWho), "moveTo",
                    std::move(moveTo));
}

}  // namespace varnel::views
