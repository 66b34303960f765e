#include "core/engine/pistes/piste_occupancy.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/engine/tableau/build_tableau.h"
#include "core/engine/pools/pool_results.h"
#include "core/engine/tableau/tableau_bout_fact.h"
#include "core/facts/fact_keys.h"
#include "core/facts/fact_log.h"

namespace varnel::engine {
namespace {

using nlohmann::json;
namespace keys = facts::factKeys;

const std::string poolEvent = "9f2c4e1a-3b5d-4c6e-8f7a-1b2c3d4e5f60";
const std::string tableauEvent = "1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d";

// Two events of one competition: a round of pools on two pistes per pool (pool 1 of four, pool 2
// of three, so only pool 1 has a second piste), and a tableau of three (a bye, a bout, a final).
class Hall {
 public:
  Hall() {
    for (const auto* id : {"a1", "a2", "a3", "a4", "a5", "a6", "a7"}) enter(poolEvent, id);
    put(keys::rounds(poolEvent), json::array({{{"kind", "pools"}, {"hits", 5}, {"wheelchair", true}},
                                              {{"kind", "de"}, {"hits", 15}, {"third", false}}}));
    put(keys::pools(poolEvent), {{"id", "dp"},
                                 {"sizes", {4, 3}},
                                 {"order", {"a1", "a2", "a3", "a4", "a5", "a6", "a7"}},
                                 {"wheelchair", true}});

    for (const auto* id : {"b1", "b2", "b3"}) enter(tableauEvent, id);
    put(keys::rounds(tableauEvent), json::array({{{"kind", "de"}, {"hits", 15}, {"third", false}}}));
    put(keys::tableau(tableauEvent), {{"id", "t1"}, {"pools", ""}, {"seeds", {"b1", "b2", "b3"}}});
  }

  void put(const std::string& key, json value) { log_.write(key, std::move(value), "2025-05-01T10:00:00.000Z"); }
  void where(const std::string& event, const std::string& place, const std::string& piste,
             const std::string& referee = "") {
    put(keys::where(event, place), {{"piste", piste}, {"referee", referee}});
  }
  facts::FactMap map() const { return log_.read(); }
  const facts::FactMap& live() const { return log_.map(); }

  PoolRound pools() const {
    const auto facts = map();
    return buildPoolRound(facts, poolEvent, 1, {.wheelchair = true}, nullptr).value();
  }
  Tableau tableau() const {
    const auto facts = map();
    return buildTableau(facts, tableauEvent, 1, {}, nullptr).value();
  }

  // The right-hand fencer wins, 5-1.
  void score(const PoolBout& bout) {
    const auto pair = writePoolBout(poolEvent, "dp", bout.right.id, bout.left.id, {5, 1}, Side::Right);
    put(pair.key, pair.value);
  }
  void score(const TableauBout& bout) {
    const auto pair = writeTableauBout(tableauEvent, "t1", bout.key, {bout.top->id, bout.bottom->id},
                                       std::array{15, 9}, BoutSide::Top, std::nullopt);
    put(pair.key, pair.value);
  }

 private:
  void enter(const std::string& event, const std::string& id) {
    put(keys::fencer(event, id), {{"given", "Ann"}, {"family", "Fam " + id}});
    put(keys::present(event, id), true);
  }

  facts::FactLog log_{"local.0a1b2c3d"};
};

const TableauBout& boutOf(const Tableau& tableau, const std::string& key) {
  for (const auto& table : tableau.tables)
    for (const auto& bout : table.bouts)
      if (bout.key == key) return bout;
  throw std::out_of_range(key);
}

// Pool 1 has fenced all the bouts of its first piste; pool 2 is over because one fencer withdrew
// after the only bout without them; the tableau's first bout is a bye and its second decided, so
// only the final waits.
Hall hallInPlay() {
  Hall hall;
  hall.where(poolEvent, "pool/dp/1", "3");
  hall.where(poolEvent, "pool/dp/1/2", "4");
  hall.where(poolEvent, "pool/dp/2", " 10");
  hall.where(tableauEvent, "de/t1/4/1", "1");
  hall.where(tableauEvent, "de/t1/4/2", "piste a");
  hall.where(tableauEvent, "de/t1/2/1", " Piste A ");
  // A place of no drawn stage: an older draw's pool, whose piste is nobody's now.
  hall.where(poolEvent, "pool/old/1", "99");

  const auto round = hall.pools();
  for (const auto& bout : round.pools[0].bouts)
    if (bout.piste == 1) hall.score(bout);
  hall.score(round.pools[1].bouts[0]);
  const auto& last = round.pools[1].bouts[0];
  for (const auto& fencer : round.pools[1].fencers)
    if (fencer.id != last.right.id && fencer.id != last.left.id) hall.put(keys::out(poolEvent, "dp", fencer.id), "withdrew");

  hall.score(boutOf(hall.tableau(), "4/2"));
  return hall;
}

TEST(PisteOccupancy, UsedPistesAreEveryStagesPistesOnceInNaturalOrder) {
  auto hall = hallInPlay();
  // An event of entries only, with a piste named for a place of no stage: it adds nothing.
  hall.where("5e6f7a8b-9c0d-4e1f-8a2b-3c4d5e6f7a8b", "pool/none/1", "12");
  const auto snapshot = hall.map();
  for (const auto* facts : {&snapshot, &hall.live()}) {
    // Trimmed, the first spelling kept, numbers by value, and nothing from places of no stage.
    EXPECT_EQ(usedPistes(*facts), (std::vector<std::string>{"1", "3", "4", "10", "piste a"}));
  }
  EXPECT_TRUE(usedPistes(Hall().map()).empty());
  EXPECT_TRUE(usedPistes(Hall().live()).empty());
}

TEST(PisteOccupancy, OnlyOpenPoolsAndBoutsTakeAPiste) {
  const auto hall = hallInPlay();
  const auto snapshot = hall.map();
  // 3: pool 1's own bouts are done; 4: its second piste's are not; 10: the rest of pool 2 is
  // annulled; 1: a bye; "piste a": decided, but the final waiting on " Piste A " keeps it.
  for (const auto* facts : {&snapshot, &hall.live()}) {
    EXPECT_EQ(freePistes(*facts, {"1", "2", "3", "4", "10", "PISTE A", "11"}),
              (std::vector<std::string>{"1", "2", "3", "10", "11"}));
  }

  // Before anything is fenced every piste with a pool or bout on it is taken, but the bye's.
  Hall fresh;
  fresh.where(poolEvent, "pool/dp/1", "3");
  fresh.where(poolEvent, "pool/dp/2", "10");
  fresh.where(tableauEvent, "de/t1/4/1", "1");
  fresh.where(tableauEvent, "de/t1/4/2", "2");
  EXPECT_EQ(freePistes(fresh.map(), {"1", "2", "3", "10"}), (std::vector<std::string>{"1"}));
}

TEST(PisteOccupancy, FreePistesGoToPlacesWithoutOneInOrder) {
  const auto hall = hallInPlay();
  const auto facts = hall.map();
  const std::vector<PoolPlace> places{
      {"pool/x/1", {"7", "", ""}},
      {"pool/x/2", {"", "Ref One", "o1"}},
      {"pool/x/3", {"  ", "", ""}},
      {"pool/x/4", {"", "", ""}},
  };
  // "4" is taken; the venue names "2" twice, which must not put two pools on it.
  const auto assigned = assignFreePistes(facts, {"4", "2", " 2", "1"}, places);
  EXPECT_EQ(assigned, (std::vector<PisteAssignment>{{"pool/x/2", {"2", "Ref One", "o1"}},
                                                    {"pool/x/3", {"1", "", ""}}}));
  EXPECT_TRUE(assignFreePistes(facts, {"4"}, places).empty());
}

}  // namespace
}  // namespace varnel::engine
