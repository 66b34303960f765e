// Late entries, hand moves, places, referees and free pistes of a drawn pools round, each act
// against one fixed draw: pools of 3, 3, 12 and 4 fencers.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/event/event_acts.h"
#include "core/facts/fact_keys.h"
#include "core/facts/fact_log.h"
#include "core/views/event_view.h"
#include "tests/core/event/act_results.h"

namespace varnel::event {
namespace {

using nlohmann::json;
namespace keys = facts::factKeys;

// The event every draw and act below is about.
const std::string event = "e1";
// A second event, used only to make a piste busy elsewhere.
const std::string other = "e2";

// No padding, so ids("c", 12) runs c1 to c12.
std::vector<std::string> ids(const std::string& prefix, int count) {
  std::vector<std::string> list;
  for (int number = 1; number <= count; ++number) list.push_back(prefix + std::to_string(number));
  return list;
}

// Writes one pools draw straight into the log without going through the acts. Pools number 1 to 4
// in acts and places, but 0 to 3 in the written move and late values.
class DrawnPools {
 public:
  DrawnPools() {
    // Pool 1 is all one club, spelled three ways; pool 2 is Sud; pools 3 and 4 have no club.
    const std::vector<std::vector<std::string>> pools{ids("a", 3), ids("b", 3), ids("c", 12), ids("d", 4)};
    const std::vector<std::string> clubs{"Salle Nord", " salle  NORD", "Salle Nord ", "Salle Sud", "Salle Sud",
                                         "Salle Sud"};
    json order = json::array();
    // seat counts fencers across all pools, so clubs go to the first six in draw order: a1 to a3
    // and b1 to b3.
    int seat = 0;
    for (const auto& pool : pools) {
      for (const auto& id : pool) {
        // Every seat past the clubs list gets an empty club.
        const auto club = seat < static_cast<int>(clubs.size()) ? clubs[static_cast<std::size_t>(seat)] : "";
        enter(event, id, club, true);
        order.push_back(id);
        ++seat;
      }
    }
    enter(event, "w1", "", true);   // here after the draw
    enter(event, "x1", "", false);  // never came
    // A pools round then a "de" round. The "de" stage gets no pool tools.
    put(keys::rounds(event), json::array({{{"kind", "pools"}, {"hits", 5}}, {{"kind", "de"}, {"hits", 15}}}));
    // The sizes are listed in another order than made.pools. The tools test expects pool 3 to be
    // the only full pool, and the place pool/d1/3 sits at index 2.
    put(keys::pools(event), {{"id", "d1"},
                             {"sizes", {12, 4, 3, 3}},
                             {"order", order},
                             {"made", {{"pools", pools}, {"moves", json::array()}, {"clashes", json::array()}}}});
  }

  void put(const std::string& key, json value) { log.write(key, std::move(value), "2026-05-01T10:00:00.000Z"); }

  // Writes a record with the given club, plus a presence flag.
  void enter(const std::string& in, const std::string& id, const std::string& club, bool here) {
    put(keys::fencer(in, id), {{"given", "Ann"}, {"family", id}, {"club", club}});
    put(keys::present(in, id), here);
  }

  // Writes the full where of a place such as "pool/d1/2": piste, referee text and official id.
  void where(const std::string& place, const std::string& piste, const std::string& referee = "",
             const std::string& official = "") {
    put(keys::where(event, place), {{"piste", piste}, {"referee", referee}, {"official", official}});
  }

  // Another event of the competition with one pool of 3 on `piste`, none of its bouts fenced.
  void anotherEventOn(const std::string& piste) {
    for (const auto& id : ids("o", 3)) enter(other, id, "", true);
    put(keys::rounds(other), json::array({{{"kind", "pools"}, {"hits", 5}}}));
    put(keys::pools(other), {{"id", "o1"}, {"sizes", {3}}, {"order", ids("o", 3)}});
    put(keys::where(other, "pool/o1/1"), {{"piste", piste}, {"referee", ""}});
  }

  // Results are read through describe(). Where a later case needs an act applied, the test writes
  // the fact itself with put().
  ActResult run(const json& act) const { return testing::runAct(log, event, act); }

  facts::FactLog log{"local.0a1b2c3d"};
};

using testing::describe;

// The default reason has surrounding spaces, which come out trimmed as "too close".
json move(const std::string& fencer, json to, json swap, const std::string& why = " too close ") {
  return {{"act", "fencer_move"}, {"stage", "pools"}, {"fencer", fencer}, {"to", to}, {"swap", swap}, {"why", why}};
}

// Prefix of every refusal as describe() renders it.
const std::string refused = "refused: This change can't be made: ";

struct Case {
  const char* what;
  json act;
  std::string expected;  // a prefix is enough for refusals
};

// Expected texts that start with "refused" are checked as prefixes. Anything else must match
// exactly. SCOPED_TRACE names the failing case.
void expectCases(const DrawnPools& drawn, const std::vector<Case>& cases) {
  for (const auto& item : cases) {
    SCOPED_TRACE(item.what);
    const auto got = describe(drawn.run(item.act));
    if (item.expected.starts_with("refused")) EXPECT_TRUE(got.starts_with(item.expected)) << got;
    else EXPECT_EQ(got, item.expected);
  }
}

TEST(PoolMoves, MovesAreCheckedAgainstThePoolsAsTheyStand) {
  DrawnPools drawn;
  // Pools 1 and 2 hold 3, pool 3 holds 12 and pool 4 holds 4. A pool of 3 can't lose anyone and
  // pool 3 can't take anyone. A swap ignores "to". Moving d1 to pool 1 writes pool 0.
  expectCases(drawn, {
      {"a swap between two pools of 3 writes both", move("a1", nullptr, "b2"),
       R"(move/d1/a1={"pool":1,"reason":"too close"};move/d1/b2={"pool":0,"reason":"too close"};)"},
      {"a swap ignores the To pool", move("a1", 3, "b2"),
       R"(move/d1/a1={"pool":1,"reason":"too close"};move/d1/b2={"pool":0,"reason":"too close"};)"},
      {"out of a pool of 3", move("a1", 4, nullptr), R"(problem: {"key":"pool_value1_would_43a35b","values":{"value1":1}})"},
      {"into a full pool", move("d1", 3, nullptr), R"(problem: {"key":"pool_value1_is_a4f38c","values":{"value1":3}})"},
      {"into their own pool", move("d1", 4, nullptr), R"(problem: {"key":"theyre_in_that_e0c180"})"},
      {"swapped with a poolmate", move("a1", nullptr, "a3"), R"(problem: {"key":"theyre_in_that_e0c180"})"},
      {"from 4 to 3", move("d1", 1, nullptr), R"(move/d1/d1={"pool":0,"reason":"too close"};)"},
      {"out of a full pool into one of 3 is fine", move("c1", 2, nullptr), R"(move/d1/c1={"pool":1,"reason":"too close"};)"},
      {"no reason", move("d1", 1, nullptr, "   "), refused + "a move needs a reason"},
      {"a reason too long", move("d1", 1, nullptr, std::string(201, 'x')), refused + "a reason holds at most 200"},
      {"nowhere to go", move("d1", nullptr, nullptr), refused + "a move needs a pool or someone"},
      {"no such pool", move("d1", 5, nullptr), refused + "there is no such pool"},
      {"someone in no pool", move("w1", 1, nullptr), refused + "this fencer is in no pool"},
      {"a stage that is not drawn", {{"act", "move_back"}, {"stage", "elimination"}, {"fencer", "a1"}},
       refused + "there is no such pools round"},
      {"nobody to put back", {{"act", "move_back"}, {"stage", "pools"}, {"fencer", "a1"}},
       refused + "this fencer was not moved by hand"},
  });

  // Applied, the move changes the pools: a second one from the now 4-strong pool 1 is allowed.
  drawn.put(keys::move(event, "d1", "d1"), {{"pool", 0}, {"reason", "x"}});
  // With d1 written into pool 1, that pool holds 4, so a1 may now leave it. d1 is judged from pool
  // 1, so moving it there again is refused as its own pool.
  expectCases(drawn, {
      {"put back", {{"act", "move_back"}, {"stage", "pools"}, {"fencer", "d1"}}, "move/d1/d1=null;"},
      {"a pool grown by a move", move("a1", 2, nullptr), R"(move/d1/a1={"pool":1,"reason":"too close"};)"},
      {"the moved fencer from where they are now", move("d1", 1, nullptr), R"(problem: {"key":"theyre_in_that_e0c180"})"},
  });
}

TEST(PoolMoves, LateFencersGoIntoPoolsWithRoom) {
  DrawnPools drawn;
  // Builds a late_add act that places a fencer in a pool, counted from 1.
  const auto add = [](const std::string& fencer, int pool) {
    return json{{"act", "late_add"}, {"stage", "pools"}, {"fencer", fencer}, {"pool", pool}};
  };
  const auto remove = json{{"act", "late_remove"}, {"stage", "pools"}, {"fencer", "w1"}};
  // w1 is present and undrawn, x1 is absent, and a1 is drawn. Pool 3, with 12, is full.
  expectCases(drawn, {
      {"into pool 1", add("w1", 1), R"(late/d1/w1={"pool":0};)"},
      {"into a pool of 12", add("w1", 3), refused + "that pool is full"},
      {"no such pool", add("w1", 5), refused + "there is no such pool"},
      {"someone not here", add("x1", 1), refused + "only a fencer who is here"},
      {"someone drawn", add("a1", 2), refused + "this fencer is in the draw already"},
      {"take out someone not added", remove, refused + "this fencer was not added late"},
  });
  // Stands for w1 added late to the second pool. The written value counts from 0.
  drawn.put(keys::late(event, "d1", "w1"), {{"pool", 1}});
  expectCases(drawn, {{"taken out", remove, "late/d1/w1=null;"}});
}

TEST(Places, ATypedPisteOrRefereeReplacesOneFieldOfTheWhere) {
  DrawnPools drawn;
  // Pool 2 starts with piste 7, referee Old and official r9. The other pools have no where.
  drawn.where("pool/d1/2", "7", "Old", "r9");
  const json referees = json::array({{{"id", "r1"}, {"label", "Ann Ref"}}, {{"id", "r2"}, {"label", "Bo Ref"}}});
  // The referee text is trimmed and matched against the labels to fill official. " Bo Ref" finds
  // r2, while "bo ref" differs in case and leaves official empty. Setting one field keeps the
  // others, and unchanged text writes nothing.
  const auto set = [&](const std::string& place, const std::string& field, const std::string& text) {
    return json{{"act", "place_set"}, {"place", place}, {"field", field}, {"text", text}, {"referees", referees}};
  };
  expectCases(drawn, {
      {"a piste, trimmed", set("pool/d1/1", "piste", "  Blue 3 "),
       R"(where/pool/d1/1={"official":"","piste":"Blue 3","referee":""};)"},
      {"a referee by label", set("pool/d1/1", "referee", " Bo Ref"),
       R"(where/pool/d1/1={"official":"r2","piste":"","referee":"Bo Ref"};)"},
      {"an unknown referee leaves no official", set("pool/d1/2", "referee", "bo ref"),
       R"(where/pool/d1/2={"official":"","piste":"7","referee":"bo ref"};)"},
      {"a piste keeps the referee", set("pool/d1/2", "piste", "8"),
       R"(where/pool/d1/2={"official":"r9","piste":"8","referee":"Old"};)"},
      {"emptied", set("pool/d1/2", "referee", " "), R"(where/pool/d1/2={"official":"","piste":"7","referee":""};)"},
      {"the same text changes nothing", set("pool/d1/2", "piste", " 7"), ""},
      {"200 characters fit", set("pool/d1/3", "piste", std::string(200, 'p')),
       R"(where/pool/d1/3={"official":"","piste":")" + std::string(200, 'p') + R"(","referee":""};)"},
      {"201 do not", set("pool/d1/3", "piste", std::string(201, 'p')), refused + "a piste or referee holds at most"},
      {"a place of no drawn pool", set("pool/d1/9", "piste", "1"), refused + "there is no such pool or bout"},
  });
}

// Builds a referees_give act for the pools stage.
json give(const json& referees) { return {{"act", "referees_give"}, {"stage", "pools"}, {"referees", referees}}; }

// Referees are present by default.
json referee(const std::string& id, const std::string& club, bool here = true) {
  return {{"id", id}, {"label", "Ref " + id}, {"club", club}, {"here", here}};
}

TEST(Places, RefereesAreGivenAwayFromTheirClubsAndByLoad) {
  struct RefereeCase {
    const char* what;
    json referees;
    std::string expected;  // the referee of pools 1 to 4, as "id id id id"
  };
  // Pool 3 is refereed by r2 already, so r2 starts with a load of 1 and pool 3 is not given.
  const std::vector<RefereeCase> cases{
      {"another club before a less-loaded clubmate",
       json::array({referee("r1", "salle nord"), referee("r2", "Elsewhere")}), "r2 r1 - r1"},
      {"the least loaded of those acceptable", json::array({referee("r1", "Salle Nord"), referee("r2", "Est"), referee("r3", "Ouest")}),
       "r3 r1 - r1"},
      {"everyone a clubmate: the least loaded", json::array({referee("r2", "Salle Nord"), referee("r1", "SALLE NORD")}),
       "r1 r2 - r1"},
      {"a referee with no club suits anyone", json::array({referee("r2", "Salle Sud"), referee("r1", "")}),
       "r1 r1 - r2"},
      {"only those here", json::array({referee("r1", "", false), referee("r2", "")}), "r2 r2 - r2"},
  };
  // Fresh draw per case, with r2 already on pool 3. Club names match regardless of case and
  // spacing: in the first case, r1's "salle nord" makes them a clubmate of pool 1, so pool 1 gets
  // r2 and pool 2 gets r1.
  for (const auto& item : cases) {
    SCOPED_TRACE(item.what);
    DrawnPools drawn;
    drawn.where("pool/d1/3", "", "Ref r2", "r2");
    const auto result = drawn.run(give(item.referees));
    ASSERT_TRUE(std::holds_alternative<ActBatch>(result)) << describe(result);
    std::string given;
    // Reads the official written for each pool, or "-" when the batch leaves that pool's where
    // alone.
    for (int pool = 1; pool <= 4; ++pool) {
      std::string who = "-";
      for (const auto& pair : std::get<ActBatch>(result).pairs)
        if (pair.key == keys::where(event, "pool/d1/" + std::to_string(pool))) {
          who = pair.value.at("official").get<std::string>();
          // The referee text written is the given referee's label.
          EXPECT_EQ(pair.value.at("referee"), "Ref " + who);
        }
      given += (pool > 1 ? " " : "") + who;
    }
    EXPECT_EQ(given, item.expected);
  }

  DrawnPools drawn;
  // A list with nobody present is refused outright.
  EXPECT_EQ(describe(drawn.run(give(json::array({referee("r1", "", false)})))), refused + "no referee has signed in yet.");
}

TEST(Places, FreePistesSkipThoseBusyInAnotherEvent) {
  DrawnPools drawn;
  // The busy piste is spelled with other spacing and case, yet "Piste B" is still skipped.
  drawn.anotherEventOn(" piste B ");
  drawn.where("pool/d1/2", "Piste D", "Ref", "r1");
  const json act = {{"act", "pistes_free"}, {"stage", "pools"},
                    {"pistes", {"Piste A", "Piste B", "Piste C", "Piste D", "Piste E"}}};
  // Pool 2 keeps its piste (and D is busy with it); the others take A, C and E in turn.
  EXPECT_EQ(describe(drawn.run(act)),
            R"(where/pool/d1/1={"official":"","piste":"Piste A","referee":""};)"
            R"(where/pool/d1/3={"official":"","piste":"Piste C","referee":""};)"
            R"(where/pool/d1/4={"official":"","piste":"Piste E","referee":""};)");
  // When the only piste offered is busy elsewhere, nothing is written.
  EXPECT_EQ(describe(drawn.run({{"act", "pistes_free"}, {"stage", "pools"}, {"pistes", {"Piste B"}}})), "");
}

// The event view of the fixture: w1 is listed as present but not drawn, and the first stage's
// tools offer late entries, moves and places.
TEST(PoolTools, ThePoolsPartOffersLateEntriesAndPlaces) {
  DrawnPools drawn;
  const auto map = drawn.log.read();
  // Round-tripped to plain json so it can be compared with parsed literals.
  const auto view = json::parse(views::eventView(map, event).dump());
  const auto& tools = view.at("stages").at(0).at("tools");
  EXPECT_EQ(view.at("notDrawnIn"),
            json::parse(R"([{"id":"w1","name":"Ann W1","message":{"key":"value1_is_here_12158d","values":{"value1":"Ann W1"}}}])"))
      << view.at("notDrawnIn");
  EXPECT_TRUE(tools.at("late").get<bool>());
  EXPECT_EQ(tools.at("latePool"), 1);  // the first of the smallest
  std::vector<bool> full;
  for (const auto& pool : tools.at("latePools")) full.push_back(pool.at("full").get<bool>());
  // Only pool 3, with 12, is full.
  EXPECT_EQ(full, (std::vector<bool>{false, false, true, false}));
  // 22 is everyone in the draw: 3 + 3 + 12 + 4. w1 and x1 are not in it.
  EXPECT_EQ(tools.at("moveWho").size(), 22U);
  // Index 3 is b1, the first fencer of pool 2, in draw order.
  EXPECT_EQ(tools.at("moveWho").at(3).at("label"),
            json::parse(R"({"key":"value1_pool_value2_cf813c","values":{"value1":"Ann B1","value2":2}})"));
  // The third place is pool 3's single slot, with an empty where.
  EXPECT_EQ(tools.at("places").at(2), json::parse(R"({"place":"pool/d1/3","pool":3,"slot":1,"where":{"piste":"","referee":"","official":""}})"));
  // The "de" stage has no tools.
  EXPECT_TRUE(view.at("stages").at(1).at("tools").is_null());
}

// Once round 2 is drawn after d1, round 1 no longer takes late entries, and w1's message says why.
TEST(PoolTools, OnceALaterRoundIsDrawnItIsTooLateToAdd) {
  DrawnPools drawn;
  // Replaces the rounds with two pools rounds so that a second draw can exist.
  drawn.put(keys::rounds(event), json::array({{{"kind", "pools"}, {"hits", 5}}, {{"kind", "pools"}, {"hits", 5}}}));
  // A round 2 draw, d2, that follows d1.
  drawn.put(keys::pools(event, 2), {{"id", "d2"}, {"after", "d1"}, {"sizes", {3}}, {"order", ids("a", 3)}});
  const auto map = drawn.log.read();
  const auto view = json::parse(views::eventView(map, event).dump());
  ASSERT_TRUE(view.at("stages").at(1).at("drawn").get<bool>());
  const auto& tools = view.at("stages").at(0).at("tools");
  EXPECT_FALSE(tools.at("late").get<bool>());
  EXPECT_EQ(view.at("notDrawnIn").at(0).at("message"), json::parse(R"({"key":"value1_is_here_eae9af","values":{
      "value1":"Ann W1","value2":{"key":"round_2_is_f502bc"},"value3":{"key":"the_later_draws_ed8994"}}})"));
  // The act is refused as well, not just hidden from the view.
  EXPECT_TRUE(describe(drawn.run({{"act", "late_add"}, {"stage", "pools"}, {"fencer", "w1"}, {"pool", 1}}))
                  .starts_with(refused + "a later stage is drawn already"));
}

}  // namespace
}  // namespace varnel::event
