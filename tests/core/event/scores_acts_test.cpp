/*
 * Tests the pool score acts against a SmallEvent with drawn pools: bout_boxes (the sheet),
 * bout_hits (the bout list), bout_priority (the answer to a level score) and pool_out (withdrawal
 * or exclusion). Each act goes through run to testing::runAct, and describe() turns the result
 * into text for comparison. That text is a stored pair "key=value;", a "problem:" JSON, a "level:"
 * question, a refusal, or an empty string when nothing is written or asked. Expected stored pairs
 * are built by stored() through engine::writePoolBout, so the tests follow that function's
 * ordering of the pair. drawPools must run before boutOf, which reads the first stage's drawn
 * pools.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/event/event_acts.h"
#include "tests/core/event/act_results.h"
#include "tests/core/views/small_event.h"

namespace varnel::event {
namespace {

using nlohmann::json;
using views::testing::SmallEvent;
namespace keys = facts::factKeys;
using testing::describe;

// by defaults to empty, and no test here passes one.
ActResult run(const SmallEvent& small, const json& act, const std::string& by = "") {
  return testing::runAct(small.log(), small.event, act, by);
}

// The drawn pool's bout of two fencers: its key, and which of the two the bout order puts on the
// right.
struct Bout {
  // right and left are ids in the bout's own order, which need not match the order given to
  // boutOf.
  std::string key, right, left;
};

// Looks only in the first pool of the first stage and accepts the pair in either order. When the
// pair is absent it throws, so the test fails instead of going on with an empty bout.
Bout boutOf(const SmallEvent& small, const std::string& a, const std::string& b) {
  const auto stages = small.stages();
  for (const auto& bout : stages.at(0).drawn->pools.at(0).bouts)
    if ((bout.right.id == a && bout.left.id == b) || (bout.right.id == b && bout.left.id == a))
      return {bout.key, bout.right.id, bout.left.id};
  throw std::logic_error("no such bout");
}

// The stored value a right/left result becomes, as describe() shows it.
std::string stored(const SmallEvent& small, const Bout& bout, std::array<int, 2> hits, engine::Side winner) {
  const auto pair = engine::writePoolBout(small.event, "d1", bout.right, bout.left, hits, winner);
  // Keeps only the key's last path segment after "bout/d1/", the short form describe() prints. For
  // example, a key ending in "/f001:f002" gives "bout/d1/f001:f002=<value>;".
  return "bout/d1/" + pair.key.substr(pair.key.rfind('/') + 1) + "=" + pair.value.dump() + ";";
}

// The shared start of every refusal; each expectation appends the act's own reason.
const std::string refused = "refused: This change can't be made: ";

TEST(ScoresActs, TypedScoresBecomeABoutALevelQuestionOrAMessage) {
  SmallEvent small;
  small.drawPools();
  const auto bout = boutOf(small, "f001", "f002");
  // The stored pair is ordered by id: the right fencer's hits may come second.
  const auto right53 = stored(small, bout, {5, 3}, engine::Side::Right);
  const auto rightOnPriority = stored(small, bout, {4, 4}, engine::Side::Right);
  const auto leftOnPriority = stored(small, bout, {4, 4}, engine::Side::Left);
  const auto right21 = stored(small, bout, {2, 1}, engine::Side::Right);
  const auto left25 = stored(small, bout, {2, 5}, engine::Side::Left);
  // boxes sends each box as a string that may carry V or D with the hits; fields sends plain hits
  // as strings or numbers; priority names the winner of a level score.
  auto boxes = [&](const char* right, const char* left) {
    return json{{"act", "bout_boxes"}, {"bout", bout.key}, {"right", right}, {"left", left}};
  };
  auto fields = [&](json right, json left) {
    return json{{"act", "bout_hits"}, {"bout", bout.key}, {"right", right}, {"left", left}};
  };
  auto priority = [&](int hits, const char* winner) {
    return json{{"act", "bout_priority"}, {"bout", bout.key}, {"hits", hits}, {"winner", winner}};
  };
  struct Case {
    const char* what;
    json act;
    std::string expected;
  };
  // An empty expected string means the act neither wrote nor asked anything. A marked V or D
  // settles who won, so V4 against D4 needs no question, and "2" against "d1" gives the bout to
  // right even at 2 to 1.
  const std::vector<Case> cases{
      // The sheet.
      {"V and a number", boxes(" v", "3"), right53},
      {"V4 and D4 is won on priority without asking", boxes("V4", "d4"), rightOnPriority},
      {"a D with hits gives the other side the bout", boxes("2", "d1"), right21},
      {"D alone cannot be read", boxes("D", "3"), R"(problem: {"key":"pool_box_unread","values":{"value1":"D"}})"},
      {"three digits cannot be read", boxes("V", "v123"),
       R"(problem: {"key":"pool_box_unread","values":{"value1":"v123"}})"},
      {"level below the target asks", boxes("4", "4"), "level: 4"},
      {"level at the target", boxes("5", "5"),
       R"(problem: {"key":"score_level_at_target","values":{"target":5,"winner":5,"loser":5}})"},
      {"above the target", boxes("6", "2"), R"(problem: {"key":"score_to_target","values":{"target":5}})"},
      {"a winner with fewer hits", boxes("V2", "3"), R"(problem: {"key":"score_winner_fewer"})"},
      {"two victories", boxes("V", "V"), R"(problem: {"key":"score_both_won"})"},
      {"two defeats", boxes("D1", "D2"), R"(problem: {"key":"score_both_lost"})"},
      {"one box waits for the other", boxes("", "V"), ""},
      {"both empty on an unscored bout", boxes(" ", ""), ""},
      // The bout list.
      {"the higher side wins", fields("2", 5), left25},
      {"a level score asks", fields("4", "4"), "level: 4"},
      {"level at the target", fields("5", "5"),
       R"(problem: {"key":"score_level_at_target","values":{"target":5,"winner":5,"loser":5}})"},
      {"a half hit", fields("2.5", "3"), R"(problem: {"key":"score_whole_number"})"},
      {"a negative hit", fields("-1", "3"), R"(problem: {"key":"score_whole_number"})"},
      {"above the target", fields("6", "2"), R"(problem: {"key":"score_to_target","values":{"target":5}})"},
      {"one field waits", fields("3", ""), ""},
      // The priority answer.
      {"level hits with the winner named", priority(4, "left"), leftOnPriority},
      {"never level at the target", priority(5, "right"),
       R"(problem: {"key":"score_level_at_target","values":{"target":5,"winner":5,"loser":5}})"},
      {"a bout that is not in the pools",
       json{{"act", "bout_hits"}, {"bout", "event/x/bout/d1/f001:f002"}, {"right", "5"}, {"left", "1"}},
       refused + "there is no such bout in the drawn pools."},
  };
  // Every case uses the same event, and the "both empty on an unscored bout" case expects the bout
  // to still have no result.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(describe(run(small, c.act)), c.expected);
  }
}

// With a 5–3 result put first, emptying one side writes nothing and keeps the result. Emptying
// both sides writes null under the bout's key, which removes it. Both acts are checked against
// that same stored result.
TEST(ScoresActs, EmptyingOneSideKeepsTheResultAndBothRemoveIt) {
  SmallEvent small;
  small.drawPools();
  const auto bout = boutOf(small, "f001", "f002");
  small.put(engine::writePoolBout(small.event, "d1", bout.right, bout.left, {5, 3}, engine::Side::Right));
  for (const auto* act : {"bout_boxes", "bout_hits"}) {
    SCOPED_TRACE(act);
    EXPECT_EQ(describe(run(small, {{"act", act}, {"bout", bout.key}, {"right", ""}, {"left", "3"}})), "");
    EXPECT_EQ(describe(run(small, {{"act", act}, {"bout", bout.key}, {"right", ""}, {"left", ""}})),
              "bout/d1/f001:f002=null;");
  }
}

TEST(ScoresActs, AWithdrawalAnnulsTheFencersBoutsUntilSetBack) {
  SmallEvent small;
  small.drawPools();
  const auto bout = boutOf(small, "f001", "f002");
  auto out = [&](const char* stage, const char* fencer, const char* status) {
    return describe(run(small, {{"act", "pool_out"}, {"stage", stage}, {"fencer", fencer}, {"status", status}}));
  };
  // Refused before anything is written: f007 is not in the drawn pools, and "pools-2" is no stage.
  // An empty status for a fencer who is still fencing writes nothing.
  EXPECT_EQ(out("pools", "f007", "withdrew"), refused + "that fencer is not in this round's pools.");
  EXPECT_EQ(out("pools-2", "f001", "withdrew"), refused + "there is no such round.");
  EXPECT_EQ(out("pools", "f001", ""), "");  // fencing already
  EXPECT_EQ(out("pools", "f001", "withdrew"), "out/d1/f001=\"withdrew\";");

  // The withdrawal is put in the log so the derived pool can mark that fencer's bouts as annulled;
  // a scored act on such a bout is then refused.
  small.put(keys::out(small.event, "d1", "f001"), "withdrew");
  const auto stages = small.stages();
  int annulled = 0;
  for (const auto& each : stages.at(0).drawn->pools.at(0).bouts) annulled += each.annulled ? 1 : 0;
  EXPECT_EQ(annulled, 5);
  EXPECT_EQ(describe(run(small, {{"act", "bout_boxes"}, {"bout", bout.key}, {"right", "V"}, {"left", "1"}})),
            refused + "a fencer of this bout has withdrawn or been excluded.");
  // Changing the status rewrites the out key. An empty status writes null, which sets the fencer
  // back.
  EXPECT_EQ(out("pools", "f001", "excluded"), "out/d1/f001=\"excluded\";");
  EXPECT_EQ(out("pools", "f001", ""), "out/d1/f001=null;");
}

}  // namespace
}  // namespace varnel::event
