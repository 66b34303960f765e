/*
 * Builds the per-piste cards for the hall screens. machineStrip turns a machine's report into a
 * strip. The schedule's strips come from each event's pools and tableau bouts, are then cut to one
 * per piste and sorted by the piste collation. liveStrips lays fresh machine strips over the
 * scheduled ones, matching pistes by their trimmed lower-case name, and stripJson gives a record
 * its JSON form.
 */
#include "core/machines/strips.h"

#include <algorithm>
#include <map>
#include <optional>

#include "core/cyrano/vocabulary.h"
#include "core/engine/fencers/collation.h"
#include "core/engine/stages/event_stages.h"
#include "core/engine/tableau/tableau_sections.h"
#include "core/facts/unicode_text.h"

namespace varnel::machines {

namespace {

// Gives the key pistes are matched by, so " P1 " and "p1" count as the same piste.
std::string pisteOf(std::string_view piste) { return facts::lowerCase(facts::trimmed(piste)); }

std::string contextOf(const cyrano::CyranoMessage& message) {
  const auto& poultab = message.poultab;
  if (poultab.empty()) return "";
  if (poultab.front() == 'A') return "T" + poultab.substr(1);
  if (poultab == "3") return "3rd";
  // A pool without a match number gives just "Pool 2".
  return "Pool " + poultab + (message.match.empty() ? "" : " \u00B7 #" + message.match);
}

// A pcard of "0" is passed on as empty, and the four lamp and card flags are read through
// cyrano::flagOn.
StripSide machineSide(const cyrano::CyranoFencer& fencer) {
  return {fencer.name,
          fencer.nation,
          fencer.score,
          fencer.status,
          cyrano::flagOn(fencer.yellow),
          cyrano::flagOn(fencer.red),
          cyrano::flagOn(fencer.light),
          cyrano::flagOn(fencer.white),
          fencer.pcard == "0" ? "" : fencer.pcard};
}

// index picks this side's entry in hits (0 for right, 1 for left). An undecided bout reads "U"
// whatever won says, and without hits its score stays empty.
StripSide scheduledSide(const engine::EventFencer& fencer, const std::optional<std::array<int, 2>>& hits,
                        std::size_t index, bool decided, bool won) {
  StripSide side;
  side.name = fencer.name;
  side.nation = fencer.nation;
  if (hits) side.score = std::to_string((*hits)[index]);
  side.status = !decided ? "U" : won ? "V" : "D";
  return side;
}

// Holds what every strip of one event shares: the weapon letter and the title prefix "Title · ",
// which is empty when the event has no title.
struct EventLook {
  std::string weapon;
  std::string prefix;
};

// Makes a schedule strip: its source is "log", it is stamped with now, and its context is prefixed
// by the event's title.
StripRecord scheduled(const EventLook& look, std::string_view piste, std::string context, std::int64_t now) {
  StripRecord strip;
  strip.piste = facts::trimmed(piste);
  strip.weapon = look.weapon;
  strip.context = look.prefix + std::move(context);
  strip.source = "log";
  strip.updatedAt = now;
  return strip;
}

void addPoolStrips(const EventLook& look, const engine::PoolRound& round, std::int64_t now,
                   std::vector<StripRecord>& strips) {
  for (std::size_t index = 0; index < round.pools.size(); ++index) {
    const auto& pool = round.pools[index];
    // Builds the strip for one place of the pool; place is 1 for the pool's own place and 2 for
    // its second place.
    const auto addPlace = [&](const engine::PlaceWhere& where, int place) {
      if (facts::trimmed(where.piste).empty()) return;
      std::vector<const engine::PoolBout*> bouts;
      for (const auto& bout : pool.bouts)
        if (!bout.annulled && (!pool.second || bout.piste == place)) bouts.push_back(&bout);
      if (bouts.empty()) return;
      const auto open = std::find_if(bouts.begin(), bouts.end(), [](const engine::PoolBout* bout) { return !bout->result; });
      // The first bout without a result is current; when every bout is fenced, the last one is
      // shown as ended.
      const auto current = open != bouts.end() ? open : bouts.end() - 1;
      const auto& bout = **current;
      // For example, the second of five bouts on this place of the third pool gives the context
      // "Pool 3 · 2/5".
      auto strip = scheduled(look, where.piste,
                             "Pool " + std::to_string(index + 1) + " \u00B7 " + std::to_string(current - bouts.begin() + 1) +
                                 "/" + std::to_string(bouts.size()),
                             now);
      strip.state = bout.result ? "E" : "W";
      const auto hits = bout.result ? std::optional(bout.result->hits) : std::nullopt;
      // Without a result rightWon is false, but both sides still read "U" because decided is
      // false.
      const bool rightWon = bout.result && bout.result->winner == engine::Side::Right;
      strip.right = scheduledSide(bout.right, hits, 0, bout.result.has_value(), rightWon);
      strip.left = scheduledSide(bout.left, hits, 1, bout.result.has_value(), !rightWon);
      strips.push_back(std::move(strip));
    };
    addPlace(pool.place.where, 1);
    if (pool.second) addPlace(pool.second->where, 2);
  }
}

void addTableauStrips(const EventLook& look, const engine::Tableau& tableau, std::int64_t now,
                      std::vector<StripRecord>& strips) {
  for (const auto& bout : engine::tableauBouts(tableau)) {
    // Byes, bouts still missing a fencer and bouts without a piste give no strip. Several bouts on
    // one piste can pass this check; they are cut to one later.
    if (facts::trimmed(bout.where.piste).empty() || !bout.top || !bout.bottom || bout.bye) continue;
    auto strip = scheduled(look, bout.where.piste, bout.name, now);
    strip.state = bout.winner ? "E" : "W";
    // The tableau's top fencer is shown on the right and the bottom fencer on the left.
    const bool topWon = bout.winner == std::optional(engine::BoutSide::Top);
    strip.right = scheduledSide(*bout.top, bout.hits, 0, bout.winner.has_value(), topWon);
    strip.left = scheduledSide(*bout.bottom, bout.hits, 1, bout.winner.has_value(), !topWon);
    strips.push_back(std::move(strip));
  }
}

void sortByPiste(std::vector<StripRecord>& strips) {
  const auto collator = engine::rootCollator(engine::Collation::Pistes);
  std::vector<std::pair<std::string, StripRecord>> keyed;
  keyed.reserve(strips.size());
  for (auto& strip : strips) keyed.emplace_back(engine::sortKey(collator.get(), strip.piste), std::move(strip));
  // The sort is stable, so strips with equal collation keys keep the order they were built in; the
  // keys are compared as plain strings.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  strips.clear();
  for (auto& entry : keyed) strips.push_back(std::move(entry.second));
}

nlohmann::json sideJson(const StripSide& side) {
  return {{"name", side.name},   {"nation", side.nation}, {"score", side.score},
          {"status", side.status}, {"yellow", side.yellow}, {"red", side.red},
          {"light", side.light}, {"white", side.white},   {"pcard", side.pcard}};
}

}  // namespace

// Copies the machine's report as it stands; updatedAt is the time the report was heard, which
// liveStrips checks for freshness.
StripRecord machineStrip(const cyrano::CyranoMessage& message, std::int64_t heard, std::string_view context) {
  StripRecord strip;
  strip.piste = facts::trimmed(message.piste);
  strip.state = message.state;
  strip.weapon = message.weapon;
  strip.stopwatch = message.stopwatch;
  strip.priority = message.priority;
  strip.context = context.empty() ? contextOf(message) : std::string(context);
  strip.right = machineSide(message.right);
  strip.left = machineSide(message.left);
  strip.source = "machine";
  strip.updatedAt = heard;
  return strip;
}

std::vector<StripRecord> scheduledStrips(const facts::FactMap& facts, std::span<const MachineEvent> events,
                                         std::int64_t now) {
  return scheduledStrips(eventSchedules(facts, events), now);
}

std::vector<StripRecord> scheduledStrips(std::span<const EventSchedule> schedules, std::int64_t now) {
  std::vector<StripRecord> made;
  for (const auto& [event, stages] : schedules) {
    const auto title = facts::trimmed(event.title);
    const EventLook look{weaponLetter(event.weapon), title.empty() ? "" : title + " \u00B7 "};
    for (const auto& stage : stages) {
      if (stage.drawn) addPoolStrips(look, *stage.drawn, now, made);
      if (stage.table) addTableauStrips(look, *stage.table, now, made);
    }
  }
  // The first strip of a piste stays, unless it is over and a later one is still to fence.
  std::vector<StripRecord> strips;
  std::map<std::string, std::size_t> at;
  for (auto& strip : made) {
    // The strip a piste keeps also keeps its first position. For example, piste 1 with an ended
    // bout followed by two waiting ones ends with the first waiting one, because a strip that is
    // not "E" is never replaced.
    const auto [found, added] = at.try_emplace(pisteOf(strip.piste), strips.size());
    if (added) strips.push_back(std::move(strip));
    else if (strips[found->second].state == "E" && strip.state != "E") strips[found->second] = std::move(strip);
  }
  sortByPiste(strips);
  return strips;
}

std::vector<StripRecord> liveStrips(std::span<const StripRecord> machine, std::span<const StripRecord> scheduled,
                                    std::int64_t now, std::int64_t freshness) {
  // Starts from a copy of the schedule, with the map pointing each piste at its first scheduled
  // strip.
  std::vector<StripRecord> strips(scheduled.begin(), scheduled.end());
  std::map<std::string, std::size_t> at;
  for (std::size_t index = 0; index < strips.size(); ++index) at.try_emplace(pisteOf(strips[index].piste), index);
  for (const auto& strip : machine) {
    const auto piste = pisteOf(strip.piste);
    // A machine strip heard exactly freshness milliseconds ago still counts; one with a blank
    // piste is dropped.
    if (piste.empty() || now - strip.updatedAt > freshness) continue;
    const auto [found, added] = at.try_emplace(piste, strips.size());
    if (added) {
      strips.push_back(strip);
      continue;
    }
    // When several fresh machine strips share a piste, the last one in machine wins, and each
    // takes over the context already on the card if it is non-empty.
    auto context = strips[found->second].context.empty() ? strip.context : strips[found->second].context;
    strips[found->second] = strip;
    strips[found->second].context = std::move(context);
  }
  sortByPiste(strips);
  return strips;
}

// The sides are nested as objects whose fields carry StripSide's own names.
nlohmann::json stripJson(const StripRecord& strip) {
  return {{"piste", strip.piste},
          {"state", strip.state},
          {"weapon", strip.weapon},
          {"stopwatch", strip.stopwatch},
          {"priority", strip.priority},
          {"context", strip.context},
          {"right", sideJson(strip.right)},
          {"left", sideJson(strip.left)},
          {"source", strip.source},
          {"updatedAt", strip.updatedAt}};
}

}  // namespace varnel::machines
