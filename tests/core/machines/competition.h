/*
 * Builds an in-memory fact log for the machine tests and reads bouts, pools and stages back from
 * it. The constructor writes each fencer's identity and presence, the two rounds and the pool
 * draw. `place`, `drawTableau` and the `put` overloads append more facts. `bouts` and `round` read
 * a fresh map on every call, so they see everything written so far. Place a pool or bout on a
 * piste before asking for its bouts. `report` and `command` build the Cyrano messages that the
 * tests feed to a piste.
 */
#pragma once
// A competition with one épée event as the event page leaves it: eight fencers checked in, pools
// of four drawn onto pistes, results written with the engine's own writers.

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/cyrano/message.h"
#include "core/engine/pools/pool_results.h"
#include "core/engine/stages/event_stages.h"
#include "core/facts/fact_keys.h"
#include "core/facts/fact_log.h"
#include "core/machines/machine_bout.h"

namespace varnel::machines::testing {

using nlohmann::json;
namespace keys = facts::factKeys;

// One entrant, written as a fencer fact keyed by `id`, with an empty club.
struct Entry {
  std::string id;
  std::string given;
  std::string family;
  std::string nation;
};

// Eight entries fill the two pools of sizes {4, 4} exactly, and this array's order becomes the
// pools fact's order.
inline const std::array<Entry, 8> entries{{
    {"a1b2c3d4", "Élodie", "Durand", "FRA"},
    {"9f8e7d6c", "Ana", "Pérez", "ESP"},
    {"0c0c0c03", "Jan", "Nowak", "POL"},
    {"0c0c0c04", "Li", "Wei", "CHN"},
    {"0c0c0c05", "Sara", "Rossi", "ITA"},
    {"0c0c0c06", "Eva", "Berg", "SWE"},
    {"0c0c0c07", "Mia", "Klein", "GER"},
    {"0c0c0c08", "Zoe", "Smith", "GBR"},
}};

class Competition {
 public:
  const std::string event = "5f0c2a9e-7d41-4c1b-9e2a-0b6f3c8d1e57";
  // The first eight characters of `event`, the competition key that machine bouts carry.
  const std::string compe = "5f0c2a9e";

  // The "wheelchair" flag is added to the pools fact only when true, so by default the key is
  // absent rather than false.
  explicit Competition(bool wheelchair = false) {
    json order = json::array();
    for (const auto& entry : entries) {
      put(keys::fencer(event, entry.id),
          {{"given", entry.given}, {"family", entry.family}, {"club", ""}, {"nation", entry.nation}});
      put(keys::present(event, entry.id), true);
      order.push_back(entry.id);
    }
    // Round 0 is the pools to 5 hits that `round()` reads, and round 1 is the direct elimination
    // to 15.
    put(keys::rounds(event), json::array({{{"kind", "pools"}, {"hits", 5}}, {{"kind", "de"}, {"hits", 15}}}));
    json pools = {{"id", "d1"}, {"sizes", {4, 4}}, {"order", order}};
    if (wheelchair) pools["wheelchair"] = true;
    put(keys::pools(event), pools);
  }

  // Every fact gets the same fixed timestamp, and the value is moved into the log.
  void put(const std::string& key, json value) { log_.write(key, std::move(value), "2026-12-14T10:00:00.000Z"); }
  void put(const facts::FactPair& pair) { put(pair.key, pair.value); }
  // Writes each pair in order, so an empty vector writes nothing.
  void put(const std::vector<facts::FactPair>& pairs) {
    for (const auto& pair : pairs) put(pair);
  }
  // The referee defaults to empty.
  void place(const std::string& place, const std::string& piste, const std::string& referee = "") {
    put(keys::where(event, place), {{"piste", piste}, {"referee", referee}});
  }

  // Every pool bout won 5-2 by the fencer on the right, then the tableau drawn from the ranking.
  void drawTableau() {
    // The right-hand fencer is passed first and marked the winner, so every pool bout reads 5-2 to
    // the right.
    for (const auto& pool : round().pools)
      for (const auto& bout : pool.bouts)
        put(engine::writePoolBout(event, "d1", bout.right.id, bout.left.id, {5, 2}, engine::Side::Right));
    json seeds = json::array();
    // `round()` is read again after the scores are written, so the seeds follow the ranking those
    // results produce.
    for (const auto& line : round().ranking) seeds.push_back(line.fencer.id);
    put(keys::tableau(event), {{"id", "t1"}, {"pools", "d1"}, {"seeds", seeds}});
  }

  // One epee event with an empty display name.
  std::vector<MachineEvent> events() const { return {{event, "epee", ""}}; }
  std::vector<MachineBout> bouts(const std::string& piste) const {
    const auto map = log_.read();
    return boutsOnPiste(map, events(), piste);
  }
  engine::PoolRound round() const {
    const auto map = log_.read();
    // Throws if the event has no stage (`at`) or if its first stage is not drawn (`value`).
    return engine::eventStages(map, event).at(0).drawn.value();
  }
  const facts::FactLog& log() const { return log_; }

 private:
  facts::FactLog log_{"local.0a1b2c3d"};
};

// A machine's report on a bout: its keys, both fencers' ids, scores and statuses.
struct Side {
  // Each field holds text exactly as it would appear in a datagram, and may be empty.
  std::string id;
  std::string score;
  std::string status;
};

// The piste is always "3". The four keys come from the bout, and right is filled before left.
inline cyrano::CyranoMessage report(const MachineBout& bout, std::string state, Side right, Side left,
                                    std::string priority = "N", std::string protocol = "EFP1") {
  cyrano::CyranoMessage message;
  message.protocol = std::move(protocol);
  message.command = "INFO";
  message.piste = "3";
  message.compe = bout.compe;
  message.phase = bout.phase;
  message.poultab = bout.poultab;
  message.match = bout.match;
  message.priority = std::move(priority);
  message.state = std::move(state);
  message.right.id = std::move(right.id);
  message.right.score = std::move(right.score);
  message.right.status = std::move(right.status);
  message.left.id = std::move(left.id);
  message.left.score = std::move(left.score);
  message.left.status = std::move(left.status);
  return message;
}

// Only the protocol, command and piste are set, and every other field keeps its default.
inline cyrano::CyranoMessage command(std::string name, std::string piste = "3", std::string protocol = "EFP1") {
  return {.protocol = std::move(protocol), .command = std::move(name), .piste = std::move(piste)};
}

}  // namespace varnel::machines::testing
