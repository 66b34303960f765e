/*
 * Lists the bouts that a scoring machine on one piste can show across the given events, grouped by
 * event, then stage, then pool or table. Each bout carries the machine keys compe, phase, poultab
 * and match, joined with "/" into its key, together with its fencers, any result, and how to
 * record a new one. eventSchedules works out each event's stages once, so lists for several pistes
 * can be built from the same schedules. machineEventsOf and machineEventsInFacts supply the
 * events, from a JSON list or from the facts.
 */
#include "core/machines/machine_bout.h"

#include "core/cyrano/tableau_poultab.h"
#include "core/engine/stages/event_stages.h"
#include "core/engine/tableau/tableau_sections.h"
#include "core/facts/fact_keys.h"
#include "core/facts/unicode_text.h"

namespace varnel::machines {

namespace {

constexpr std::size_t codeLength = 8;

// Parts are joined with "/" and not escaped: compe "E1", phase "1", poultab "2" and match "5" give
// "E1/1/2/5".
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  bool first = true;
  for (const auto part : parts) {
    if (!first) text += '/';
    text += part;
    first = false;
  }
  return text;
}

struct EventContext {
  const MachineEvent& event;
  std::string compe;
  std::string weapon;
};

void addPoolBouts(const EventContext& context, const engine::Stage& stage, std::string_view piste,
                  std::vector<MachineBout>& bouts) {
  const auto& round = *stage.drawn;
  for (std::size_t index = 0; index < round.pools.size(); ++index) {
    const auto& pool = round.pools[index];
    // A pool spread over two places splits its bouts by piste number, 1 for the main place and 2
    // for the second; a pool on one place keeps all its bouts.
    const bool twoPistes = pool.second.has_value();
    const auto addPlace = [&](const engine::PlaceWhere& where, int place) {
      if (!samePiste(where.piste, piste)) return;
      // match counts every bout of the pool, annulled ones included, so a bout keeps its number
      // when another bout is annulled.
      for (std::size_t n = 0; n < pool.bouts.size(); ++n) {
        const auto& bout = pool.bouts[n];
        if (bout.annulled || (twoPistes && bout.piste != place)) continue;
        MachineBout machine{.compe = context.compe,
                            .phase = std::to_string(stage.stage),
                            .poultab = std::to_string(index + 1),
                            .match = std::to_string(n + 1),
                            .weapon = context.weapon,
                            .referee = where.referee,
                            .right = bout.right,
                            .left = bout.left,
                            .hits = std::nullopt,
                            .winner = std::nullopt,
                            .out = std::nullopt,
                            .record = PoolRecording{context.event.id, round.draw}};
        // Pool results carry no out status here; annulled bouts were already skipped above.
        if (bout.result) {
          machine.hits = bout.result->hits;
          machine.winner = bout.result->winner == engine::Side::Right ? MachineSide::Right : MachineSide::Left;
        }
        bouts.push_back(std::move(machine));
      }
    };
    addPlace(pool.place.where, 1);
    if (pool.second) addPlace(pool.second->where, 2);
  }
}

void addTableauBouts(const EventContext& context, const engine::Stage& stage, std::string_view piste,
                     std::vector<MachineBout>& bouts) {
  const auto& tableau = *stage.table;
  for (const auto& bout : engine::tableauBouts(tableau)) {
    // Bouts still waiting for a fencer, byes, bouts on other pistes, and keys that tableauPoultab
    // cannot express are left out.
    if (!bout.top || !bout.bottom || bout.bye || !samePiste(bout.where.piste, piste)) continue;
    auto poultab = cyrano::tableauPoultab(bout.key);
    if (!poultab) continue;
    MachineBout machine{.compe = context.compe,
                        .phase = std::to_string(stage.stage),
                        .poultab = std::move(*poultab),
                        .match = std::to_string(bout.number),
                        .weapon = context.weapon,
                        .referee = bout.where.referee,
                        .right = *bout.top,
                        .left = *bout.bottom,
                        .hits = bout.hits,
                        .winner = std::nullopt,
                        .out = bout.out,
                        .record = TableauRecording{context.event.id, tableau.id, bout.key}};
    // The tableau's top maps to the machine's right, as tableauSide maps it back when a result is
    // recorded.
    if (bout.winner) machine.winner = *bout.winner == engine::BoutSide::Top ? MachineSide::Right : MachineSide::Left;
    bouts.push_back(std::move(machine));
  }
}

}  // namespace

std::string MachineBout::key() const { return joined({compe, phase, poultab, match}); }
std::string MachineBout::groupKey() const { return joined({compe, phase, poultab}); }

std::string boutKeyOf(const cyrano::CyranoMessage& message) {
  return joined({message.compe, message.phase, message.poultab, message.match});
}

std::string groupKeyOf(const cyrano::CyranoMessage& message) {
  return joined({message.compe, message.phase, message.poultab});
}

std::string weaponLetter(std::string_view weapon) {
  if (weapon == "foil") return "F";
  if (weapon == "epee") return "E";
  if (weapon == "sabre") return "S";
  return "";
}

bool samePiste(std::string_view a, std::string_view b) {
  // Piste names match regardless of case and surrounding spaces, so " Blue " and "blue" are the
  // same piste.
  return facts::lowerCase(facts::trimmed(a)) == facts::lowerCase(facts::trimmed(b));
}

std::vector<MachineBout> boutsOnPiste(const facts::FactMap& facts, std::span<const MachineEvent> events,
                                      std::string_view piste) {
  // A blank piste name would match every place that has no piste yet.
  if (facts::trimmed(piste).empty()) return {};
  return boutsOnPiste(eventSchedules(facts, events), piste);
}

std::vector<EventSchedule> eventSchedules(const facts::FactMap& facts, std::span<const MachineEvent> events) {
  std::vector<EventSchedule> schedules;
  schedules.reserve(events.size());
  for (const auto& event : events) schedules.push_back({event, engine::eventStages(facts, event.id)});
  return schedules;
}

std::vector<MachineBout> boutsOnPiste(std::span<const EventSchedule> schedules, std::string_view piste) {
  std::vector<MachineBout> bouts;
  // This is the same guard as in the other overload, because this one can also be called with
  // schedules directly.
  if (facts::trimmed(piste).empty()) return bouts;
  for (const auto& [event, stages] : schedules) {
    // The event id is cut to codeLength characters for compe, and an unknown weapon gives an empty
    // letter.
    const EventContext context{event, event.id.substr(0, codeLength), weaponLetter(event.weapon)};
    for (const auto& stage : stages) {
      if (stage.drawn) addPoolBouts(context, stage, piste, bouts);
      if (stage.table) addTableauBouts(context, stage, piste, bouts);
    }
  }
  return bouts;
}

std::vector<MachineEvent> machineEventsOf(const nlohmann::json& events) {
  std::vector<MachineEvent> list;
  if (!events.is_array()) return list;
  const auto text = [](const nlohmann::json& record, const char* name) {
    const auto found = record.find(name);
    return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
  };
  for (const auto& record : events) {
    // Records that are not objects or have no id are skipped; a missing weapon or title stays
    // empty.
    if (!record.is_object() || text(record, "id").empty()) continue;
    list.push_back({text(record, "id"), text(record, "weapon"), text(record, "title")});
  }
  return list;
}

std::vector<MachineEvent> machineEventsInFacts(const facts::FactMap& facts) {
  std::vector<MachineEvent> events;
  for (auto& event : facts.segmentsAfter("event/")) {
    // The first round's key is the prefix of the later rounds' keys.
    if (facts.withPrefix(facts::factKeys::pools(event)).empty() &&
        facts.withPrefix(facts::factKeys::tableau(event)).empty())
      continue;
    // Events found in the facts carry no weapon or title, so their bouts get an empty weapon
    // letter.
    events.push_back({std::move(event), "", ""});
  }
  return events;
}

}  // namespace varnel::machines
