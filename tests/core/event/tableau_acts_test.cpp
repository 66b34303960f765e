// The tableau screen's acts: making a tableau (again), throwing it away and bringing it back, and
// a bout's scores, priority and unfenced outcomes, against events made and fenced through acts.

#include <gtest/gtest.h>

#include <set>

#include "tests/core/event/act_results.h"
#include "tests/core/event/tableau_event.h"

namespace varnel::event::testing {
namespace {

// poolsFenced lets the lower number win every bout 5–2, so the ranking after the pools, and
// therefore the seeds, runs f01 to f07. The tableau takes third and placement from the de round,
// names the pools draw it came from, has no "to" key, and starts with no exempt fencers.
TEST(TableauMake, WritesTheTableauWithTheRoundsSettingsAndTheSeedsAfterThePools) {
  const json rounds = json::array({{{"kind", "pools"}, {"hits", 5}},
                                   {{"kind", "de"}, {"hits", 15}, {"third", true}, {"placement", 8}}});
  TableauEvent event(7, rounds);
  event.poolsFenced();
  const auto written = event.apply({{"act", "tableau_make"}, {"stage", "elimination"}});
  ASSERT_EQ(written.size(), 1u);
  const auto& tableau = written[0];
  EXPECT_EQ(tableau.at("id").get<std::string>().size(), 8u);
  EXPECT_EQ(tableau.at("pools"), event.stage("pools").drawn->draw);
  EXPECT_EQ(tableau.at("seeds"), json({"f01", "f02", "f03", "f04", "f05", "f06", "f07"}));
  EXPECT_EQ(tableau.at("third"), true);
  EXPECT_EQ(tableau.at("placement"), 8);
  EXPECT_FALSE(tableau.contains("to"));
  EXPECT_EQ(tableau.at("exempt"), json::array());
  // apply has already put the batch, so the log's current tableau is exactly the value the act
  // produced.
  EXPECT_EQ(event.current(keys::tableau(event.event)), tableau);
  EXPECT_TRUE(event.stage("elimination").table.has_value());
}

// With no pools stage before it, only present fencers are seeded. f06 is added as absent and left
// out, and "pools" is stored as an empty string.
TEST(TableauMake, AFirstStageSeedsThePresentFencersByRank) {
  TableauEvent event(5);
  event.add(6, false);
  const auto tableau = event.apply({{"act", "tableau_make"}, {"stage", "elimination"}}).at(0);
  EXPECT_EQ(tableau.at("pools"), "");
  EXPECT_EQ(tableau.at("seeds"), json({"f01", "f02", "f03", "f04", "f05"}));
}

// Each case gets a fresh event. The refusal is matched by a substring, and refusal() yields "(not
// refused)" for any other result, which makes the find fail. With no tableau made, the no-bout and
// priority cases still expect the choice or winner to be the reason given, not the missing bout.
TEST(TableauMake, RefusesWhatTheStageDoesNotAllow) {
  struct Case {
    const char* what;
    int fencers;
    json rounds;
    json act;
    std::string expected;
  };
  const Case cases[] = {
      {"one fencer", 1, deOnly, {{"act", "tableau_make"}, {"stage", "elimination"}}, "at least two"},
      {"pools not drawn", 6, poolsThenDe, {{"act", "tableau_make"}, {"stage", "elimination"}}, "not drawn yet"},
      {"a pools stage", 6, poolsThenDe, {{"act", "tableau_make"}, {"stage", "pools"}}, "no such direct elimination"},
      {"throwing away nothing", 6, deOnly, {{"act", "tableau_throw"}, {"stage", "elimination"}}, "no tableau"},
      {"bringing back what was never thrown", 6, deOnly, {{"act", "tableau_bring_back"}, {"stage", "elimination"}},
       "no thrown-away tableau"},
      {"a bout of no tableau", 6, deOnly,
       {{"act", "tableau_hits"}, {"place", "de/00000000/8/1"}, {"top", "15"}, {"bottom", "3"}}, "no such bout"},
      {"an unknown no-bout choice", 6, deOnly,
       {{"act", "tableau_no_bout"}, {"place", "de/x/4/1"}, {"choice", "middle withdrew"}}, "choice"},
      {"a pool side as the winner", 6, deOnly,
       {{"act", "tableau_priority"}, {"place", "de/x/4/1"}, {"hits", 3}, {"winner", "right"}}, "top nor bottom"},
  };
  for (const auto& test : cases) {
    TableauEvent event(test.fencers, test.rounds);
    EXPECT_NE(refusal(event.act(test.act)).find(test.expected), std::string::npos) << test.what;
  }
  // Pools that are drawn but not yet fenced block the tableau.
  TableauEvent pending(6, poolsThenDe);
  pending.apply({{"act", "pools_draw"}, {"stage", "pools"}, {"sizes", {6}}});
  EXPECT_NE(refusal(pending.act({{"act", "tableau_make"}, {"stage", "elimination"}})).find("still has bouts"),
            std::string::npos);
}

// A second make with nothing changed is refused. Marking f05 present lets the act remake the
// tableau with a new id and five seeds. Once a bout has a result, remaking is refused with a
// request to throw the tableau away first.
TEST(TableauMake, ALateArrivalRemakesTheTableauUntilABoutIsFenced) {
  TableauEvent event(4);
  event.add(5, false);
  const auto first = event.apply({{"act", "tableau_make"}, {"stage", "elimination"}}).at(0);
  EXPECT_NE(refusal(event.act({{"act", "tableau_make"}, {"stage", "elimination"}})).find("made already"),
            std::string::npos);

  event.put(keys::present(event.event, "f05"), true);
  const auto again = event.apply({{"act", "tableau_make"}, {"stage", "elimination"}}).at(0);
  EXPECT_NE(again.at("id"), first.at("id"));
  EXPECT_EQ(again.at("seeds").size(), 5u);

  // A new present fencer is added before the bout is fenced, so the refusal comes from the fenced
  // bout and not from an unchanged field.
  event.add(6, true);
  event.apply({{"act", "tableau_hits"}, {"place", event.place("8/2")}, {"top", "15"}, {"bottom", "4"}});
  EXPECT_NE(refusal(event.act({{"act", "tableau_make"}, {"stage", "elimination"}})).find("thrown away"),
            std::string::npos);
}

// Throwing away writes a single null to the tableau key and the stage loses its table; a second
// throw is refused. Bringing it back restores the same tableau value. The 4/1 result, stored under
// a place that carries the tableau's id, counts again, with top as winner.
TEST(TableauThrow, ThrowsAwayAndBringsBackTheSameTableauWithItsScores) {
  TableauEvent event(4);
  const auto tableau = event.apply({{"act", "tableau_make"}, {"stage", "elimination"}}).at(0);
  event.apply({{"act", "tableau_hits"}, {"place", event.place("4/1")}, {"top", "15"}, {"bottom", "7"}});

  EXPECT_EQ(event.apply({{"act", "tableau_throw"}, {"stage", "elimination"}}), json::array({nullptr}));
  EXPECT_FALSE(event.stage("elimination").table);
  EXPECT_NE(refusal(event.act({{"act", "tableau_throw"}, {"stage", "elimination"}})).find("no tableau"),
            std::string::npos);

  event.apply({{"act", "tableau_bring_back"}, {"stage", "elimination"}});
  EXPECT_EQ(event.current(keys::tableau(event.event)), tableau);
  const auto back = event.stage("elimination").table.value();
  EXPECT_EQ(back.tables.at(0).bouts.at(0).winner, engine::BoutSide::Top);
  EXPECT_NE(refusal(event.act({{"act", "tableau_bring_back"}, {"stage", "elimination"}})).find("already"),
            std::string::npos);
}

// A bout of 15 hits between seeds 1 (top) and 4 (bottom), as each act answers it.
TEST(TableauScores, TypedScoresPriorityAndUnfencedOutcomes) {
  // act leaves out its place because the tableau's id is known only after it is made.
  struct Case {
    const char* what;
    json act;  // without its place
    std::string expected;
  };
  // In stored values, winner 0 is top and 1 is bottom; for example, "top withdrew" stores winner 1
  // and null hits.
  const std::string de = "de/{id}/4/1=";
  const Case cases[] = {
      {"top wins", {{"act", "tableau_hits"}, {"top", "15"}, {"bottom", "9"}},
       de + R"({"fencers":["f01","f04"],"hits":[15,9],"winner":0};)"},
      {"bottom wins", {{"act", "tableau_hits"}, {"top", " 8"}, {"bottom", "15 "}},
       de + R"({"fencers":["f01","f04"],"hits":[8,15],"winner":1};)"},
      {"numbers as numbers", {{"act", "tableau_hits"}, {"top", 11}, {"bottom", 3}},
       de + R"({"fencers":["f01","f04"],"hits":[11,3],"winner":0};)"},
      {"level at the target", {{"act", "tableau_hits"}, {"top", "15"}, {"bottom", "15"}},
       R"(problem: {"key":"score_level_at_target","values":{"target":15,"winner":15,"loser":15}})"},
      {"level below it", {{"act", "tableau_hits"}, {"top", "14"}, {"bottom", "14"}}, "level: 14"},
      {"above the target", {{"act", "tableau_hits"}, {"top", "16"}, {"bottom", "3"}},
       R"(problem: {"key":"score_to_target","values":{"target":15}})"},
      {"not a number", {{"act", "tableau_hits"}, {"top", "x"}, {"bottom", "3"}},
       R"(problem: {"key":"score_whole_number"})"},
      {"one side typed so far", {{"act", "tableau_hits"}, {"top", "15"}, {"bottom", ""}}, ""},
      {"both empty on an empty bout", {{"act", "tableau_hits"}, {"top", ""}, {"bottom", " "}}, ""},
      {"priority to bottom", {{"act", "tableau_priority"}, {"hits", 14}, {"winner", "bottom"}},
       de + R"({"fencers":["f01","f04"],"hits":[14,14],"winner":1};)"},
      {"priority at the target", {{"act", "tableau_priority"}, {"hits", 15}, {"winner", "top"}},
       R"(problem: {"key":"score_level_at_target","values":{"target":15,"winner":15,"loser":15}})"},
      {"top withdrew", {{"act", "tableau_no_bout"}, {"choice", "top withdrew"}},
       de + R"({"fencers":["f01","f04"],"hits":null,"out":"withdrew","winner":1};)"},
      {"bottom excluded", {{"act", "tableau_no_bout"}, {"choice", "bottom excluded"}},
       de + R"({"fencers":["f01","f04"],"hits":null,"out":"excluded","winner":0};)"},
      {"it's fenced with nothing stored", {{"act", "tableau_no_bout"}, {"choice", ""}}, ""},
  };
  // A fresh four-fencer event and tableau per case, so no case sees another's writes.
  for (const auto& test : cases) {
    TableauEvent event(4);
    event.apply({{"act", "tableau_make"}, {"stage", "elimination"}});
    auto act = test.act;
    act["place"] = event.place("4/1");
    auto expected = test.expected;
    // Puts the tableau's actual id in place of "{id}" in the expected pair.
    if (const auto at = expected.find("{id}"); at != std::string::npos)
      expected.replace(at, 4, event.stage("elimination").table->id);
    EXPECT_EQ(describe(event.act(act)), expected) << test.what;
  }
}

// Retyping the stored score writes nothing, and "it's fenced" (an empty choice) leaves a scored
// bout alone. Emptying both sides writes null. After "top withdrew", bottom wins, and an empty
// choice then writes null and clears the winner.
TEST(TableauScores, EmptyingABoutOrSayingItIsFencedRemovesOnlyWhatIsStored) {
  TableauEvent event(4);
  event.apply({{"act", "tableau_make"}, {"stage", "elimination"}});
  const auto place = event.place("4/1");
  const json hits{{"act", "tableau_hits"}, {"place", place}, {"top", "15"}, {"bottom", "9"}};
  event.apply(hits);
  EXPECT_EQ(describe(event.act(hits)), "");  // typed again as it stands: nothing to write
  // "It's fenced" leaves a fenced score alone.
  EXPECT_EQ(describe(event.act({{"act", "tableau_no_bout"}, {"place", place}, {"choice", ""}})), "");
  EXPECT_EQ(event.apply({{"act", "tableau_hits"}, {"place", place}, {"top", ""}, {"bottom", ""}}),
            json::array({nullptr}));

  event.apply({{"act", "tableau_no_bout"}, {"place", place}, {"choice", "top withdrew"}});
  EXPECT_EQ(event.stage("elimination").table->tables.at(0).bouts.at(0).winner, engine::BoutSide::Bottom);
  EXPECT_EQ(event.apply({{"act", "tableau_no_bout"}, {"place", place}, {"choice", ""}}), json::array({nullptr}));
  EXPECT_FALSE(event.stage("elimination").table->tables.at(0).bouts.at(0).winner);
}

// With three fencers, 4/1 puts seed 1 against a missing fourth and is refused as a bye. The final
// 2/1 still lacks the winner of 4/2, so a score, a priority answer and a no-bout choice are all
// refused.
TEST(TableauScores, ABoutLackingAFencerOrAByeTakesNoResult) {
  TableauEvent event(3);
  event.apply({{"act", "tableau_make"}, {"stage", "elimination"}});
  EXPECT_NE(refusal(event.act({{"act", "tableau_hits"}, {"place", event.place("4/1")}, {"top", "15"}, {"bottom", "0"}}))
                .find("bye"),
            std::string::npos);
  for (const auto& act : {json{{"act", "tableau_hits"}, {"top", "15"}, {"bottom", "3"}},
                          json{{"act", "tableau_priority"}, {"hits", 3}, {"winner", "top"}},
                          json{{"act", "tableau_no_bout"}, {"choice", "top withdrew"}}}) {
    auto final = act;
    final["place"] = event.place("2/1");
    EXPECT_NE(refusal(event.act(final)).find("both its fencers"), std::string::npos) << act.dump();
  }
}

// Only 4/2 has both fencers, so the single present referee and the first free piste both go to it.
// Because act() does not write, the pistes result still shows an empty referee. place_set trims "
// 4 " to "4".
TEST(TableauPlaces, RefereesAndPistesGoToTheReadyBoutsOnly) {
  TableauEvent event(3);
  event.apply({{"act", "tableau_make"}, {"stage", "elimination"}});
  const auto given = describe(event.act({{"act", "referees_give"},
                                         {"stage", "elimination"},
                                         {"referees", {{{"id", "r1"}, {"label", "Ref One"}, {"here", true}}}}}));
  const auto ready = event.place("4/2");
  EXPECT_EQ(given, "where/" + ready + R"(={"official":"r1","piste":"","referee":"Ref One"};)");
  const auto pistes = describe(
      event.act({{"act", "pistes_free"}, {"stage", "elimination"}, {"pistes", {"A", "B", "C"}}}));
  EXPECT_EQ(pistes, "where/" + ready + R"(={"official":"","piste":"A","referee":""};)");
  // A bout's piste is typed by its place, as a pool's is.
  EXPECT_EQ(describe(event.act({{"act", "place_set"},
                                {"place", ready},
                                {"field", "piste"},
                                {"text", " 4 "},
                                {"referees", json::array()}})),
            "where/" + ready + R"(={"official":"","piste":"4","referee":""};)");
}

}  // namespace
}  // namespace varnel::event::testing
