// The pools draw acts and the pools section's texts, against events built fact by fact.

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "core/engine/pools/pool_results.h"
#include "core/event/event_acts.h"
#include "core/facts/fact_keys.h"
#include "core/facts/fact_log.h"
#include "core/views/pools_screen.h"

namespace varnel::event {
namespace {

using nlohmann::json;
namespace keys = facts::factKeys;

// Default rounds for an Event: one pools round to 5 hits, then a "de" round to 15 with no bout for
// third place.
const json poolsThenDe = json::array({{{"kind", "pools"}, {"hits", 5}}, {{"kind", "de"}, {"hits", 15}, {"third", false}}});
// Two pools rounds, staged as "pools" and "pools-2", split by a cut whose null keep lets everyone
// through, as the last ranking case below shows.
const json twoPoolRounds = json::array({{{"kind", "pools"}, {"hits", 5}},
                                        {{"kind", "cut"}, {"keep", nullptr}},
                                        {{"kind", "pools"}, {"hits", 5}},
                                        {{"kind", "de"}, {"hits", 15}, {"third", false}}});
// The "de" round comes first here, so the pools stage has a round before it to wait on.
const json deThenPools = json::array({{{"kind", "de"}, {"hits", 15}, {"third", false}, {"to", 8}},
                                      {{"kind", "pools"}, {"hits", 5}}});

// One event of `count` checked-in fencers f01, f02, ... in two clubs, drawn and fenced through
// the acts.
class Event {
 public:
  // Event id used in every fact key this fixture writes and reads.
  const std::string event = "e1";

  // Writes each fencer's record and marks them present, then the rounds. Odd numbers join Nord and
  // even numbers join Sud, so 14 fencers split 7 and 7, and 7 fencers split 4 and 3.
  explicit Event(int count, const json& rounds = poolsThenDe) {
    for (int number = 1; number <= count; ++number) {
      const auto id = fencerId(number);
      put(keys::fencer(event, id), {{"given", "Ann"}, {"family", "Fam" + id}, {"club", number % 2 ? "Nord" : "Sud"}});
      put(keys::present(event, id), true);
    }
    put(keys::rounds(event), rounds);
  }

  // Pads numbers below 10, so ids compare as text in number order: 9 gives "f09", which sorts
  // before "f10". fence() relies on this ordering.
  static std::string fencerId(int number) { return (number < 10 ? "f0" : "f") + std::to_string(number); }

  // Every fact gets the same timestamp, so only the order of writes separates them.
  void put(const std::string& key, json value) { log_.write(key, std::move(value), "2026-05-01T09:00:00.000Z"); }

  // Parses the act, hands back a parse refusal as it is, and otherwise builds the batch from a
  // fresh read of the log. The batch is returned and is not written here; apply() writes it.
  ActResult act(const json& act, std::uint64_t seed = 1) {
    auto parsed = parseEventAct(act);
    if (auto* refusal = std::get_if<ActRefusal>(&parsed)) return *refusal;
    const auto map = log_.read();
    const auto derived = engine::deriveEvent(map, event);
    // Linear congruential step on a 64-bit state. Equal seeds give equal sequences, so a draw made
    // with one seed can be made again, and seeds 1 and 2 give different lots.
    auto random = [state = seed]() mutable {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      return state;
    };
    return actBatch(std::get<EventAct>(parsed), ActContext{map, derived, random, "2026-05-01T09:00:00.000Z", "", &log_});
  }

  // Makes the act and writes its batch; fails the test when it is refused.
  json apply(const json& act, std::uint64_t seed = 1) {
    // Needs this-> because the parameter named act hides the member function.
    const auto result = this->act(act, seed);
    // The failure is not fatal. A refused act then writes nothing and returns an empty array.
    if (const auto* refusal = std::get_if<ActRefusal>(&result)) ADD_FAILURE() << act.dump() << ": " << refusal->text;
    json written = json::array();
    if (const auto* batch = std::get_if<ActBatch>(&result))
      for (const auto& pair : batch->pairs) {
        // Writes the pairs in batch order and collects their values. A thrown-away draw therefore
        // comes back as a single null.
        put(pair.key, pair.value);
        written.push_back(pair.value);
      }
    return written;
  }

  // Returns null when the key has no current value, for example after a removal wrote null.
  json current(const std::string& key) const {
    const auto map = log_.read();
    const auto* value = map.current(key);
    return value ? *value : json(nullptr);
  }

  engine::DerivedEvent derived() const {
    const auto map = log_.read();
    return engine::deriveEvent(map, event);
  }

  // Finds the stage by its id, such as "pools" or "pools-2". The dump and parse round trip turns
  // the view into plain json that compares with literals. Returns null when no stage has that id.
  json screen(const std::string& stage) const {
    const auto map = log_.read();
    const auto derived = engine::deriveEvent(map, event);
    for (const auto& candidate : derived.stages)
      if (engine::stageId(candidate) == stage) return json::parse(views::poolsScreenJson(derived, map, candidate).dump());
    return nullptr;
  }

  // Every bout of the pools stage still to fence: the lower number wins 5 to 2.
  void fence(int stageNumber) {
    // stageNumber counts from 1. The value() call below throws when that stage is not drawn.
    const auto stage = derived().stages.at(static_cast<std::size_t>(stageNumber - 1));
    for (const auto& pool : stage.drawn.value().pools)
      for (const auto& bout : pool.bouts) {
        // Bouts that already have a result or are annulled are left as they are, so fencing a
        // round twice writes nothing new.
        if (bout.result || bout.annulled) continue;
        // Scores are listed with the right fencer first, and the winning side is whoever has the
        // lower id. Right f03 against left f05 gives 5 to 2 for f03 on the Right side.
        const bool right = bout.right.id < bout.left.id;
        const auto written = engine::writePoolBout(event, stage.drawn->draw, bout.right.id, bout.left.id,
                                                   right ? std::array{5, 2} : std::array{2, 5},
                                                   right ? engine::Side::Right : engine::Side::Left);
        put(written.key, written.value);
      }
  }

 private:
  // Each Event owns its own log, so no two cases share facts.
  facts::FactLog log_{"local.0a1b2c3d"};
};

// A result that was not refused gives a text that none of the expected fragments match, so a
// find() check fails instead of passing silently.
std::string refusal(const ActResult& result) {
  const auto* refused = std::get_if<ActRefusal>(&result);
  return refused ? refused->text : "(not refused)";
}

// 14 fencers in pools of 5, 5 and 4.
TEST(PoolsDraw, WritesTheDrawWithItsPoolsAndSeeds) {
  Event small(14);
  const auto written = small.apply({{"act", "pools_draw"}, {"stage", "pools"}, {"sizes", {5, 5, 4}}});
  ASSERT_EQ(written.size(), 1u);
  const auto& draw = written[0];
  // Draw ids are 8 characters long.
  EXPECT_EQ(draw.at("id").get<std::string>().size(), 8u);
  EXPECT_EQ(draw.at("sizes"), json({5, 5, 4}));
  EXPECT_EQ(draw.at("order").size(), 14u);
  // The set is as large as the order, so each of the 14 fencers appears exactly once.
  EXPECT_EQ(std::set<std::string>(draw.at("order").begin(), draw.at("order").end()).size(), 14u);
  // A first-round draw has no "after". A later round's draw names the draw before it (see
  // DrawsALaterRoundOnceTheRoundBeforeIsFenced).
  EXPECT_FALSE(draw.contains("after"));
  EXPECT_FALSE(draw.contains("wheelchair"));
  EXPECT_EQ(draw.at("exempt"), json::array());
  ASSERT_EQ(draw.at("made").at("pools").size(), 3u);
  // Two clubs of seven over three pools: the draw keeps each pool to its fair share.
  EXPECT_EQ(draw.at("made").at("clashes"), json::array());

  // The derived stage reads the draw back by its id. The third pool, at index 2, has the 4 fencers
  // given by the last size.
  const auto stage = small.derived().stages.at(0);
  ASSERT_TRUE(stage.drawn);
  EXPECT_EQ(stage.drawn->draw, draw.at("id"));
  EXPECT_EQ(stage.drawn->pools.at(2).fencers.size(), 4u);
}

// Uses act() rather than apply(), so both draws are computed from the same undrawn log.
TEST(PoolsDraw, DrawsTiesByLot) {
  Event small(14);
  const json act{{"act", "pools_draw"}, {"stage", "pools"}, {"sizes", {7, 7}}};
  const auto one = std::get<ActBatch>(small.act(act, 1)).pairs.at(0).value.at("order");
  const auto other = std::get<ActBatch>(small.act(act, 2)).pairs.at(0).value.at("order");
  EXPECT_NE(one, other);  // nobody is ranked: the lot alone orders them
}

// Each expected text is a fragment of the refusal. Every case starts from a fresh Event.
TEST(PoolsDraw, RefusesWhatTheEventDoesNotAllow) {
  struct Case {
    const char* what;
    int fencers;
    json rounds;
    json act;
    std::string expected;
  };
  const Case cases[] = {
      {"a size that is no option", 14, poolsThenDe,
       {{"act", "pools_draw"}, {"stage", "pools"}, {"sizes", {14}}}, "do not fit"},
      {"sizes for another count", 14, poolsThenDe,
       {{"act", "pools_draw"}, {"stage", "pools"}, {"sizes", {7, 6}}}, "do not fit"},
      {"fewer than three", 2, poolsThenDe, {{"act", "pools_draw"}, {"stage", "pools"}, {"sizes", {2}}}, "at least three"},
      {"a stage that is no pools round", 6, poolsThenDe,
       {{"act", "pools_draw"}, {"stage", "elimination"}, {"sizes", {6}}}, "no such pools round"},
      {"round 2 before round 1 is drawn", 6, twoPoolRounds,
       {{"act", "pools_draw"}, {"stage", "pools-2"}, {"sizes", {6}}}, "not drawn yet"},
      {"throwing away what is not drawn", 6, poolsThenDe, {{"act", "draw_throw"}, {"stage", "pools"}}, "no draw"},
      {"bringing back what was never thrown", 6, poolsThenDe, {{"act", "draw_bring_back"}, {"stage", "pools"}},
       "no thrown-away draw"},
      {"putting back with nobody removed", 6, poolsThenDe, {{"act", "fencers_put_back"}}, "nobody removed"},
  };
  // A new Event per case, built with that case's fencers and rounds.
  for (const auto& test : cases) {
    Event small(test.fencers, test.rounds);
    EXPECT_NE(refusal(small.act(test.act)).find(test.expected), std::string::npos) << test.what;
  }
}

// A wheelchair choice made before the draw is copied into the draw record. Once drawn, both a
// second draw and a wheelchair change are refused.
TEST(PoolsDraw, ADrawnRoundIsNotDrawnAgainAndItsWheelchairSettingIsLocked) {
  Event small(6);
  // The written value is indexed twice, so the wheelchair fact holds an array whose first element
  // carries the flag.
  EXPECT_EQ(small.apply({{"act", "pools_wheelchair"}, {"stage", "pools"}, {"wheelchair", true}}).at(0).at(0).at("wheelchair"),
            true);
  const auto draw = small.apply({{"act", "pools_draw"}, {"stage", "pools"}, {"sizes", {6}}}).at(0);
  EXPECT_EQ(draw.at("wheelchair"), true);
  EXPECT_NE(refusal(small.act({{"act", "pools_draw"}, {"stage", "pools"}, {"sizes", {6}}})).find("drawn already"),
            std::string::npos);
  EXPECT_NE(refusal(small.act({{"act", "pools_wheelchair"}, {"stage", "pools"}, {"wheelchair", false}})).find("drawn"),
            std::string::npos);
}

// Throwing away writes null to the draw key. Bringing back restores the identical record, and the
// screen's bringBack flag follows that state.
TEST(PoolsDraw, ThrowsAwayAndBringsBackTheSameDraw) {
  Event small(7);
  const auto draw = small.apply({{"act", "pools_draw"}, {"stage", "pools"}, {"sizes", {4, 3}}}).at(0);
  const auto key = keys::pools(small.event);
  EXPECT_FALSE(small.screen("pools").at("bringBack"));

  // One null value is written, so the stage counts as undrawn and can be drawn again.
  EXPECT_EQ(small.apply({{"act", "draw_throw"}, {"stage", "pools"}}), json::array({nullptr}));
  EXPECT_FALSE(small.derived().stages.at(0).drawn);
  EXPECT_TRUE(small.screen("pools").at("bringBack"));
  EXPECT_EQ(small.screen("pools").at("state"), "drawable");

  small.apply({{"act", "draw_bring_back"}, {"stage", "pools"}});
  // Equality with the original shows that bringing back restores the whole record: id, order and
  // pools.
  EXPECT_EQ(small.current(key), draw);
  EXPECT_TRUE(small.derived().stages.at(0).drawn);
  EXPECT_FALSE(small.screen("pools").at("bringBack"));
}

// Removing drawn fencers undraws the stage. Putting them back restores their exact records and the
// draw.
TEST(PoolsDraw, PutsBackFencersRemovedFromTheFirstDraw) {
  Event small(6);
  small.apply({{"act", "pools_draw"}, {"stage", "pools"}, {"sizes", {6}}});
  // Kept so the record restored by put-back can be compared with it.
  const auto record = small.current(keys::fencer(small.event, "f02"));
  // Removal is refused for a drawn fencer, so it can only come from another device or an old log.
  small.put(keys::fencer(small.event, "f02"), nullptr);
  // A second removal, so the missing count is 2.
  small.put(keys::fencer(small.event, "f05"), nullptr);
  // With fencers of its order gone, the stage no longer counts as drawn.
  ASSERT_FALSE(small.derived().stages.at(0).drawn);

  const auto missing = small.screen("pools").at("missing");
  EXPECT_EQ(missing.at("count"), 2);
  EXPECT_EQ(missing.at("canPutBack"), true);
  // The alert nests its count two message levels down.
  EXPECT_EQ(missing.at("alert").at("values").at("value1").at("values").at("value1"), 2);
  EXPECT_EQ(missing.at("putBack").at("values").at("count"), 2);

  // One fact is written for each removed fencer.
  EXPECT_EQ(small.apply({{"act", "fencers_put_back"}}).size(), 2u);
  EXPECT_EQ(small.current(keys::fencer(small.event, "f02")), record);
  EXPECT_TRUE(small.derived().stages.at(0).drawn);
  // The missing section is null once nobody is missing.
  EXPECT_TRUE(small.screen("pools").at("missing").is_null());
}

// Round 2 can't be drawn while round 1 has bouts to fence. The round 2 draw points back at the
// round 1 draw.
TEST(PoolsDraw, DrawsALaterRoundOnceTheRoundBeforeIsFenced) {
  Event small(8, twoPoolRounds);
  const auto first = small.apply({{"act", "pools_draw"}, {"stage", "pools"}, {"sizes", {4, 4}}}).at(0);

  const auto waiting = small.screen("pools-2");
  // 12 equals the bouts of round 1: two pools of four hold 6 bouts each.
  EXPECT_EQ(waiting.at("waiting"), json({{"key", "drawn_once_every_b64f66"}, {"values", {{"value1", 1}, {"value2", 12}}}}));
  EXPECT_NE(refusal(small.act({{"act", "pools_draw"}, {"stage", "pools-2"}, {"sizes", {4, 4}}})).find("bouts to fence"),
            std::string::npos);

  // Fences all of round 1, which turns round 2's waiting message into a draw form.
  small.fence(1);
  const auto form = small.screen("pools-2").at("draw");
  EXPECT_EQ(form.at("legend").at("values").at("value2").at("key"), "go_through_9c39b1");
  // The sizes field of round 2 carries the round number in its name.
  EXPECT_EQ(form.at("name"), "sizes-2");
  EXPECT_EQ(form.at("button").at("values").at("value1"), json({{"key", "round_value1_c8a753"}, {"values", {{"value1", 2}}}}));

  const auto second = small.apply({{"act", "pools_draw"}, {"stage", "pools-2"}, {"sizes", {4, 4}}}).at(0);
  // "after" links the round 2 draw to round 1's draw id.
  EXPECT_EQ(second.at("after"), first.at("id"));
  EXPECT_EQ(second.at("order").size(), 8u);
  EXPECT_EQ(second.at("made").at("pools").size(), 2u);
  EXPECT_TRUE(small.derived().stages.at(1).drawn);
  EXPECT_EQ(small.screen("pools-2").at("state"), "drawn");
}

// Changing a round 1 score after round 2 is drawn shows a stale notice naming round 1.
TEST(PoolsScreen, TellsWhenRoundOnesScoresChangedAfterRoundTwoWasDrawn) {
  Event small(6, twoPoolRounds);
  small.apply({{"act", "pools_draw"}, {"stage", "pools"}, {"sizes", {6}}});
  small.fence(1);
  small.apply({{"act", "pools_draw"}, {"stage", "pools-2"}, {"sizes", {6}}});
  // No stale notice right after round 2 is drawn from the current ranking.
  EXPECT_TRUE(small.screen("pools-2").at("stale").is_null());

  // f01 now loses to f06: the ranking that seeded round 2 is no longer the one it would seed.
  const auto draw = small.derived().stages.at(0).drawn->draw;
  // Same argument order as in fence(): f01 is on the right and f06 on the left, and Side::Left
  // with 1 to 5 gives f06 the bout, which f01 had won 5 to 2.
  const auto corrected = engine::writePoolBout(small.event, draw, "f01", "f06", {1, 5}, engine::Side::Left);
  small.put(corrected.key, corrected.value);
  EXPECT_EQ(small.screen("pools-2").at("stale"),
            json({{"key", "round_value1s_scores_edad4e"}, {"values", {{"value1", 1}}}}));
}

// fence() makes both pools of five finish alike, so places go 1,1,3,3,5,5,7,7,9,9. Keeping 7 takes
// in the tied 8th: 8 go through and 2 are eliminated. Keeping 6 falls between places: 6 through, 4
// out. Keeping 9 takes in the 10th, so no line is drawn.
TEST(PoolsScreen, RanksTheRoundWithTheCutLineAfterTheTiesAtTheCut) {
  // Two pools of five fenced the same way: each place is shared by two fencers, one per pool.
  const auto withCut = [](const json& keep, bool percent) {
    return json::array({{{"kind", "pools"}, {"hits", 5}},
                        {{"kind", "cut"}, {"keep", keep}, {"percent", percent}},
                        {{"kind", "de"}, {"hits", 15}, {"third", false}}});
  };
  const struct {
    const char* what;
    json rounds;
    json cut;
  } cases[] = {
      {"70% of 10 keeps 7, and the 8th shares the 7th's place", withCut(70, true),
       {{"through", 8}, {"line", {{"key", "cut_line_eliminated"}, {"values", {{"count", 2}}}}}}},
      {"a cut that falls between two places", withCut(6, false),
       {{"through", 6}, {"line", {{"key", "cut_line_eliminated"}, {"values", {{"count", 4}}}}}}},
      {"a cut whose ties take in everyone draws no line", withCut(9, false), nullptr},
      {"a cut not typed yet keeps everyone", withCut(nullptr, false), nullptr},
  };
  for (const auto& test : cases) {
    Event small(10, test.rounds);
    small.apply({{"act", "pools_draw"}, {"stage", "pools"}, {"sizes", {5, 5}}});
    // There is no ranking until bouts are fenced.
    EXPECT_TRUE(small.screen("pools").at("ranking").is_null()) << test.what;
    small.fence(1);
    const auto ranking = small.screen("pools").at("ranking");
    EXPECT_EQ(ranking.at("heading"),
              json({{"key", "ranking_after_value1_ff5216"}, {"values", {{"value1", {{"key", "the_pools_ce5934"}}}}}}))
        << test.what;
    EXPECT_EQ(ranking.at("progress"), json({{"key", "every_bout_is_4bd582"}})) << test.what;
    // counts is null for a first round. A later round shows a combined count (next test).
    EXPECT_TRUE(ranking.at("counts").is_null()) << test.what;
    EXPECT_EQ(ranking.at("cut"), test.cut) << test.what;
  }
}

// Round 2's ranking heading names round 2, and its counts say it combines the rounds before it.
TEST(PoolsScreen, RanksALaterRoundTogetherWithTheRoundsBeforeUnlessToldOtherwise) {
  Event small(6, twoPoolRounds);
  small.apply({{"act", "pools_draw"}, {"stage", "pools"}, {"sizes", {6}}});
  small.fence(1);
  EXPECT_EQ(small.screen("pools").at("ranking").at("heading").at("values").at("value1"),
            json({{"key", "round_value1_c8a753"}, {"values", {{"value1", 1}}}}));
  small.apply({{"act", "pools_draw"}, {"stage", "pools-2"}, {"sizes", {6}}});
  small.fence(2);
  const auto ranking = small.screen("pools-2").at("ranking");
  EXPECT_EQ(ranking.at("heading").at("values").at("value1"), json({{"key", "round_value1_c8a753"}, {"values", {{"value1", 2}}}}));
  EXPECT_EQ(ranking.at("counts"), json({{"key", "round_ranking_combined"}}));
}

// The third round exempts 2 fencers from round 1. The two ranked fencers sit out round 1 and head
// round 2's order by rank.
TEST(PoolsDraw, SetsTheExemptAsideInRoundOneAndSeedsThemFirstInRoundTwo) {
  Event small(8, json::array({{{"kind", "pools"}, {"hits", 5}},
                              {{"kind", "cut"}, {"keep", nullptr}},
                              {{"kind", "pools"}, {"hits", 5}, {"exempt", 2}},
                              {{"kind", "de"}, {"hits", 15}, {"third", false}}}));
  // Overwrites f07 and f08 with ranked records that have no club. Rank 1 goes to f08.
  small.put(keys::fencer(small.event, "f07"), {{"given", "Bea"}, {"family", "Second"}, {"rank", 2}});
  small.put(keys::fencer(small.event, "f08"), {{"given", "Cy"}, {"family", "First"}, {"rank", 1}});
  std::string names;
  // Builds the expected names in rank order, f08 then f07, from the derived names.
  for (const auto* id : {"f08", "f07"})
    for (const auto& fencer : small.derived().fencers)
      if (fencer.id == id) names += (names.empty() ? "" : ", ") + fencer.name;

  const auto form = small.screen("pools").at("draw");
  // 8 fencers less the 2 exempt leave 6 to draw.
  EXPECT_EQ(form.at("count"), 6);
  EXPECT_EQ(form.at("exempt"), json({{"key", "exempt_from_value1_ed3513"},
                                     {"values", {{"value1", {{"key", "the_first_round_d1e08d"}}}, {"value2", names}}}}));
  EXPECT_EQ(form.at("legend").at("values").at("value2"), json({{"key", "fence_the_pools_961391"}}));

  const auto first = small.apply({{"act", "pools_draw"}, {"stage", "pools"}, {"sizes", {6}}}).at(0);
  // The exempt are listed in rank order.
  EXPECT_EQ(first.at("exempt"), json({"f08", "f07"}));
  EXPECT_EQ(small.screen("pools").at("exempt"),
            json({{"key", "exempt_from_the_e3fafb"}, {"values", {{"value1", names}}}}));

  small.fence(1);
  EXPECT_EQ(small.screen("pools-2").at("draw").at("legend"),
            json({{"key", "value1_fencers_value2_d90d06"},
                  {"values",
                   {{"value1", 8}, {"value2", {{"key", "fence_this_round_32e375"}, {"values", {{"value1", 6}, {"value2", 2}}}}}}}}));
  // All 8 are drawn in round 2: the 6 who fenced plus the 2 exempt.
  const auto second = small.apply({{"act", "pools_draw"}, {"stage", "pools-2"}, {"sizes", {4, 4}}}).at(0);
  EXPECT_EQ(second.at("order").at(0), "f08");
  EXPECT_EQ(second.at("order").at(1), "f07");
  EXPECT_EQ(second.at("exempt"), json::array());  // this round takes them in
}

// While a stage waits, the screen gives the reason and offers no draw form.
TEST(PoolsScreen, SaysWhyARoundWaits) {
  struct Case {
    const char* what;
    int fencers;
    json rounds;
    std::string stage;
    json waiting;
  };
  const Case cases[] = {
      {"round 1 not drawn", 6, twoPoolRounds, "pools-2",
       {{"key", "drawn_once_round_e13867"}, {"values", {{"value1", 1}}}}},
      {"the tableau before not drawn", 6, deThenPools, "pools", {{"key", "pools_wait_de"}}},
      {"two here", 2, poolsThenDe, "pools", {{"key", "tick_at_least_e33404"}}},
  };
  // Fresh Event per case. Two fencers fall short of a first round even with no round before it.
  for (const auto& test : cases) {
    Event small(test.fencers, test.rounds);
    const auto screen = small.screen(test.stage);
    EXPECT_EQ(screen.at("state"), "waiting") << test.what;
    EXPECT_EQ(screen.at("waiting"), test.waiting) << test.what;
    // No form is offered to draw a waiting round.
    EXPECT_TRUE(screen.at("draw").is_null()) << test.what;
  }
}

// Each label is rebuilt as "pools:sizes" from the options' message values.
TEST(PoolsScreen, OffersThePoolSizesWithTheDefaultPreselected) {
  struct Case {
    int fencers;
    std::vector<std::string> labels;  // "pools:sizes"
    int preselected;
  };
  const Case cases[] = {
      {3, {"one:3"}, 0},
      {14, {"2:7", "3:5 and 4", "4:4 and 3"}, 0},
      // Pools of about seven come before the first option.
      {20, {"2:10", "3:7 and 6", "4:5", "5:4", "6:4 and 3"}, 1},
  };
  // With 3 fencers the wheelchair choice is not offered. With 14 and 20 it is.
  for (const auto& test : cases) {
    Event small(test.fencers);
    const auto form = small.screen("pools").at("draw");
    ASSERT_TRUE(form.is_object()) << test.fencers;
    std::vector<std::string> labels;
    for (const auto& option : form.at("options")) {
      const auto& values = option.at("label").at("values");
      const auto& count = values.at("value1");
      // A single pool has its own message key, which stands as "one" in the label.
      labels.push_back((count.at("key") == "one_pool_ae9f3c" ? std::string("one")
                                                               : std::to_string(count.at("values").at("value1").get<int>())) +
                       ":" + values.at("value2").get<std::string>());
    }
    EXPECT_EQ(labels, test.labels) << test.fencers;
    EXPECT_EQ(form.at("preselected"), test.preselected) << test.fencers;
    EXPECT_EQ(form.at("count"), test.fencers);
    EXPECT_EQ(form.at("wheelchair").at("offered"), test.fencers >= 4);
  }
}

// Without a rankings fact the seeding line says there is none. With sources listed and one ranked
// fencer, the line cites those sources.
TEST(PoolsScreen, HeadsTheSectionAndShowsTheSeedingLine) {
  Event small(5);
  auto screen = small.screen("pools");
  EXPECT_EQ(screen.at("heading"), json({{"key", "pools_d46fbd"}}));
  EXPECT_EQ(screen.at("seeding"), json({{"key", "seeding_none"}}));

  // The rankings fact lists a source key and a nation.
  small.put(facts::factKey(facts::FactKind::Rankings, small.event), json::array({"fie", "FRA"}));
  small.put(keys::fencer(small.event, "f01"), {{"given", "Ann"}, {"family", "Top"}, {"rank", 1}});
  screen = small.screen("pools");
  // 1 and 5 match the one ranked fencer and the five fencers of the event.
  EXPECT_EQ(screen.at("seeding"),
            json({{"key", "seeding_by"},
                  {"values",
                   {{"value1", {{"list", {{{"key", "ranking_source_fie"}}, {{"nation", "FRA"}}}}, {"join", {{"key", "seeding_then"}}}}},
                    {"value2", 1},
                    {"value3", 5}}}}));

  // The second pools round's heading carries its round number.
  Event rounds(6, twoPoolRounds);
  EXPECT_EQ(rounds.screen("pools-2").at("heading"), json({{"key", "round_value1_e7071d"}, {"values", {{"value1", 2}}}}));
}

}  // namespace
}  // namespace varnel::event
