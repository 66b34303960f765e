// Places: a piste or referee typed, referees given, free pistes given. Pools' places and
// tableau bouts' places follow the same rules, so these read places, never pools.

#include <algorithm>
#include <set>
#include <string_view>

#include "core/engine/pistes/piste_occupancy.h"
#include "core/engine/pistes/referee_assignment.h"
#include "core/event/act_batches.h"
#include "core/event/place_text.h"
#include "core/facts/unicode_text.h"
#include "core/views/stage_tools.h"

namespace varnel::event {

namespace {

namespace keys = facts::factKeys;

// All three fields are written together, so changing one field rewrites the place's whole where
// fact.
nlohmann::json whereValue(const engine::PlaceWhere& where) {
  return {{"piste", where.piste}, {"referee", where.referee}, {"official", where.official}};
}

ActBatch batchOfAssignments(const ActContext& context, const std::vector<engine::PisteAssignment>& assignments) {
  ActBatch batch;
  for (const auto& assignment : assignments)
    batch.pairs.push_back({keys::where(context.event.event, assignment.place), whereValue(assignment.where)});
  return batch;
}

// The drawn stage's places, or why an act cannot give any.
std::variant<std::vector<engine::StaffedPlace>, ActRefusal> givenPlaces(const ActContext& context,
                                                                      std::string_view stageId) {
  const auto* stage = findStage(context, stageId);
  if (stage == nullptr) return refuse("there is no such stage in this event");
  if (!stage->isDrawn()) return refuse("this stage is not drawn yet");
  // Pool places pass through unchanged, and only a tableau stage is narrowed below.
  auto places = views::stagePlaces(*stage);
  // A tableau's later bouts wait for their fencers: only the ready ones are given anything.
  if (stage->table) {
    std::set<std::string_view> ready;
    // The ready set holds views of the stage's own places, valid while the stage in the context
    // lives.
    for (const auto& bout : stage->table->ready) ready.insert(bout.place);
    std::erase_if(places, [&](const engine::StaffedPlace& staffed) { return !ready.contains(staffed.place.place); });
  }
  return places;
}

}  // namespace

ActResult batchOf(const acts::PlaceSet& act, const ActContext& context) {
  if (act.field != "piste" && act.field != "referee") return refuse("a place has only a piste and a referee");
  // placeText yields nothing for text it rejects, and the refusal names the 200-character limit.
  const auto text = placeText(act.text);
  if (!text) return refuse("a piste or referee holds at most 200 characters");
  // The place is searched across every stage of the event, so pool places and tableau bout places
  // are set alike.
  const auto places = views::eventPlaces(context.event.stages);
  const auto found = std::find_if(places.begin(), places.end(),
                                  [&](const engine::StaffedPlace& staffed) { return staffed.place.place == act.place; });
  if (found == places.end()) return refuse("there is no such pool or bout in this event");

  // Starting from the current where carries the untouched field over unchanged.
  auto where = found->place.where;
  if (act.field == "piste") {
    where.piste = *text;
  } else {
    where.referee = *text;
    // Only a referee of the competition typed by their exact label counts as theirs.
    const auto named = std::find_if(act.referees.begin(), act.referees.end(), [&](const Referee& referee) {
      // Blank text never links a referee, not even one whose trimmed label is empty.
      return !text->empty() && facts::trimmed(referee.label) == *text;
    });
    where.official = named == act.referees.end() ? std::string() : named->id;
  }
  // Text equal to what is stored gives an empty batch, not a repeated write.
  if (where == found->place.where) return ActBatch{};
  return ActBatch{{{keys::where(context.event.event, act.place), whereValue(where)}}};
}

ActResult batchOf(const acts::RefereesGive& act, const ActContext& context) {
  std::vector<engine::AvailableReferee> here;
  // Only referees marked here take part in the assignment, with their label and club.
  for (const auto& referee : act.referees)
    if (referee.here) here.push_back({referee.id, referee.label, referee.club});
  // This is checked before the stage, so with nobody signed in, a missing or undrawn stage is not
  // reported.
  if (here.empty()) return refuse("no referee has signed in yet");
  auto given = givenPlaces(context, act.stage);
  if (auto* refusal = std::get_if<ActRefusal>(&given)) return *refusal;
  // Loads are counted over every place of the event, not just this stage, so referees busy
  // elsewhere weigh in.
  const auto loads = engine::refereeLoads(views::eventPlaces(context.event.stages));
  return batchOfAssignments(context,
                            engine::assignReferees(std::get<std::vector<engine::StaffedPlace>>(given), here, loads));
}

ActResult batchOf(const acts::PistesFree& act, const ActContext& context) {
  auto given = givenPlaces(context, act.stage);
  if (auto* refusal = std::get_if<ActRefusal>(&given)) return *refusal;
  std::vector<engine::PoolPlace> places;
  // Only the pool part of each place is passed on, and assignFreePistes also reads the current
  // facts.
  for (auto& staffed : std::get<std::vector<engine::StaffedPlace>>(given)) places.push_back(std::move(staffed.place));
  return batchOfAssignments(context, engine::assignFreePistes(context.facts, act.pistes, places));
}

}  // namespace varnel::event
