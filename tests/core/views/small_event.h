#pragma once
// One event of six fencers worked through as the event page works it: entered and checked in,
// the standard format, one pool of six, a tableau of eight (two byes), every bout fenced with the
// lower number winning. Each step is a fact in one competition's log.

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/engine/stages/event_stages.h"
#include "core/engine/pools/pool_results.h"
#include "core/engine/tableau/tableau_bout_fact.h"
#include "core/facts/fact_keys.h"
#include "core/facts/fact_log.h"
#include "core/views/event_view.h"

namespace varnel::views::testing {

using nlohmann::json;
namespace keys = facts::factKeys;

// "f003" is the third fencer entered and the third strongest.
inline std::string fencerId(int number) { return "f00" + std::to_string(number); }
inline int strengthOf(const std::string& id) { return std::stoi(id.substr(1)); }

class SmallEvent {
 public:
  const std::string event = "3c9e7f1a-2b4d-4e6f-8a1c-5d7e9f0b2c4a";

  SmallEvent() {
    for (int number = 1; number <= 6; ++number) {
      put(keys::fencer(event, fencerId(number)), {{"given", "ann"}, {"family", "fam" + std::to_string(number)},
                                                  {"club", number % 2 ? "Salle Nord" : "Salle Sud"}});
      put(keys::present(event, fencerId(number)), true);
    }
    // Entered, never checked in.
    put(keys::fencer(event, "f007"), {{"given", "Ann"}, {"family", "Late"}});
    put(keys::rounds(event), json::array({{{"kind", "pools"}, {"hits", 5}},
                                          {{"kind", "de"}, {"hits", 15}, {"third", false}}}));
  }

  void put(const std::string& key, json value) { log_.write(key, std::move(value), "2025-05-01T10:00:00.000Z"); }
  void put(const facts::FactPair& pair) { put(pair.key, pair.value); }
  const facts::FactLog& log() const { return log_; }
  facts::FactLog& log() { return log_; }

  json view() const {
    const auto map = log_.read();
    return json::parse(eventView(map, event).dump());
  }

  std::vector<engine::Stage> stages() const {
    const auto map = log_.read();
    return engine::eventStages(map, event);
  }

  void drawPools() {
    json order = json::array();
    for (int number = 1; number <= 6; ++number) order.push_back(fencerId(number));
    put(keys::pools(event), {{"id", "d1"}, {"sizes", {6}}, {"order", order}});
  }

  // Every bout not yet scored nor annulled: the stronger fencer wins 5 to the weaker's number.
  void fencePools() {
    const auto round = stages().at(0).drawn.value();
    for (const auto& bout : round.pools.at(0).bouts) {
      if (bout.result || bout.annulled) continue;
      const bool right = strengthOf(bout.right.id) < strengthOf(bout.left.id);
      const int loser = strengthOf(right ? bout.left.id : bout.right.id) % 5;
      put(engine::writePoolBout(event, "d1", bout.right.id, bout.left.id, right ? std::array{5, loser} : std::array{loser, 5},
                                right ? engine::Side::Right : engine::Side::Left));
    }
  }

  void drawTableau() {
    json seeds = json::array();
    const auto round = stages().at(0).drawn.value();
    for (const auto& line : round.ranking) seeds.push_back(line.id);
    put(keys::tableau(event), {{"id", "t1"}, {"pools", "d1"}, {"seeds", seeds}, {"third", false}});
  }

  void fenceTableau() {
    for (int pass = 0; pass < 8; ++pass) {
      const auto ready = stages().at(1).table.value().ready;
      if (ready.empty()) return;
      for (const auto& bout : ready) {
        const bool top = strengthOf(bout.top->id) < strengthOf(bout.bottom->id);
        put(engine::writeTableauBout(event, "t1", bout.key, {bout.top->id, bout.bottom->id},
                                     top ? std::array{15, 9} : std::array{9, 15},
                                     top ? engine::BoutSide::Top : engine::BoutSide::Bottom, std::nullopt));
      }
    }
    throw std::logic_error("the tableau never ran out of bouts");
  }

  void runToResults() {
    drawPools();
    fencePools();
    drawTableau();
    fenceTableau();
  }

 private:
  facts::FactLog log_{"local.0a1b2c3d"};
};

}  // namespace varnel::views::testing
