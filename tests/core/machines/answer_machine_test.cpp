// What a machine is answered and what is written, on a competition built from real facts.

#include <map>

#include <gtest/gtest.h>

#include "core/engine/pools/pool_results.h"
#include "core/machines/answer_machine.h"
#include "core/machines/display_message.h"
#include "tests/core/machines/competition.h"

namespace varnel::machines {
namespace {

using testing::command;
using testing::Competition;
using testing::report;

std::string ack(std::string_view protocol = "EFP1") { return "|" + std::string(protocol) + "|ACK|3||%|"; }
std::string nak() { return "|EFP1|NAK|3||%|"; }

class AnswerMachine : public ::testing::Test {
 protected:
  AnswerMachine() {
    competition.place("pool/d1/1", "3", "Martin");
    competition.place("pool/d1/2", " piste 4 ");
  }

  // The machine's report that the bout ended with the right fencer winning 5 to 3.
  cyrano::CyranoMessage rightWins(const MachineBout& bout) const {
    return report(bout, "E", {bout.right.id, "5", "V"}, {bout.left.id, "3", "D"});
  }

  Competition competition;
};

TEST_F(AnswerMachine, BoutsOnAPisteFollowThePlaceMatchedWithoutCaseOrSpaces) {
  const auto onThree = competition.bouts("3");
  ASSERT_EQ(onThree.size(), 6u);
  const auto round = competition.round();
  for (std::size_t n = 0; n < onThree.size(); ++n) {
    EXPECT_EQ(onThree[n].key(), "5f0c2a9e/1/1/" + std::to_string(n + 1));
    EXPECT_EQ(onThree[n].right.id, round.pools[0].bouts[n].right.id);
    EXPECT_EQ(onThree[n].referee, "Martin");
    EXPECT_EQ(onThree[n].weapon, "E");
  }
  const auto onFour = competition.bouts("PISTE 4");
  ASSERT_EQ(onFour.size(), 6u);
  EXPECT_EQ(onFour[0].groupKey(), "5f0c2a9e/1/2");
  EXPECT_TRUE(competition.bouts("5").empty());
  EXPECT_TRUE(competition.bouts(" ").empty());
}

TEST_F(AnswerMachine, NextShowsTheFirstUnscoredBoutThenTheOneAfterTheShown) {
  auto bouts = competition.bouts("3");
  competition.put(resultFacts(bouts[0], {{5, 1}, MachineSide::Right, std::nullopt}));
  bouts = competition.bouts("3");

  auto answer = answerMachine(bouts, command("NEXT"), std::nullopt);
  EXPECT_EQ(answer.send, std::vector{displayMessage("3", "EFP1", &bouts[1])});
  EXPECT_EQ(answer.shown, bouts[1].key());
  EXPECT_TRUE(answer.record.empty());
  EXPECT_TRUE(answer.send[0].starts_with("|EFP1|DISP|3|5f0c2a9e|1|1|2||||I|E|N|||Martin|%|" + bouts[1].right.id.substr(0, 8)));

  answer = answerMachine(bouts, command("NEXT", "3", "EFP1.1"), bouts[4].key());
  EXPECT_EQ(answer.send, std::vector{displayMessage("3", "EFP1.1", &bouts[5])});
  // After the last bout the machine is cleared.
  answer = answerMachine(bouts, command("NEXT"), bouts[5].key());
  EXPECT_EQ(answer.send, std::vector<std::string>{"|EFP1|DISP|3||%|"});
  EXPECT_EQ(answer.shown, std::nullopt);

  // A machine naming another pool of the piste's is given that pool's first unscored bout first.
  competition.place("pool/d1/2", "3");
  bouts = competition.bouts("3");
  ASSERT_EQ(bouts.size(), 12u);
  auto inPoolTwo = command("NEXT");
  inPoolTwo.compe = "5f0c2a9e";
  inPoolTwo.phase = "1";
  inPoolTwo.poultab = "2";
  EXPECT_EQ(answerMachine(bouts, inPoolTwo, std::nullopt).shown, bouts[6].key());
}

TEST_F(AnswerMachine, PrevShowsTheLastScoredBoutThenTheOneBefore) {
  auto bouts = competition.bouts("3");
  EXPECT_EQ(answerMachine(bouts, command("PREV"), std::nullopt).send, std::vector<std::string>{"|EFP1|DISP|3||%|"});
  competition.put(resultFacts(bouts[0], {{5, 1}, MachineSide::Right, std::nullopt}));
  competition.put(resultFacts(bouts[2], {{5, 1}, MachineSide::Right, std::nullopt}));
  bouts = competition.bouts("3");
  EXPECT_EQ(answerMachine(bouts, command("PREV"), std::nullopt).shown, bouts[2].key());
  EXPECT_EQ(answerMachine(bouts, command("PREV"), bouts[2].key()).shown, bouts[1].key());
  EXPECT_EQ(answerMachine(bouts, command("PREV"), bouts[0].key()).shown, std::nullopt);
  // A shown bout no longer on the piste counts as nothing shown.
  EXPECT_EQ(answerMachine(bouts, command("PREV"), "5f0c2a9e/1/9/9").shown, bouts[2].key());
}

TEST_F(AnswerMachine, AnEndedBoutIsStoredAsTheEventPageStoresItWhicheverWayRoundTheMachineIs) {
  const auto bouts = competition.bouts("3");
  const auto& bout = bouts[0];
  const auto expected = engine::writePoolBout(competition.event, "d1", bout.right.id, bout.left.id, {5, 3},
                                              engine::Side::Right);

  auto answer = answerMachine(bouts, rightWins(bout), bout.key());
  EXPECT_EQ(answer.send, std::vector{ack()});
  EXPECT_EQ(answer.record, std::vector{expected});
  EXPECT_EQ(answer.shown, std::nullopt);

  // The fencers on the other sides of the machine: the same fact.
  const auto swapped = report(bout, "E", {bout.left.id, "3", "D"}, {bout.right.id, "5", "V"}, "N", "EFP1.1");
  answer = answerMachine(bouts, swapped, std::nullopt);
  EXPECT_EQ(answer.send, std::vector{ack("EFP1.1")});
  EXPECT_EQ(answer.record, std::vector{expected});

  // Once stored, the same report is acknowledged again without a second version.
  competition.put(expected);
  answer = answerMachine(competition.bouts("3"), rightWins(bout), std::nullopt);
  EXPECT_EQ(answer.send, std::vector{ack()});
  EXPECT_TRUE(answer.record.empty());
  // A corrected score is written.
  auto corrected = rightWins(bout);
  corrected.left.score = "4";
  EXPECT_EQ(answerMachine(competition.bouts("3"), corrected, std::nullopt).record.size(), 1u);
}

TEST_F(AnswerMachine, WinnerFromStatusScoresAndPriority) {
  const auto bouts = competition.bouts("3");
  const auto& bout = bouts[0];
  const auto& r = bout.right.id;
  const auto& l = bout.left.id;
  struct Case {
    const char* name;
    testing::Side right;
    testing::Side left;
    std::string priority;
    std::optional<MachineResult> result;  // none: "NAK"
  };
  const Case cases[] = {
      {"level, priority left", {r, "4", "U"}, {l, "4", "U"}, "L", MachineResult{{4, 4}, MachineSide::Left, {}}},
      {"level, priority right", {r, "4", ""}, {l, "4", ""}, "R", MachineResult{{4, 4}, MachineSide::Right, {}}},
      {"level, priority on the machine's right, sides swapped", {l, "4", ""}, {r, "4", ""}, "R",
       MachineResult{{4, 4}, MachineSide::Left, {}}},
      {"level, no priority", {r, "4", "U"}, {l, "4", "U"}, "N", std::nullopt},
      {"level, V decides", {r, "4", "U"}, {l, "4", "V"}, "N", MachineResult{{4, 4}, MachineSide::Left, {}}},
      {"more hits, no V", {r, "2", ""}, {l, "5", ""}, "N", MachineResult{{2, 5}, MachineSide::Left, {}}},
      {"empty and odd scores count 0", {r, "", ""}, {l, "x1", "V"}, "N", MachineResult{{0, 0}, MachineSide::Left, {}}},
      {"both V, more hits", {r, "5", "V"}, {l, "3", "V"}, "N", MachineResult{{5, 3}, MachineSide::Right, {}}},
      {"V with fewer hits", {r, "2", "V"}, {l, "5", "D"}, "N", std::nullopt},
      {"right withdrew", {r, "2", "A"}, {l, "4", "U"}, "N",
       MachineResult{{2, 4}, MachineSide::Left, engine::OutStatus::Withdrew}},
      {"left excluded, ahead", {r, "1", ""}, {l, "4", "E"}, "N",
       MachineResult{{1, 4}, MachineSide::Right, engine::OutStatus::Excluded}},
      {"both out", {r, "1", "A"}, {l, "4", "E"}, "N", std::nullopt},
      {"another fencer", {r, "5", "V"}, {"0badf00d", "3", "D"}, "N", std::nullopt},
      {"a longer id is another fencer", {r + "ff", "5", "V"}, {l, "3", "D"}, "N", std::nullopt},
  };
  for (const auto& test : cases) {
    const auto message = report(bout, "E", test.right, test.left, test.priority);
    EXPECT_EQ(resultFromInfo(message, bout), test.result) << test.name;
    const auto answer = answerMachine(bouts, message, bout.key());
    EXPECT_EQ(answer.send, std::vector{test.result ? ack() : nak()}) << test.name;
    EXPECT_EQ(answer.record.empty(), !test.result) << test.name;
    // A refusal keeps the machine on its bout.
    if (!test.result) {
      EXPECT_EQ(answer.shown, bout.key()) << test.name;
    }
  }
}

TEST_F(AnswerMachine, AWithdrawalInAPoolWritesOnlyTheOutFact) {
  const auto bouts = competition.bouts("3");
  const auto& bout = bouts[0];
  const auto answer =
      answerMachine(bouts, report(bout, "E", {bout.right.id, "2", "A"}, {bout.left.id, "4", "U"}), bout.key());
  EXPECT_EQ(answer.send, std::vector{ack()});
  ASSERT_EQ(answer.record.size(), 1u);
  EXPECT_EQ(answer.record[0].key, facts::factKeys::out(competition.event, "d1", bout.right.id));
  EXPECT_EQ(answer.record[0].value, "withdrew");

  // The engine then annuls the fencer's bouts: they leave the piste's list.
  competition.put(answer.record);
  const auto after = competition.bouts("3");
  EXPECT_EQ(after.size(), 3u);
  for (const auto& left : after) EXPECT_TRUE(left.right.id != bout.right.id && left.left.id != bout.right.id);
}

TEST_F(AnswerMachine, ReportsForBoutsNotOnThePisteAreRefused) {
  const auto bouts = competition.bouts("3");
  auto otherPool = rightWins(competition.bouts("piste 4")[0]);
  auto staleCompe = rightWins(bouts[0]);
  staleCompe.compe = "00000000";
  auto laterStage = rightWins(bouts[0]);
  laterStage.phase = "2";
  for (const auto& message : {otherPool, staleCompe, laterStage}) {
    const auto answer = answerMachine(bouts, message, std::nullopt);
    EXPECT_EQ(answer.send, std::vector{nak()});
    EXPECT_TRUE(answer.record.empty());
  }
}

TEST_F(AnswerMachine, WaitingAfterAScoredBoutMovesToTheNextUnscored) {
  competition.place("pool/d1/2", "3");
  auto bouts = competition.bouts("3");
  const auto waitingOn = [&](const MachineBout& bout) { return report(bout, "W", {bout.right.id, "", ""}, {bout.left.id, "", ""}); };

  // Its bout not fenced yet: nothing to do.
  EXPECT_TRUE(answerMachine(bouts, waitingOn(bouts[0]), std::nullopt).send.empty());
  competition.put(resultFacts(bouts[0], {{5, 1}, MachineSide::Right, std::nullopt}));
  bouts = competition.bouts("3");
  EXPECT_EQ(answerMachine(bouts, waitingOn(bouts[0]), std::nullopt).shown, bouts[1].key());
  // Already shown to it: not sent again.
  EXPECT_TRUE(answerMachine(bouts, waitingOn(bouts[0]), bouts[0].key()).send.empty());

  // Its pool done: the first unscored bout on the piste.
  for (std::size_t n = 1; n < 6; ++n) competition.put(resultFacts(bouts[n], {{5, 1}, MachineSide::Right, std::nullopt}));
  bouts = competition.bouts("3");
  EXPECT_EQ(answerMachine(bouts, waitingOn(bouts[5]), std::nullopt).shown, bouts[6].key());

  // Everything fenced: nothing is sent.
  for (std::size_t n = 6; n < 12; ++n) competition.put(resultFacts(bouts[n], {{5, 1}, MachineSide::Right, std::nullopt}));
  bouts = competition.bouts("3");
  const auto answer = answerMachine(bouts, waitingOn(bouts[11]), std::nullopt);
  EXPECT_TRUE(answer.send.empty());
  EXPECT_TRUE(answer.record.empty());
}

TEST_F(AnswerMachine, OtherMessagesChangeNothing) {
  const auto bouts = competition.bouts("3");
  for (const auto& message : {command("HELLO"), report(bouts[0], "F", {}, {}), command("DISP")}) {
    const auto answer = answerMachine(bouts, message, bouts[2].key());
    EXPECT_TRUE(answer.send.empty());
    EXPECT_EQ(answer.shown, bouts[2].key());
  }
}

TEST(TwoPistePools, EachPisteGetsOnlyItsOwnBouts) {
  Competition competition(true);
  competition.place("pool/d1/1", "1");
  competition.place("pool/d1/1/2", "2");
  const auto round = competition.round();
  const auto& pool = round.pools[0];
  ASSERT_TRUE(pool.second.has_value());
  for (int piste : {1, 2}) {
    std::vector<std::string> expected;
    for (std::size_t n = 0; n < pool.bouts.size(); ++n)
      if (pool.bouts[n].piste == piste) expected.push_back("5f0c2a9e/1/1/" + std::to_string(n + 1));
    std::vector<std::string> keys;
    for (const auto& bout : competition.bouts(std::to_string(piste))) keys.push_back(bout.key());
    EXPECT_EQ(keys, expected) << piste;
    EXPECT_FALSE(keys.empty());
  }
}

}  // namespace
}  // namespace varnel::machines
