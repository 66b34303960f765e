// Events derived from a stage: what the panel is offered, the batch that fills the new event, and
// refreshing it from its source once the parent's scores change, all on one log as the page has it.

#include <gtest/gtest.h>

#include "core/engine/pools/pool_results.h"
#include "tests/core/event/act_results.h"
#include "tests/core/event/tableau_event.h"

namespace varnel::event::testing {
namespace {

const json poolsCutDe = json::array(
    {{{"kind", "pools"}, {"hits", 5}}, {{"kind", "cut"}, {"keep", 4}}, {{"kind", "de"}, {"hits", 15}, {"third", false}}});

// Seven fencers in one pool, ranked f01 to f07; the cut keeps four. Women f02, f04, f06, men f01
// and f03, the others without a gender.
class DerivedFromPools : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::map<int, std::string> genders{{1, "men"}, {2, "women"}, {3, "men"}, {4, "women"}, {6, "women"}};
    for (const auto& [number, gender] : genders) {
      const auto id = TableauEvent::fencerId(number);
      parent.put(keys::fencer(parent.event, id), {{"given", "Ann"},
                                                  {"family", "Fam" + id},
                                                  {"club", number % 2 ? "Nord" : "Sud"},
                                                  {"rank", number},
                                                  {"gender", gender}});
    }
    parent.poolsFenced();
  }

  // Writes a pool bout of the parent's round again: `winner` beats `loser` 5 to 2.
  void beats(const std::string& winner, const std::string& loser) {
    const auto written = engine::writePoolBout(parent.event, parent.stage("pools").drawn->draw, winner, loser, {5, 2},
                                               engine::Side::Right);
    parent.put(written.key, written.value);
  }

  ActResult onDerived(const json& act) {
    parent.actingOn = "d1";
    auto result = parent.act(act);
    parent.actingOn = parent.event;
    return result;
  }

  // Writes an act's batch; fails the test when it is none.
  void write(const ActResult& result) {
    const auto* batch = std::get_if<ActBatch>(&result);
    ASSERT_NE(batch, nullptr) << describe(result);
    for (const auto& pair : batch->pairs) parent.put(pair.key, pair.value);
  }

  json create(const std::string& slice, const json& selected = json::array(), const std::string& into = "d1") {
    return {{"act", "derive_create"}, {"stage", "pools"}, {"slice", slice}, {"selected", selected}, {"into", into}};
  }

  TableauEvent parent{7, poolsCutDe};
};

std::string fencerPairs(int number, bool women = false) {
  const auto id = TableauEvent::fencerId(number);
  json details{{"given", "Ann"}, {"family", "Fam" + id}, {"club", number % 2 ? "Nord" : "Sud"}, {"nation", ""},
               {"licence", ""}, {"rank", static_cast<double>(number)}};
  if (women) details["gender"] = "women";
  return "fencer/" + id + "=" + details.dump() + ";present/" + id + "=true;";
}

TEST_F(DerivedFromPools, CreatingWritesTheFencersTheRoundsAndTheSourceAsOneBatchWithoutUndo) {
  const auto draw = parent.stage("pools").drawn->draw;
  const std::string rounds = R"(rounds=[{"hits":15,"kind":"de","third":false}];)";
  const auto source = [&](const char* slice, const json& order) {
    return "source=" + json({{"event", "e1"}, {"stage", 1}, {"draw", draw}, {"slice", slice}, {"order", order}}).dump() + ";";
  };
  struct Case {
    const char* what;
    json act;
    std::string expected;
  };
  const Case cases[] = {
      {"the eliminated", create("eliminated"),
       fencerPairs(5) + fencerPairs(6, true) + fencerPairs(7) + rounds + source("eliminated", {"f05", "f06", "f07"})},
      {"the women", create("women"),
       fencerPairs(2, true) + fencerPairs(4, true) + fencerPairs(6, true) + rounds +
           source("women", {"f02", "f04", "f06"})},
      // Ticked out of order and with an id the stage does not offer: its order is the stage's.
      {"ticked by hand", create("selected", {"f07", "f02", "zz"}),
       fencerPairs(2, true) + fencerPairs(7) + rounds + source("selected", {"f02", "f07"})},
      {"one fencer", create("selected", {"f03"}), "refused: This change can't be made: an event needs at least two fencers."},
      {"the same event", create("all", json::array(), "e1"),
       "refused: This change can't be made: the new event is not another event."},
      {"an event with entries", create("all", json::array(), "e1x"),
       "refused: This change can't be made: that event has entries already."},
      {"no such group", create("juniors"), "refused: This change can't be made: there is no group called juniors."},
      {"no such stage", {{"act", "derive_create"}, {"stage", "pools-2"}, {"slice", "all"}, {"selected", json::array()},
                         {"into", "d1"}},
       "refused: This change can't be made: there is no stage pools-2."},
  };
  parent.put(keys::present("e1x", "f01"), true);
  for (const auto& c : cases) {
    const auto result = parent.act(c.act);
    EXPECT_EQ(describe(result), c.expected) << c.what;
    if (const auto* batch = std::get_if<ActBatch>(&result)) {
      EXPECT_FALSE(batch->undoable) << c.what;
    }
  }
}

TEST_F(DerivedFromPools, ThePanelIsOfferedTheRankingWithTheSlicesAndTheirProposals) {
  const auto derive = parent.part("stage/pools").at("derive");
  ASSERT_EQ(derive.at("candidates").size(), 7u);
  EXPECT_EQ(derive.at("candidates").at(4),
            json({{"id", "f05"}, {"name", "Ann FAMF05"}, {"club", "Nord"}, {"gender", ""}, {"place", 5},
                  {"group", "eliminated"}}));
  EXPECT_EQ(derive.at("candidates").at(3).at("group"), "advanced");
  EXPECT_EQ(derive.at("slices"), json::parse(R"([
    {"slice":"all","count":7,"fencers":["f01","f02","f03","f04","f05","f06","f07"],"gender":null,"plate":false},
    {"slice":"advanced","count":4,"fencers":["f01","f02","f03","f04"],"gender":null,"plate":false},
    {"slice":"eliminated","count":3,"fencers":["f05","f06","f07"],"gender":null,"plate":true},
    {"slice":"women","count":3,"fencers":["f02","f04","f06"],"gender":"women","plate":false},
    {"slice":"men","count":2,"fencers":["f01","f03"],"gender":"men","plate":false}])"));
  EXPECT_EQ(derive.at("opening"), json({{"mixed", "women"}, {"other", "eliminated"}}));
  // The tableau after the pools is not made yet: it offers nobody.
  EXPECT_TRUE(parent.part("stage/elimination").at("derive").is_null());
}

TEST(DerivedPanel, OpensOnAllWhenTooFewAreEliminatedOrWomen) {
  TableauEvent event(3, json::array({{{"kind", "pools"}, {"hits", 5}}, {{"kind", "cut"}, {"keep", 2}},
                                     {{"kind", "de"}, {"hits", 15}, {"third", false}}}));
  event.poolsFenced();
  const auto derive = event.part("stage/pools").at("derive");
  // One eliminated and no women: the slices that make no event of two are not opened on.
  EXPECT_EQ(derive.at("opening"), json({{"mixed", "all"}, {"other", "all"}}));
  EXPECT_EQ(derive.at("slices").size(), 3u);
}

TEST_F(DerivedFromPools, AChangedScoreMakesTheDerivedEventStaleAndRefreshingTakesTheGroupAgain) {
  write(parent.act(create("eliminated")));
  auto status = parent.part("status", "d1").at("source");
  EXPECT_EQ(status.at("stale"), false);
  EXPECT_EQ(status.at("refresh"), false);
  EXPECT_EQ(status.at("name"), json({{"key", "round_value1_e7071d"}, {"values", {{"value1", 1}}}}));
  EXPECT_EQ(status.at("parentStage").at("id"), "pools");
  EXPECT_EQ(describe(onDerived({{"act", "derive_refresh"}})), "");

  // f05 now beats f04 and passes them: f04 is eliminated instead.
  beats("f05", "f04");
  status = parent.part("status", "d1").at("source");
  EXPECT_EQ(status.at("stale"), true);
  EXPECT_EQ(status.at("refresh"), true);
  EXPECT_EQ(status.at("currentOrder"), json({"f04", "f06", "f07"}));

  const auto refreshed = onDerived({{"act", "derive_refresh"}});
  const auto draw = parent.stage("pools").drawn->draw;
  EXPECT_EQ(describe(refreshed),
            "fencer/f05=null;present/f05=null;" + fencerPairs(4, true) + fencerPairs(6, true) + fencerPairs(7) +
                "source=" +
                json({{"event", "e1"}, {"stage", 1}, {"draw", draw}, {"slice", "eliminated"},
                      {"order", {"f04", "f06", "f07"}}}).dump() + ";");
  ASSERT_TRUE(std::holds_alternative<ActBatch>(refreshed));
  EXPECT_TRUE(std::get<ActBatch>(refreshed).undoable);
  write(refreshed);
  EXPECT_EQ(parent.part("status", "d1").at("source").at("stale"), false);

  // Once the derived event's tableau is made, its fencers stay as they are.
  write(onDerived({{"act", "tableau_make"}, {"stage", "elimination"}}));
  beats("f04", "f05");
  status = parent.part("status", "d1").at("source");
  EXPECT_EQ(status.at("stale"), true);
  EXPECT_EQ(status.at("refresh"), false);
  EXPECT_EQ(refusal(onDerived({{"act", "derive_refresh"}})),
            "This change can't be made: a round of this event is drawn already.");
}

TEST_F(DerivedFromPools, RefreshingIsRefusedWithoutASourceOrInALoop) {
  EXPECT_EQ(refusal(parent.act({{"act", "derive_refresh"}})),
            "This change can't be made: this event was not created from another event's round.");
  const auto source = [](const char* from) {
    return json({{"event", from}, {"stage", 1}, {"draw", "x"}, {"slice", "all"}, {"order", {"f01", "f02"}}});
  };
  parent.put(keys::source("d1"), source("d2"));
  parent.put(keys::source("d2"), source("d1"));
  EXPECT_TRUE(parent.part("status", "d1").at("source").is_null());
  EXPECT_EQ(refusal(onDerived({{"act", "derive_refresh"}})),
            "This change can't be made: this event was not created from another event's round.");
  // A stage the parent no longer has: stale, named by its number, with nothing to refresh from.
  parent.put(keys::source("d1"), json({{"event", "e1"}, {"stage", 5}, {"draw", "x"}, {"slice", "all"}, {"order", {"f01"}}}));
  const auto status = parent.part("status", "d1").at("source");
  EXPECT_EQ(status.at("stale"), true);
  EXPECT_EQ(status.at("refresh"), false);
  EXPECT_EQ(status.at("name"), json({{"key", "round_value1_e7071d"}, {"values", {{"value1", 5}}}}));
  EXPECT_EQ(refusal(onDerived({{"act", "derive_refresh"}})),
            "This change can't be made: the round this event was created from is gone.");
}

// The eliminated of a tableau fenced to the final still grow while it is fenced: they are kept as
// the fencers named.
TEST(DerivedFromTableau, EliminatedFromAnUnfinishedFullTableauIsStoredAsSelected) {
  TableauEvent event(8);
  event.apply({{"act", "tableau_make"}, {"stage", "elimination"}});
  for (const char* bout : {"8/1", "8/2", "8/3", "8/4"})
    event.apply({{"act", "tableau_hits"}, {"place", event.place(bout)}, {"top", "15"}, {"bottom", "7"}});
  const auto created = [&](const char* slice) {
    const auto result = event.act({{"act", "derive_create"}, {"stage", "elimination"}, {"slice", slice},
                                   {"selected", json::array()}, {"into", "d1"}});
    return std::get<ActBatch>(result).pairs.back().value;
  };
  const auto eliminated = created("eliminated");
  EXPECT_EQ(eliminated.at("slice"), "selected");
  EXPECT_EQ(eliminated.at("order").size(), 4u);
  EXPECT_EQ(eliminated.at("draw"), event.stage("elimination").table->id);
  EXPECT_EQ(created("advanced").at("slice"), "advanced");
  EXPECT_EQ(event.part("stage/elimination").at("derive").at("slices").at(2).at("plate"), true);

  // The derived event's banner names the tableau as its tab does: alone, without a number.
  event.apply({{"act", "derive_create"}, {"stage", "elimination"}, {"slice", "eliminated"}, {"selected", json::array()},
               {"into", "d1"}});
  const auto source = event.part("status", "d1").at("source");
  EXPECT_EQ(source.at("name"), json({{"key", "direct_elimination_0df0c0"}}));
  EXPECT_EQ(source.at("stale"), false);
  // Another bout fenced grows the eliminated, but what was taken was kept as the fencers named.
  event.apply({{"act", "tableau_hits"}, {"place", event.place("4/1")}, {"top", "15"}, {"bottom", "7"}});
  EXPECT_EQ(event.part("status", "d1").at("source").at("stale"), false);
}

}  // namespace
}  // namespace varnel::event::testing
