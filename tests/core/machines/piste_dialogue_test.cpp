// A piste's dialogue over several messages: partial reports merged, repeated ends, tableau bouts.

#include <gtest/gtest.h>

#include "core/cyrano/parse.h"
#include "core/engine/tableau/tableau_bout_fact.h"
#include "core/machines/piste_dialogue.h"
#include "tests/core/machines/competition.h"

namespace varnel::machines {
namespace {

using testing::Competition;

// Runs texts through one piste's memory as the session does, writing what is recorded.
class Dialogue {
 public:
  explicit Dialogue(Competition& competition) : competition_(competition) {}

  MachineAnswer take(const std::string& text) {
    const auto parsed = cyrano::parseCyrano(text);
    if (!parsed) throw std::invalid_argument(text);
    const auto message = receiveMessage(memory_, *parsed, ++clock_);
    if (!needsAnswer(message)) return {};
    const auto bouts = competition_.bouts(message.piste);
    auto answer = answerPiste(memory_, bouts, message);
    competition_.put(answer.record);
    written_ += answer.record.size();
    return answer;
  }

  const PisteMemory& memory() const { return memory_; }
  std::size_t written() const { return written_; }

 private:
  Competition& competition_;
  PisteMemory memory_;
  std::int64_t clock_ = 0;
  std::size_t written_ = 0;
};

std::string fields(const MachineBout& bout) {
  return bout.compe + "|" + bout.phase + "|" + bout.poultab + "|" + bout.match;
}

// The head of a report as a machine of protocol 1.1 sends it: the bout's keys, and the stopwatch
// and state when they changed.
std::string head(const MachineBout& bout, const std::string& stopwatch, const std::string& state,
                 const std::string& protocol = "EFP1.1") {
  return "|" + protocol + "|INFO|3|" + fields(bout) + "|||" + stopwatch + "||||" + state + "|||%|";
}

TEST(PisteDialogue, APartialEndAfterFullReportsRecordsTheMergedScore) {
  Competition competition;
  competition.place("pool/d1/1", "3");
  Dialogue dialogue(competition);
  const auto bout = competition.bouts("3")[0];
  const auto r = bout.right.id;
  const auto l = bout.left.id;

  EXPECT_EQ(dialogue.take("|EFP1.1|NEXT|3|%|").reply, Reply::Display);
  // Full reports as the bout is fenced, then partial ones: the required fields and what changed.
  dialogue.take("|EFP1.1|INFO|3|" + fields(bout) + "|1|14:02|3:00|I|E|N|F|||||%|" + r +
                "|E. DURAND|FRA|0|U|0|0|0|0|0|0|0|%|" + l + "|A. PEREZ|ESP|0|U|0|0|0|0|0|0|0|%|");
  dialogue.take(head(bout, "1:12", "") + r + "|||||||1|%|" + l + "|||4|%|");
  dialogue.take(head(bout, "0:40", "") + r + "|||5|V|%|" + l + "|||||%|");
  EXPECT_EQ(dialogue.memory().report->left.score, "4");
  EXPECT_EQ(dialogue.memory().report->right.light, "1");

  // The end: the state and the statuses only; scores empty because unchanged.
  const auto end = dialogue.take(head(bout, "", "E") + r + "||||V|%|" + l + "||||D|%|");
  EXPECT_EQ(end.send, std::vector<std::string>{"|EFP1.1|ACK|3||%|"});
  ASSERT_EQ(end.record.size(), 1u);
  const auto map = competition.log().read();
  EXPECT_EQ(competition.bouts("3")[0].hits, (std::array{5, 4}));
  EXPECT_EQ(competition.bouts("3")[0].winner, MachineSide::Right);

  // The machine missed the ACK and repeats its end, in full or in part: acknowledged, not rewritten.
  const auto again = dialogue.take(head(bout, "", "E") + r + "|||5|V|%|" + l + "|||4|D|%|");
  EXPECT_EQ(again.send, std::vector<std::string>{"|EFP1.1|ACK|3||%|"});
  dialogue.take(head(bout, "", "E"));
  EXPECT_EQ(dialogue.written(), 1u);
}

TEST(PisteDialogue, TheMergeStartsAfreshOnANewBoutOrAfterADisp) {
  Competition competition;
  competition.place("pool/d1/1", "3");
  Dialogue dialogue(competition);
  const auto bouts = competition.bouts("3");

  dialogue.take(head(bouts[0], "2:00", "F") + "x|A|FRA|4|%|y|B|ESP|2|%|");
  // Another bout's keys: nothing of the first bout's report is carried over.
  dialogue.take(head(bouts[1], "3:00", "W") + "z|||1|%|");
  EXPECT_EQ(dialogue.memory().report->right.name, "");
  EXPECT_EQ(dialogue.memory().report->left.score, "");
  EXPECT_EQ(dialogue.memory().report->right.score, "1");

  // A "DISP" sent: the next report starts afresh even with the same keys.
  dialogue.take(head(bouts[1], "2:59", "F") + "z|C|POL|3|%|w|D|CHN|0|%|");
  EXPECT_EQ(dialogue.take("|EFP1.1|PREV|3|%|").reply, Reply::Display);
  dialogue.take(head(bouts[1], "", "W") + "z|%|");
  EXPECT_EQ(dialogue.memory().report->right.score, "");
  EXPECT_EQ(dialogue.memory().report->left.name, "");
  EXPECT_EQ(dialogue.memory().protocol, "EFP1.1");
}

TEST(PisteDialogue, AnEndRepeatedAfterAPoolWithdrawalIsAcknowledgedOnce) {
  Competition competition;
  competition.place("pool/d1/1", "3");
  Dialogue dialogue(competition);
  const auto bout = competition.bouts("3")[0];
  const auto text = head(bout, "", "E", "EFP1") + bout.right.id + "|||1|A|%|" + bout.left.id +
                    "|||3|U|%|";
  for (int time = 0; time < 2; ++time) EXPECT_EQ(dialogue.take(text).send, std::vector<std::string>{"|EFP1|ACK|3||%|"});
  EXPECT_EQ(dialogue.written(), 1u);
}

TEST(PisteDialogue, TableauBoutsAreShownAndStoredAsTheirDeFacts) {
  Competition competition;
  competition.drawTableau();
  competition.place("de/t1/8/2", "3", "ref@example.org");

  const auto bouts = competition.bouts("3");
  ASSERT_EQ(bouts.size(), 1u);
  const auto& bout = bouts[0];
  EXPECT_EQ(bout.key(), "5f0c2a9e/2/A8/2");
  EXPECT_EQ(bout.referee, "ref@example.org");

  Dialogue dialogue(competition);
  const auto shown = dialogue.take("|EFP1|NEXT|3|%|");
  ASSERT_EQ(shown.send.size(), 1u);
  EXPECT_TRUE(shown.send[0].starts_with("|EFP1|DISP|3|5f0c2a9e|2|A8|2||||I|E|N|%|" + bout.right.id.substr(0, 8) + "|"))
      << shown.send[0];

  // The bottom fencer wins on the machine's right.
  const auto end = dialogue.take("|EFP1|INFO|3|5f0c2a9e|2|A8|2||||I|E|N|E|||||%|" + bout.left.id + "|||15|V|%|" +
                                 bout.right.id + "|||11|D|%|");
  EXPECT_EQ(end.reply, Reply::Ack);
  EXPECT_EQ(end.record, (std::vector{engine::writeTableauBout(competition.event, "t1", "8/2",
                                                              {bout.right.id, bout.left.id}, std::array{11, 15},
                                                              engine::BoutSide::Bottom, std::nullopt)}));
  EXPECT_EQ(competition.bouts("3")[0].winner, MachineSide::Left);
}

TEST(PisteDialogue, ATableauWithdrawalIsStoredWithoutHits) {
  Competition competition;
  competition.drawTableau();
  competition.place("de/t1/8/1", "3");
  const auto bout = competition.bouts("3").at(0);

  Dialogue dialogue(competition);
  const auto text = "|EFP1|INFO|3|5f0c2a9e|2|A8|1||||I|E|N|E|||||%|" + bout.right.id + "|||3|U|%|" + bout.left.id +
                    "|||6|E|%|";
  const auto end = dialogue.take(text);
  EXPECT_EQ(end.record, (std::vector{engine::writeTableauBout(competition.event, "t1", "8/1",
                                                              {bout.right.id, bout.left.id}, std::nullopt,
                                                              engine::BoutSide::Top, engine::OutStatus::Excluded)}));
  // Stored: acknowledged again by a fresh session too, without a second version.
  PisteMemory fresh;
  const auto message = receiveMessage(fresh, *cyrano::parseCyrano(text), 0);
  const auto again = answerPiste(fresh, competition.bouts("3"), message);
  EXPECT_EQ(again.reply, Reply::Ack);
  EXPECT_TRUE(again.record.empty());
}

}  // namespace
}  // namespace varnel::machines
