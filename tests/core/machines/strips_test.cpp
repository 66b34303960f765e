// Live piste strips: from reports, from the schedule, and the two together at a given time.

#include <gtest/gtest.h>

#include "core/cyrano/parse.h"
#include "core/engine/pools/pool_results.h"
#include "core/i18n/translators.h"
#include "core/machines/answer_machine.h"
#include "core/machines/state_label.h"
#include "core/machines/strips.h"
#include "tests/core/machines/competition.h"

namespace varnel::machines {
namespace {

using testing::Competition;

TEST(MachineStrip, ReadsAReportAsAMachineSentIt) {
  const auto message = cyrano::parseCyrano(
      "|EFP1.1|INFO| red |5f0c2a9e|1|2|7|1|14:02|2:59|I|E|L|F|r1|Martin|FRA|%|"
      "a1b2c3d4|E. DURAND|FRA|4|U|1|0|1|n|0|0|Y|%|9f8e7d6c|A. PEREZ|ESP|3|U|0|N|0|1|0|0|0|%|");
  ASSERT_TRUE(message);
  const auto strip = machineStrip(*message, 1234);
  EXPECT_EQ(strip.piste, "red");
  EXPECT_EQ(strip.context, "Pool 2 \u00B7 #7");
  // A flag is true only where its field is "1", so "n" and "N" read as false. The last value keeps
  // "Y" while "0" gives an empty string.
  EXPECT_EQ(strip.right, (StripSide{"E. DURAND", "FRA", "4", "U", true, false, true, false, "Y"}));
  EXPECT_EQ(strip.left, (StripSide{"A. PEREZ", "ESP", "3", "U", false, false, false, true, ""}));
  EXPECT_EQ(strip.source, "machine");
  EXPECT_EQ(strip.updatedAt, 1234);
  EXPECT_EQ(stripJson(strip).at("right").at("light"), true);
  EXPECT_EQ(stripJson(strip).at("updatedAt"), 1234);

  struct Case {
    std::string poultab, match, context;
  };
  // "A16" gives a table name "T16", a pool without a match number gives just "Pool 2", an empty
  // poultab gives an empty context even with a match, and "R1" keeps its own spelling.
  for (const auto& test : {Case{"A16", "3", "T16"}, Case{"3", "1", "3rd"}, Case{"2", "", "Pool 2"},
                           Case{"", "4", ""}, Case{"R1", "2", "Pool R1 \u00B7 #2"}}) {
    cyrano::CyranoMessage report{.protocol = "EFP1", .command = "INFO", .piste = "1"};
    report.poultab = test.poultab;
    report.match = test.match;
    EXPECT_EQ(machineStrip(report, 0).context, test.context) << test.poultab;
  }
  // A context passed as the third argument replaces the derived one.
  EXPECT_EQ(machineStrip(*message, 0, "Given").context, "Given");
}

TEST(ScheduledStrips, ShowEachPistesCurrentBout) {
  Competition competition;
  competition.place("pool/d1/1", "10");
  competition.place("pool/d1/2", "2");
  auto bouts = competition.bouts("10");
  // Scoring the first bout makes bout 2 of the pool's six the current one.
  competition.put(resultFacts(bouts[0], {{3, 5}, MachineSide::Left, std::nullopt}));
  const auto events = std::vector<MachineEvent>{{competition.event, "epee", "Women's épée"}};

  // The given time, 99, is stamped on each strip as `updatedAt`.
  auto strips = scheduledStrips(competition.log().read(), events, 99);
  ASSERT_EQ(strips.size(), 2u);
  // Pistes are sorted with numbers compared by value, so "2" comes before "10".
  EXPECT_EQ(strips[0].piste, "2");  // numbers by value
  EXPECT_EQ(strips[1].piste, "10");
  EXPECT_EQ(strips[1].context, "Women's épée \u00B7 Pool 1 \u00B7 2/6");
  EXPECT_EQ(strips[1].state, "W");
  EXPECT_EQ(strips[1].weapon, "E");
  EXPECT_EQ(strips[1].source, "log");
  EXPECT_EQ(strips[1].updatedAt, 99);
  EXPECT_EQ(strips[1].right.name, bouts[1].right.name);
  EXPECT_EQ(strips[1].right.status, "U");

  // A finished pool shows its last bout, ended, with its score.
  bouts = competition.bouts("10");
  // Scoring the remaining five bouts finishes the pool.
  for (std::size_t n = 1; n < bouts.size(); ++n) competition.put(resultFacts(bouts[n], {{3, 5}, MachineSide::Left, std::nullopt}));
  strips = scheduledStrips(competition.log().read(), events, 99);
  EXPECT_EQ(strips[1].context, "Women's épée \u00B7 Pool 1 \u00B7 6/6");
  EXPECT_EQ(strips[1].state, "E");
  EXPECT_EQ(strips[1].right.score, "3");
  EXPECT_EQ(strips[1].right.status, "D");
  EXPECT_EQ(strips[1].left.score, "5");
  EXPECT_EQ(strips[1].left.status, "V");
}

TEST(ScheduledStrips, AFinishedPoolGivesWayToALaterTableauBoutOnItsPiste) {
  Competition competition;
  competition.place("pool/d1/1", "Red");
  competition.drawTableau();
  // "Red" and " red " name the same piste, so only one strip comes out.
  competition.place("de/t1/8/3", " red ");

  // `drawTableau` scored every pool bout, so the pool is finished and the waiting tableau bout
  // takes its piste.
  const auto strips = scheduledStrips(competition.log().read(), competition.events(), 0);
  ASSERT_EQ(strips.size(), 1u);
  EXPECT_EQ(strips[0].state, "W");
  EXPECT_EQ(strips[0].piste, "red");
  EXPECT_EQ(strips[0].context.find("Pool"), std::string::npos) << strips[0].context;
}

TEST(LiveStrips, AMachineOverridesItsPistesScheduleWhileFresh) {
  StripRecord scheduled{.piste = "Red", .state = "W", .context = "Pool 1 \u00B7 2/6", .source = "log"};
  StripRecord other{.piste = "2", .state = "W", .context = "Pool 2 \u00B7 1/6", .source = "log"};
  StripRecord red{.piste = "red", .state = "F", .context = "Pool 1 \u00B7 #2", .source = "machine", .updatedAt = 1'000};
  StripRecord unknown{.piste = "10", .state = "H", .context = "T8", .source = "machine", .updatedAt = 1'000};
  // A piste name of blanks only is dropped from the result.
  StripRecord blank{.piste = " ", .state = "F", .source = "machine", .updatedAt = 1'000};
  // "red" is matched to the scheduled "Red" without regard to case, while "10" has no scheduled
  // record.
  const std::vector machines{red, unknown, blank};
  const std::vector schedule{scheduled, other};

  // Heard at 1,000 ms and now 121,000: a gap of 120,000 ms is still fresh, so the limit is
  // inclusive.
  auto strips = liveStrips(machines, schedule, 121'000);  // heard exactly two minutes ago
  ASSERT_EQ(strips.size(), 3u);
  EXPECT_EQ(strips[0].piste, "2");
  EXPECT_EQ(strips[1].piste, "10");
  EXPECT_EQ(strips[1].context, "T8");  // unknown to the schedule: its own context
  EXPECT_EQ(strips[2].source, "machine");
  EXPECT_EQ(strips[2].state, "F");
  EXPECT_EQ(strips[2].context, "Pool 1 \u00B7 2/6");  // the schedule's context kept

  // 120,001 ms is past the limit, so every machine strip drops out and the schedule's records come
  // back unchanged.
  strips = liveStrips(machines, schedule, 121'001);  // one millisecond too old
  ASSERT_EQ(strips.size(), 2u);
  EXPECT_EQ(strips[1], scheduled);
}

TEST(StateLabel, NamesTheFiveStatesInThePagesLanguage) {
  const auto& english = i18n::translatorFor("en");
  EXPECT_EQ(stateLabel(english, "F"), "Fencing");
  EXPECT_EQ(stateLabel(english, "P"), "Break");
  EXPECT_EQ(stateLabel(english, "W"), "Waiting");
  // An unknown state code and an empty one both give an empty label.
  EXPECT_EQ(stateLabel(english, "X"), "");
  EXPECT_EQ(stateLabel(english, ""), "");
  EXPECT_NE(stateLabel(i18n::translatorFor("fr"), "H"), "");
}

}  // namespace
}  // namespace varnel::machines
