#pragma once
// One event of checked-in fencers f01, f02, ... (seeded in that order by their ranks), with its
// rounds, made and fenced through the acts; the tableau screen read as the page gets it.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/engine/pools/pool_results.h"
#include "core/engine/pools/pool_sizes.h"
#include "core/event/event_acts.h"
#include "core/facts/fact_keys.h"
#include "core/facts/fact_log.h"
#include "core/views/bout_labels.h"
#include "core/views/tableau_screen.h"
#include "core/views/view_parts.h"

namespace varnel::event::testing {

using nlohmann::json;
namespace keys = facts::factKeys;

inline const json deOnly = json::array({{{"kind", "de"}, {"hits", 15}, {"third", false}}});
inline const json poolsThenDe =
    json::array({{{"kind", "pools"}, {"hits", 5}}, {{"kind", "de"}, {"hits", 15}, {"third", false}}});

class TableauEvent {
 public:
  const std::string event = "e1";
  // The event whose page the acts are made on: another event of the same log when a test says so.
  std::string actingOn = event;

  explicit TableauEvent(int count, const json& rounds = deOnly) {
    for (int number = 1; number <= count; ++number) add(number, true);
    put(keys::rounds(event), rounds);
  }

  static std::string fencerId(int number) { return (number < 10 ? "f0" : "f") + std::to_string(number); }
  // As the list shows a name: given name, then the family name in capitals.
  static std::string nameOf(int number) { return "Ann FAMF" + fencerId(number).substr(1); }

  void add(int number, bool present) {
    const auto id = fencerId(number);
    put(keys::fencer(event, id),
        {{"given", "Ann"}, {"family", "Fam" + id}, {"club", number % 2 ? "Nord" : "Sud"}, {"rank", number}});
    put(keys::present(event, id), present);
  }

  void put(const std::string& key, json value) { log_.write(key, std::move(value), "2026-05-01T09:00:00.000Z"); }

  ActResult act(const json& act, std::uint64_t seed = 1) {
    auto parsed = parseEventAct(act);
    if (auto* refusal = std::get_if<ActRefusal>(&parsed)) return *refusal;
    const auto map = log_.read();
    const auto derived = engine::deriveEvent(map, actingOn);
    auto random = [state = seed]() mutable {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      return state;
    };
    return actBatch(std::get<EventAct>(parsed), ActContext{map, derived, random, "2026-05-01T09:00:00.000Z", "", &log_});
  }

  // Makes the act and writes its batch; fails the test when it is not a batch.
  json apply(const json& act, std::uint64_t seed = 1) {
    const auto result = this->act(act, seed);
    json written = json::array();
    const auto* batch = std::get_if<ActBatch>(&result);
    if (batch == nullptr) {
      ADD_FAILURE() << act.dump() << " made no batch";
      return written;
    }
    for (const auto& pair : batch->pairs) {
      put(pair.key, pair.value);
      written.push_back(pair.value);
    }
    return written;
  }

  json current(const std::string& key) const {
    const auto map = log_.read();
    const auto* value = map.current(key);
    return value ? *value : json(nullptr);
  }

  engine::DerivedEvent derived() const {
    const auto map = log_.read();
    return engine::deriveEvent(map, event);
  }

  engine::Stage stage(const std::string& id) const {
    for (auto& candidate : derived().stages)
      if (engine::stageId(candidate) == id) return candidate;
    ADD_FAILURE() << "no stage " << id;
    return {};
  }

  json screen(const std::string& id = "elimination") const {
    const auto map = log_.read();
    const auto derived = engine::deriveEvent(map, event);
    for (const auto& candidate : derived.stages)
      if (engine::stageId(candidate) == id)
        return json::parse(views::tableauScreenJson(derived, map, candidate, views::labelScope(derived.stages)).dump());
    return nullptr;
  }

  // A part of the event's view, as the page gets it.
  json part(const std::string& name, const std::string& of = "") const {
    const auto map = log_.read();
    return json::parse(views::viewPart(engine::deriveEvent(map, of.empty() ? event : of), map, name).value().dump());
  }

  // Draws the first pools stage in pools of the first size option and fences every bout: the
  // lower number wins 5 to 2, so the ranking follows the numbers.
  void poolsFenced() {
    const int count = static_cast<int>(derived().fencers.size());
    apply({{"act", "pools_draw"}, {"stage", "pools"}, {"sizes", engine::poolSizeOptions(count).at(0)}});
    const auto drawn = stage("pools").drawn.value();
    for (const auto& pool : drawn.pools)
      for (const auto& bout : pool.bouts) {
        const bool right = bout.right.id < bout.left.id;
        const auto written = engine::writePoolBout(event, drawn.draw, bout.right.id, bout.left.id,
                                                   right ? std::array{5, 2} : std::array{2, 5},
                                                   right ? engine::Side::Right : engine::Side::Left);
        put(written.key, written.value);
      }
  }

  // The place of a bout of the stage's tableau by its key.
  std::string place(const std::string& key, const std::string& id = "elimination") const {
    return "de/" + stage(id).table.value().id + "/" + key;
  }

 private:
  facts::FactLog log_{"local.0a1b2c3d"};
};

inline std::string refusal(const ActResult& result) {
  const auto* refused = std::get_if<ActRefusal>(&result);
  return refused ? refused->text : "(not refused)";
}

}  // namespace varnel::event::testing
