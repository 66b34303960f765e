#pragma once
// One event's facts for tableau tests, written as the pages write them.

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/engine/tableau/build_tableau.h"
#include "core/engine/tableau/tableau_bout_fact.h"
#include "core/engine/tableau/tableau_sections.h"
#include "core/facts/fact_keys.h"
#include "core/facts/fact_log.h"

namespace varnel::engine::testing {

using nlohmann::json;

// Fencer "f007" is the seventh entered; seeds follow the ids unless a test says otherwise.
inline std::string fencerId(int number) {
  std::string digits = std::to_string(number);
  return "f" + std::string(3 - std::min<std::size_t>(3, digits.size()), '0') + digits;
}

inline std::vector<std::string> fencerIds(int first, int last) {
  std::vector<std::string> ids;
  for (int n = first; n <= last; ++n) ids.push_back(fencerId(n));
  return ids;
}

// Who wins a bout, and how it ended.
struct Decision {
  BoutSide winner = BoutSide::Top;
  std::optional<OutStatus> out;
};
// Nothing: leave the bout unfenced for now.
using Referee = std::function<std::optional<Decision>(const TableauBout&)>;

inline std::optional<Decision> strongerWins(const TableauBout& bout) {
  return Decision{bout.top->seed < bout.bottom->seed ? BoutSide::Top : BoutSide::Bottom, std::nullopt};
}

class Competition {
 public:
  const std::string event = "5d1f0c2e-7a43-4b8e-9f60-3c2b1a0d9e87";
  const std::string tableauId = "t1a2b3c4";

  void put(const std::string& key, json value) { log_.write(key, std::move(value), "2025-05-01T10:00:00.000Z"); }

  void enter(int count) {
    for (int n = 1; n <= count; ++n)
      put(facts::factKeys::fencer(event, fencerId(n)), {{"given", "Ann"}, {"family", "Fam" + fencerId(n)}});
  }

  // Draws the first tableau with seeds f001..f{count}, after entering them; `options` are merged
  // into the `tableau` fact (third, placement, repechage, to, exempt, seeds, pools).
  void draw(int count, const json& options = json::object()) {
    enter(count);
    json fact{{"id", tableauId}, {"pools", ""}, {"seeds", fencerIds(1, count)}};
    fact.update(options);
    put(facts::factKeys::tableau(event), fact);
  }

  std::optional<Tableau> build(const TableauRoundSpec& spec = {}, const StageSummary* before = nullptr) const {
    const auto map = log_.read();
    return buildTableau(map, event, 1, spec, before);
  }

  Tableau built(const TableauRoundSpec& spec = {}, const StageSummary* before = nullptr) const {
    auto tableau = build(spec, before);
    if (!tableau) ADD_FAILURE() << "the tableau is not drawn";
    return tableau.value_or(Tableau{});
  }

  void score(const TableauBout& bout, Decision decision) {
    const std::array<std::string, 2> fencers{bout.top->id, bout.bottom->id};
    std::optional<std::array<int, 2>> hits;
    if (!decision.out) hits = decision.winner == BoutSide::Top ? std::array{15, 9} : std::array{9, 15};
    const auto pair = writeTableauBout(event, tableauId, bout.key, fencers, hits, decision.winner, decision.out);
    put(pair.key, pair.value);
  }

  void score(const Tableau& tableau, const std::string& key, Decision decision) {
    for (const auto& bout : tableauBouts(tableau))
      if (bout.key == key) return score(bout, decision);
    ADD_FAILURE() << "no bout " << key;
  }

  // Scores the ready bouts the referee decides, over and over, until it decides none of them;
  // gives the tableau then.
  Tableau fenceAll(const Referee& referee = strongerWins, const TableauRoundSpec& spec = {},
                   const StageSummary* before = nullptr) {
    for (int rounds = 0; rounds < 64; ++rounds) {
      const auto tableau = built(spec, before);
      bool scored = false;
      for (const auto& bout : tableau.ready)
        if (const auto decision = referee(bout)) {
          score(bout, *decision);
          scored = true;
        }
      if (!scored) return tableau;
    }
    ADD_FAILURE() << "the tableau never stopped having bouts to fence";
    return built(spec, before);
  }

 private:
  facts::FactLog log_{"local.0a1b2c3d"};
};

// The places as (place, seed) pairs, in list order.
inline std::vector<std::pair<int, int>> placeSeeds(const Tableau& tableau) {
  std::vector<std::pair<int, int>> places;
  for (const auto& place : tableau.places) places.emplace_back(place.place, place.fencer.seed);
  return places;
}

inline std::vector<int> seedsOf(const std::vector<SeededFencer>& fencers) {
  std::vector<int> seeds;
  for (const auto& fencer : fencers) seeds.push_back(fencer.seed);
  return seeds;
}

inline std::optional<TableauBout> findBout(const Tableau& tableau, const std::string& key) {
  for (auto& bout : tableauBouts(tableau))
    if (bout.key == key) return bout;
  return std::nullopt;
}

// "S4 v S3", "S1 v -": a bout's two seeds as the page would list them.
inline std::string seedsText(const TableauBout& bout) {
  auto side = [](const std::optional<SeededFencer>& fencer) {
    return fencer ? "S" + std::to_string(fencer->seed) : std::string("-");
  };
  return side(bout.top) + " v " + side(bout.bottom);
}

}  // namespace varnel::engine::testing
