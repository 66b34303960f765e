#pragma once
// Whole events run as the pages run them: fencers entered and checked in, a format written, each
// stage drawn from its entrants and fenced bout by bout, every step a fact in one competition's
// log. The benchmark uses it too, so trouble is thrown rather than reported to a test framework.

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/engine/stages/event_stages.h"
#include "core/engine/fencers/fencers.h"
#include "core/engine/formula/formula_rounds.h"
#include "core/engine/pools/pool_club_draw.h"
#include "core/engine/pools/pool_sizes.h"
#include "core/engine/tableau/tableau_bout_fact.h"
#include "core/engine/tableau/tableau_sections.h"
#include "core/facts/fact_keys.h"
#include "core/facts/fact_log.h"

namespace varnel::engine::testing {

using nlohmann::json;

// "f007" is the seventh fencer entered, and the lower the number the stronger the fencer.
inline std::string fencerId(int number) {
  char id[16];
  std::snprintf(id, sizeof id, "f%03d", number);
  return id;
}

inline int strengthOf(std::string_view id) { return std::stoi(std::string(id.substr(1))); }

// A pool result: the winner, and the hits as right's then left's.
struct PoolScore {
  Side winner = Side::Right;
  std::array<int, 2> hits{};
};
// Nothing: the bout is left unfenced.
using PoolReferee = std::function<std::optional<PoolScore>(const PoolBout&)>;

struct DeScore {
  BoutSide winner = BoutSide::Top;
  std::optional<std::array<int, 2>> hits;  // none with `out`
  std::optional<OutStatus> out;
};
using DeReferee = std::function<std::optional<DeScore>(const TableauBout&)>;

inline PoolScore poolWin(Side winner, int loserHits) {
  return {winner, winner == Side::Right ? std::array{5, loserHits} : std::array{loserHits, 5}};
}

// The stronger fencer wins 5 to a number of hits that depends on the pair, so that rankings after
// the pools have few ties.
inline std::optional<PoolScore> strongerWins(const PoolBout& bout) {
  const int right = strengthOf(bout.right.id);
  const int left = strengthOf(bout.left.id);
  return poolWin(right < left ? Side::Right : Side::Left, (right * 7 + left * 3) % 5);
}

// The stronger fencer wins every bout 5-0: fencers in the same place of pools of the same size
// end level in the round ranking.
inline std::optional<PoolScore> strongerWinsToNil(const PoolBout& bout) {
  return poolWin(strengthOf(bout.right.id) < strengthOf(bout.left.id) ? Side::Right : Side::Left, 0);
}

inline std::optional<DeScore> strongerWinsDe(const TableauBout& bout) {
  const bool top = strengthOf(bout.top->id) < strengthOf(bout.bottom->id);
  return DeScore{top ? BoutSide::Top : BoutSide::Bottom, top ? std::array{15, 11} : std::array{11, 15}, {}};
}

// One competition's log and the lot of its draws.
class Competition {
 public:
  explicit Competition(unsigned lot = 7) : random_(lot) {}

  void put(const std::string& key, json value) { log_.write(key, std::move(value), "2025-05-01T10:00:00.000Z"); }
  void put(const facts::FactPair& pair) { put(pair.key, pair.value); }
  facts::FactMap read() const { return log_.read(); }
  const facts::FactLog& log() const { return log_; }

  RandomSource lot() {
    return [this] { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); };
  }
  // Eight hexadecimal characters, new for every draw, as the first part of a random UUID would be.
  std::string newDrawId() {
    char id[16];
    std::snprintf(id, sizeof id, "%08x", 0xd0a00000u + ++draws_);
    return id;
  }

 private:
  facts::FactLog log_{"local.0a1b2c3d"};
  std::mt19937 random_;
  unsigned draws_ = 0;
};

// One event of the competition, worked as the event page works it.
class EventRun {
 public:
  EventRun(Competition& competition, std::string event) : competition_(competition), event_(std::move(event)) {}

  const std::string& event() const { return event_; }
  Competition& competition() { return competition_; }

  // Enters and checks in f{first} to f{last}. Those up to `rankedTo` have their number as
  // `rank`; with `clubs` above 0 the fencers are spread over that many clubs.
  void enter(int first, int last, int rankedTo = 0, int clubs = 0) {
    for (int number = first; number <= last; ++number) {
      const auto id = fencerId(number);
      json record{{"given", "Ann"}, {"family", "Fam" + id}};
      if (number <= rankedTo) record["rank"] = number;
      if (clubs > 0) record["club"] = "Club " + std::to_string(number % clubs);
      competition_.put(facts::factKeys::fencer(event_, id), record);
      competition_.put(facts::factKeys::present(event_, id), true);
    }
  }

  void format(std::string_view preset) {
    for (const auto& known : formatPresets())
      if (known.id == preset) return rounds(known.rounds);
    throw std::invalid_argument("no preset " + std::string(preset));
  }
  void rounds(const Rounds& list) { competition_.put(facts::factKeys::rounds(event_), roundsToJson(list)); }

  std::vector<Stage> stages() const {
    const auto map = competition_.read();
    return eventStages(map, event_);
  }
  Stage stage(int number) const {
    auto all = stages();
    if (number < 1 || number > static_cast<int>(all.size())) throw std::out_of_range("no stage " + std::to_string(number));
    return std::move(all[static_cast<std::size_t>(number - 1)]);
  }
  std::optional<EventResults> results() const {
    const auto map = competition_.read();
    return eventResults(map, event_);
  }

  // Who would be drawn into the stage now, with the competition's lot.
  StageEntrants entrants(int number) {
    const auto map = competition_.read();
    const auto all = eventStages(map, event_);
    const auto& stage = all.at(static_cast<std::size_t>(number - 1));
    std::vector<EventFencer> present;
    for (const auto& fencer : eventFencers(map, event_))
      if (fencer.present) present.push_back(fencer);
    const auto exempt = exemptNow(map, event_, eventRounds(map, event_));
    return stageEntrants(stage, present, exempt, competition_.lot(), {});
  }

  // Draws the stage as its draw button does and gives the entrants it was drawn with.
  StageEntrants draw(int number) {
    const auto entrants = this->entrants(number);
    if (entrants.order.empty()) throw std::logic_error("stage " + std::to_string(number) + " has nobody to draw");
    const auto stage = this->stage(number);
    const auto after = stage.before ? stage.before->draw : std::string{};
    if (const auto* pools = std::get_if<PoolRoundSpec>(&stage.spec)) {
      competition_.put(facts::factKeys::pools(event_, stage.ordinal),
                       poolsFact(entrants, *pools, stage.before ? std::optional(after) : std::nullopt,
                                 stage.stage == 1 ? Later::No : Later::Yes));
    } else {
      const auto& round = std::get<TableauRoundSpec>(stage.spec);
      json fact{{"id", competition_.newDrawId()}, {"pools", after}, {"seeds", entrants.order}, {"third", round.third}};
      fact["exempt"] = round.exempt.value_or(0) > 0 ? entrants.joining : entrants.exempt;
      if (round.to) fact["to"] = *round.to;
      if (round.placement) fact["placement"] = *round.placement;
      if (round.repechage) fact["repechage"] = *round.repechage;
      competition_.put(facts::factKeys::tableau(event_, stage.ordinal), fact);
    }
    return entrants;
  }

  // Scores what the referees decide in the stage until they decide nothing more.
  void fence(int number, const PoolReferee& pools = strongerWins, const DeReferee& tableau = strongerWinsDe) {
    for (int pass = 0; pass < 64; ++pass) {
      const auto stage = this->stage(number);
      bool scored = false;
      if (stage.drawn) {
        for (const auto& pool : stage.drawn->pools)
          for (const auto& bout : pool.bouts)
            if (!bout.result && !bout.annulled)
              if (const auto score = pools(bout)) {
                scorePool(stage.drawn->draw, bout, *score);
                scored = true;
              }
      } else if (stage.table) {
        for (const auto& bout : stage.table->ready)
          if (const auto score = tableau(bout)) {
            scoreDe(stage.table->id, bout, *score);
            scored = true;
          }
      } else {
        throw std::logic_error("stage " + std::to_string(number) + " is not drawn");
      }
      if (!scored) return;
    }
    throw std::logic_error("stage " + std::to_string(number) + " never stopped having bouts to fence");
  }

  // Draws and fences every stage in turn.
  void run(const PoolReferee& pools = strongerWins, const DeReferee& tableau = strongerWinsDe) {
    const auto count = static_cast<int>(stages().size());
    for (int number = 1; number <= count; ++number) {
      draw(number);
      fence(number, pools, tableau);
    }
  }

  void scorePool(const std::string& draw, const PoolBout& bout, const PoolScore& score) {
    competition_.put(writePoolBout(event_, draw, bout.right.id, bout.left.id, score.hits, score.winner));
  }
  void scoreDe(const std::string& tableau, const TableauBout& bout, const DeScore& score) {
    competition_.put(writeTableauBout(event_, tableau, bout.key, {bout.top->id, bout.bottom->id}, score.hits,
                                      score.winner, score.out));
  }

 private:
  json poolsFact(const StageEntrants& entrants, const PoolRoundSpec& round, const std::optional<std::string>& after,
                 Later later) {
    const auto sizes = chosenPoolSizes(static_cast<int>(entrants.order.size()), std::nullopt);
    if (!sizes) throw std::logic_error("too few fencers for pools");
    const auto map = competition_.read();
    std::unordered_map<std::string, EventFencer> byId;
    for (auto& fencer : eventFencers(map, event_)) byId.emplace(fencer.id, fencer);
    std::vector<SeededFencer> seeded;
    for (const auto& id : entrants.order) seeded.push_back({byId.at(id), static_cast<int>(seeded.size()) + 1});
    const auto made = drawClubPools(seeded, *sizes, later);

    json moves = json::array();
    for (const auto& move : made.moves) moves.push_back({{"id", move.id}, {"from", move.from}, {"to", move.to}});
    json clashes = json::array();
    for (const auto& clash : made.clashes)
      clashes.push_back({{"pool", clash.pool}, {"criterion", clash.criterion}, {"value", clash.value}, {"ids", clash.ids}});
    json fact{{"id", competition_.newDrawId()},
              {"sizes", *sizes},
              {"order", entrants.order},
              {"made", {{"pools", made.pools}, {"moves", moves}, {"clashes", clashes}}},
              {"exempt", entrants.exempt}};
    if (after) fact["after"] = *after;
    if (round.wheelchair) fact["wheelchair"] = true;
    return fact;
  }

  Competition& competition_;
  std::string event_;
};

inline std::vector<std::string> idsOf(const std::vector<ResultPlace>& places) {
  std::vector<std::string> ids;
  for (const auto& place : places) ids.push_back(place.fencer.id);
  return ids;
}

inline std::vector<int> placesOf(const std::vector<ResultPlace>& places) {
  std::vector<int> numbers;
  for (const auto& place : places) numbers.push_back(place.place);
  return numbers;
}

// 1, 2, ..., last.
inline std::vector<int> countTo(int last) {
  std::vector<int> numbers;
  for (int n = 1; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

}  // namespace varnel::engine::testing
