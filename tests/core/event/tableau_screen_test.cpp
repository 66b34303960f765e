// What a direct-elimination stage's section says, from waiting to a fenced bracket.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/core/event/tableau_event.h"

namespace varnel::event::testing {
namespace {

// Builds the {key, values} object the screen uses for a translatable sentence. When values is null
// the "values" member is left out entirely, so message("k") compares equal only to {"key": "k"}.
json message(const std::string& key, json values = nullptr) {
  json made{{"key", key}};
  if (!values.is_null()) made["values"] = std::move(values);
  return made;
}

// The waiting sentence depends on what the stage lacks. A lone stage with one fencer waits and
// offers no make form. A stage after pools first waits on the pool draw, then, once a single pool
// of six is drawn, switches to a sentence carrying 15 and gains its heading.
TEST(TableauScreen, WaitsForWhatTheStageNeeds) {
  TableauEvent alone(1);
  EXPECT_EQ(alone.screen().at("state"), "waiting");
  EXPECT_EQ(alone.screen().at("waiting"), message("tick_at_least_15d3e7"));
  EXPECT_EQ(alone.screen().at("make"), nullptr);

  TableauEvent afterPools(6, poolsThenDe);
  EXPECT_EQ(afterPools.screen().at("waiting"), message("de_wait_draw"));
  afterPools.apply({{"act", "pools_draw"}, {"stage", "pools"}, {"sizes", {6}}});
  EXPECT_EQ(afterPools.screen().at("waiting"), message("the_tableau_is_f21911", {{"value1", 15}}));
  EXPECT_EQ(afterPools.screen().at("heading"), message("direct_elimination_0df0c0"));
}

// After pools of n fencers, all going through: the make form's sentences.
TEST(TableauScreen, TheMakeFormTellsWhoGoesInAndTheByes) {
  struct Case {
    int fencers;
    json byes;
  };
  // size is the table, count the fencers. value2 and count both hold the byes, size - count.
  // value6 is half the table. bouts is count - size / 2 and picks the singular or plural word. For
  // example, 20 fencers in a table of 32 gives 12 byes, 16 as value6 and 4 bouts.
  const auto byes = [](int size, int count, int bouts) {
    return message("that_makes_a_7ad14d_plural", {{"value1", size},
                                                  {"value2", size - count},
                                                  {"value4", bouts},
                                                  {"value5", message(bouts == 1 ? "bout_3c9175" : "bouts_0ec172")},
                                                  {"value6", size / 2},
                                                  {"count", size - count}});
  };
  // Sixteen fills its table exactly, so there is no byes sentence. Seventeen needs a table of 32
  // with 15 byes and a single bout, which takes the singular word. Six fill 8 with 2 byes and 2
  // bouts.
  const Case cases[] = {{20, byes(32, 20, 4)}, {16, nullptr}, {17, byes(32, 17, 1)}, {6, byes(8, 6, 2)}};
  for (const auto& test : cases) {
    TableauEvent event(test.fencers, poolsThenDe);
    // Only once every pool bout is fenced does the stage screen as makeable with a make form.
    event.poolsFenced();
    const auto screen = event.screen();
    EXPECT_EQ(screen.at("state"), "makeable") << test.fencers;
    const auto& make = screen.at("make");
    // Everyone goes through, so the through sentence nests the "all n" sentence as value1 and
    // leaves value2 empty.
    EXPECT_EQ(make.at("through"),
              message("value1_fencers_go_a76e5b",
                      {{"value1", message("all_value1_5b827d", {{"value1", test.fencers}})}, {"value2", ""}}))
        << test.fencers;
    // No cut round sits between the pools and the elimination, so there is no cut sentence.
    EXPECT_EQ(make.at("cut"), nullptr);
    EXPECT_EQ(make.at("byes"), test.byes) << test.fencers;
    EXPECT_EQ(make.at("button"), message("make_the_tableau_2fea26"));
  }
}

// With a cut keeping 2 of 3, a three-way tie for first makes all three go through. The cut
// sentence then carries 2 kept, 3 fencers and 1.
TEST(TableauScreen, ACutWithTiesSaysTheyAllGoThrough) {
  const json rounds = json::array({{{"kind", "pools"}, {"hits", 5}},
                                   {{"kind", "cut"}, {"keep", 2}},
                                   {{"kind", "de"}, {"hits", 15}, {"third", false}}});
  TableauEvent event(3, rounds);
  event.apply({{"act", "pools_draw"}, {"stage", "pools"}, {"sizes", {3}}});
  // A circle: each fencer wins once, 5 to 2, so all three are level in first place.
  const auto draw = event.stage("pools").drawn->draw;
  // Each pair is (right, left), and right wins 5 to 2. So f01 beats f02, f02 beats f03, f03 beats
  // f01, and each fencer ends with one win.
  const std::array<std::array<const char*, 2>, 3> circle{{{"f01", "f02"}, {"f02", "f03"}, {"f03", "f01"}}};
  for (const auto& [right, left] : circle) {
    // writePoolBout returns the fact's key and value. put stores them, and the screen is read only
    // after all three are stored.
    const auto written = engine::writePoolBout(event.event, draw, right, left, {5, 2}, engine::Side::Right);
    event.put(written.key, written.value);
  }
  const auto make = event.screen().at("make");
  EXPECT_EQ(make.at("through"),
            message("value1_fencers_go_a76e5b",
                    {{"value1", message("all_value1_5b827d", {{"value1", 3}})}, {"value2", ""}}));
  EXPECT_EQ(make.at("cut"), message("the_cut_is_301822", {{"value1", 2}, {"value2", 3}, {"value3", 1}}));
}

// With no stage before it, the through sentence uses its own key with just the count. There is no
// byes line even though five is not a power of two.
TEST(TableauScreen, AFirstStageNamesAllItsFencersAndNoByes) {
  TableauEvent event(5);
  const auto make = event.screen().at("make");
  EXPECT_EQ(make.at("through"), message("all_value1_fencers_39eabd", {{"value1", 5}}));
  EXPECT_EQ(make.at("byes"), nullptr);
}

TEST(TableauScreen, AQualifyingEliminationWithFewerThanItsStopAdvancesEveryone) {
  const json rounds = json::array({{{"kind", "pools"}, {"hits", 5}},
                                   {{"kind", "de"}, {"hits", 15}, {"third", false}, {"to", 16}},
                                   {{"kind", "de"}, {"hits", 15}, {"third", false}}});
  TableauEvent event(12, rounds);
  event.poolsFenced();
  // Twelve fencers against a stop of 16 get no byes sentence.
  EXPECT_EQ(event.screen().at("make").at("byes"), nullptr);
  event.apply({{"act", "tableau_make"}, {"stage", "elimination"}});
  const auto screen = event.screen();
  // Once made, the heading names round 1. There are no groups or nav entries, the advancing
  // sentence says all 12 go on against the stop of 16, and derive is true.
  EXPECT_EQ(screen.at("heading"), message("de_round_name", {{"value1", 1}}));
  EXPECT_EQ(screen.at("groups"), json::array());
  EXPECT_EQ(screen.at("nav"), json::array());
  EXPECT_EQ(screen.at("advancing"), message("de_advancing_all", {{"value1", 12}, {"value2", 16}}));
  EXPECT_TRUE(screen.at("derive"));
}

// Twenty fencers give a table of 32 with 12 byes. Its 4 ready bouts are the 8 fencers who are not
// seeded through.
TEST(TableauScreen, TheMadeBracketCountsReadyBoutsByesAndProgress) {
  TableauEvent event(20, poolsThenDe);
  event.poolsFenced();
  event.apply({{"act", "tableau_make"}, {"stage", "elimination"}});
  auto screen = event.screen();
  EXPECT_EQ(screen.at("state"), "made");
  EXPECT_EQ(screen.at("make"), nullptr);
  // Four bouts of the table of 32, and four of the 16 between fencers who both had byes.
  EXPECT_EQ(screen.at("slips"), 8);
  // throwAsks stays false while the only decided bouts are byes. It turns true once a real bout is
  // fenced.
  EXPECT_FALSE(screen.at("throwAsks"));  // only byes are decided
  ASSERT_EQ(screen.at("groups").size(), 1u);
  EXPECT_EQ(screen.at("groups")[0].at("heading"), nullptr);
  const auto& first = screen.at("groups")[0].at("rounds")[0];
  // A round's id is "main-<table size>", and its anchor adds the "de-" prefix.
  EXPECT_EQ(first.at("id"), "main-32");
  EXPECT_EQ(first.at("anchor"), "de-main-32");
  EXPECT_EQ(first.at("name"), json({{"label", "Table of 32"}}));
  EXPECT_EQ(first.at("hits"), 15);
  EXPECT_EQ(first.at("progress").at("text"), message("value1_of_value2_87ac7f", {{"value1", 0}, {"value2", 4}}));
  int byes = 0;
  int ready = 0;
  for (const auto& bout : first.at("bouts")) {
    byes += bout.at("bye").get<bool>();
    ready += bout.at("ready").get<bool>();
  }
  EXPECT_EQ(byes, 12);
  EXPECT_EQ(ready, 4);
  // The first nav entry's label combines the round name and its 4 ready bouts. The table of 16
  // also has 4 ready bouts, between fencers who both had byes. The table of 8 has none, so its
  // label is only the round name.
  EXPECT_EQ(screen.at("nav")[0],
            json({{"anchor", "de-main-32"},
                  {"name", {{"label", "Table of 32"}}},
                  {"ready", 4},
                  {"label", message("tableau_round_waiting", {{"value1", {{"label", "Table of 32"}}}, {"value2", 4}})}}));
  EXPECT_EQ(screen.at("nav")[1].at("ready"), 4);
  EXPECT_EQ(screen.at("nav")[2].at("label"), json({{"label", "Table of 8"}}));

  // The loop keeps overwriting, so the place of the last ready bout in the table of 32 is the one
  // used.
  std::string readyPlace;
  for (const auto& bout : first.at("bouts"))
    if (bout.at("ready").get<bool>()) readyPlace = bout.at("place");
  // Scores are sent as strings for top and bottom, as a form would submit them.
  event.apply({{"act", "tableau_hits"}, {"place", readyPlace}, {"top", "15"}, {"bottom", "2"}});
  screen = event.screen();
  EXPECT_TRUE(screen.at("throwAsks"));
  // Its winner now meets a fencer who had a bye: one bout less in the 32, one more in the 16.
  EXPECT_EQ(screen.at("slips"), 8);
  // Besides its text, progress carries the fenced and total bout counts, here 1 of 4.
  EXPECT_EQ(screen.at("groups")[0].at("rounds")[0].at("progress"),
            json({{"text", message("value1_of_value2_87ac7f", {{"value1", 1}, {"value2", 4}})},
                  {"fenced", 1},
                  {"bouts", 4}}));
}

// A slip is handed out within its stage: its label leaves out "DE n, ", which the bracket's bout
// carries when the event has more than one direct elimination.
TEST(TableauScreen, SlipsFollowTheReadyListWithoutTheStageInTheirLabels) {
  // Four fencers in a first elimination that stops at 2 leave two semi-finals fenced to 10. The
  // second elimination makes the bracket label each bout with its stage.
  const json rounds = json::array({{{"kind", "de"}, {"hits", 10}, {"third", false}, {"to", 2}},
                                   {{"kind", "de"}, {"hits", 15}, {"third", false}}});
  TableauEvent event(4, rounds);
  event.apply({{"act", "tableau_make"}, {"stage", "elimination"}});
  auto screen = event.screen();
  const auto ready = event.stage("elimination").table->ready;
  // slipBouts mirrors the stage's ready list in order. Each slip's key matches, and its target is
  // the stage's hits of 10.
  ASSERT_EQ(screen.at("slipBouts").size(), ready.size());
  ASSERT_EQ(ready.size(), 2u);
  for (std::size_t at = 0; at < ready.size(); ++at) {
    const auto& slip = screen.at("slipBouts")[at];
    EXPECT_EQ(slip.at("key"), ready[at].key);
    EXPECT_EQ(slip.at("target"), 10);
    EXPECT_EQ(slip.at("label"), json::array({{{"label", "Semi-finals"}},
                                             message("bout_value1_49b6c0", {{"value1", ready[at].number}})}));
  }
  // The same bout in the bracket begins its label with the stage prefix that the slip omits.
  EXPECT_EQ(screen.at("groups")[0].at("rounds")[0].at("bouts")[0].at("label")[0], "DE 1, ");

  // Fencing the first ready bout removes its slip, so only the second remains.
  event.apply({{"act", "tableau_hits"}, {"place", event.place(ready[0].key)}, {"top", "10"}, {"bottom", "2"}});
  screen = event.screen();
  ASSERT_EQ(screen.at("slipBouts").size(), 1u);
  EXPECT_EQ(screen.at("slipBouts")[0].at("key"), ready[1].key);
}

TEST(TableauScreen, NotesUnderDecidedBoutsAndTheNoBoutChoice) {
  TableauEvent event(4);
  event.apply({{"act", "tableau_make"}, {"stage", "elimination"}});
  // The first bout is settled without fencing by a choice, and the second by priority at 9 with
  // the bottom fencer winning.
  event.apply({{"act", "tableau_no_bout"}, {"place", event.place("4/1")}, {"choice", "top withdrew"}});
  event.apply({{"act", "tableau_priority"}, {"place", event.place("4/2")}, {"hits", 9}, {"winner", "bottom"}});
  const auto screen = event.screen();
  const auto& bouts = screen.at("groups")[0].at("rounds")[0].at("bouts");
  // The withdrawal note is an array: the first seed's name, a space, the withdrawal word and a
  // full stop. The choice is echoed back, no hits are shown and the bottom fencer is recorded as
  // winner.
  EXPECT_EQ(bouts[0].at("note"), json::array({TableauEvent::nameOf(1), " ", message("withdrew_58eb34"), "."}));
  EXPECT_EQ(bouts[0].at("choice"), "top withdrew");
  EXPECT_EQ(bouts[0].at("hits"), nullptr);
  EXPECT_EQ(bouts[0].at("winner"), "bottom");
  // The priority bout's note is built from the second seed's name, and its choice is empty.
  EXPECT_EQ(bouts[1].at("note"), message("value1_won_on_02b8be", {{"value1", TableauEvent::nameOf(2)}}));
  EXPECT_EQ(bouts[1].at("choice"), "");
  // With both first-round bouts decided, the progress text switches to the all-in sentence with 2.
  EXPECT_EQ(screen.at("groups")[0].at("rounds")[0].at("progress").at("text"), message("pool_all_in", {{"value1", 2}}));
  // The final now has its two fencers and is ready.
  EXPECT_TRUE(screen.at("groups")[0].at("rounds")[1].at("bouts")[0].at("ready"));
}

TEST(TableauScreen, LateArrivalsAreOfferedARemakeUntilABoutIsFenced) {
  TableauEvent event(4);
  // Fencer 5 is entered but not yet present, so making the tableau leaves them out.
  event.add(5, false);
  event.apply({{"act", "tableau_make"}, {"stage", "elimination"}});
  EXPECT_EQ(event.screen().at("late"), json::array());
  // Marking f05 present after the make lists them as late, with an alert, and offers a remake
  // naming them in a comma-joined list.
  event.put(keys::present(event.event, "f05"), true);
  auto screen = event.screen();
  EXPECT_EQ(screen.at("late"),
            json::array({{{"fencer", {{"id", "f05"}, {"name", TableauEvent::nameOf(5)}}},
                          {"alert", message("value1_is_here_3e142b", {{"value1", TableauEvent::nameOf(5)}})}}}));
  EXPECT_EQ(screen.at("remake"),
            message("make_the_tableau_2588d5",
                    {{"value1", {{"list", json::array({TableauEvent::nameOf(5)})}, {"join", ", "}}}}));
  EXPECT_EQ(screen.at("lateFenced"), nullptr);

  // Once any bout is fenced, the remake offer is withdrawn and a sentence saying bouts have been
  // fenced takes its place.
  event.apply({{"act", "tableau_hits"}, {"place", event.place("4/1")}, {"top", "15"}, {"bottom", "4"}});
  screen = event.screen();
  EXPECT_EQ(screen.at("remake"), nullptr);
  EXPECT_EQ(screen.at("lateFenced"), message("bouts_have_been_fe701e"));
}

TEST(TableauScreen, AThrownAwayTableauCanBeBroughtBack) {
  TableauEvent event(4);
  event.apply({{"act", "tableau_make"}, {"stage", "elimination"}});
  EXPECT_FALSE(event.screen().at("bringBack"));
  // Throwing the tableau away returns the stage to makeable and turns on the option to bring it
  // back.
  event.apply({{"act", "tableau_throw"}, {"stage", "elimination"}});
  const auto screen = event.screen();
  EXPECT_TRUE(screen.at("bringBack"));
  EXPECT_EQ(screen.at("state"), "makeable");
}

TEST(TableauScreen, RepechageRoundsAreGroupedUnderSectionHeadings) {
  // A repechage from the table of 16, with 16 fencers, splits the rounds into three headed groups:
  // main, repechage and final, in that order.
  const json rounds = json::array({{{"kind", "de"}, {"hits", 15}, {"third", false}, {"repechage", 16}}});
  TableauEvent event(16, rounds);
  event.apply({{"act", "tableau_make"}, {"stage", "elimination"}});
  const auto screen = event.screen();
  std::vector<json> headings;
  for (const auto& group : screen.at("groups")) headings.push_back(group.at("heading"));
  EXPECT_EQ(headings, (std::vector<json>{message("tableau_section_main"), message("tableau_section_repechage"),
                                         message("tableau_section_final")}));
  const auto& repechage = screen.at("groups")[1].at("rounds");
  // The first repechage round can start, but the next one waits and shows no progress.
  EXPECT_FALSE(repechage[0].at("waiting"));
  EXPECT_TRUE(repechage[1].at("waiting"));
  EXPECT_EQ(repechage[1].at("progress"), nullptr);
}

TEST(TableauScreen, TheStagesPartCarriesItAfterTheTableau) {
  TableauEvent event(4);
  event.apply({{"act", "tableau_make"}, {"stage", "elimination"}});
  // The stage's part pairs its kind with the tableau, here seeded with all 4 fencers, and the same
  // screen that screen() gives.
  const auto part = event.part("stage/elimination");
  EXPECT_EQ(part.at("kind"), "de");
  EXPECT_EQ(part.at("tableau").at("seeds").size(), 4u);
  EXPECT_EQ(part.at("screen"), event.screen());
}

}  // namespace
}  // namespace varnel::event::testing
