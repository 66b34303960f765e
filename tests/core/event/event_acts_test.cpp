/*
 * Tests the event acts: each act is given as JSON, run against a fresh or prepared `SmallEvent`
 * through `testing::runAct`, and the resulting batch or refusal is turned into text by `describe`
 * and compared. The main table test picks one of three setups per case and builds a new fixture
 * each time, so no case sees another's facts. Refusals are matched by prefix and batches exactly.
 * Later tests cover hiding names, how repechage, placement and stop size interact on a direct
 * elimination, moving a block of rounds, settling a clash and undo, and the undo label picked from
 * a batch's keys.
 */
#include "core/event/event_acts.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/event/undo_label.h"
#include "tests/core/event/act_results.h"
#include "tests/core/views/small_event.h"

namespace varnel::event {
namespace {

using nlohmann::json;
using views::testing::SmallEvent;
namespace keys = facts::factKeys;
using testing::describe;

// Runs one act against the fixture's log and event and returns the batch or refusal. The batch is
// never stored, so repeated calls on one fixture all see the same facts.
ActResult run(const SmallEvent& small, const json& act, const std::string& by = "") {
  return testing::runAct(small.log(), small.event, act, by);
}

// Entered leaves the fixture as built. Drawn draws pools on the fixture's own format.
// TwoPoolsDrawn first writes a pools, cut, pools, de format and then draws, so only its first
// round is drawn.
enum class Setup { Entered, Drawn, TwoPoolsDrawn };

// One row of the table test: a label for the trace, the setup to prepare, the act JSON and the
// expected text.
struct Case {
  const char* what;
  Setup setup;
  json act;
  std::string expected;  // the batch as "key=value;" or "refused: ..." (a prefix is enough)
};

// The rounds fact is put before `drawPools` so that the draw is made on the four-round format and
// not on the fixture's own.
void prepare(SmallEvent& small, Setup setup) {
  if (setup == Setup::Drawn) small.drawPools();
  if (setup == Setup::TwoPoolsDrawn) {
    small.put(keys::rounds(small.event), json::array({{{"kind", "pools"}, {"hits", 5}},
                                                      {{"kind", "cut"}, {"keep", nullptr}},
                                                      {{"kind", "pools"}, {"hits", 5}},
                                                      {{"kind", "de"}, {"hits", 15}, {"third", false}}}));
    small.drawPools();
  }
}

// Cases append their reason to this prefix and compare with `starts_with`, so a reason may be cut
// short, as with "presets lock".
const std::string refused = "refused: This change can't be made: ";

TEST(EventActs, EachActWritesItsBatchOrIsRefused) {
  // Worked values from the rows below: a rank typed "3a" or "0" is stored as null, and "12" as
  // 12.0. Hits "4.9" are stored as 4 and a cut keep of "18.7" as 18, while a keep of "0" becomes
  // null. `everyone_here` writes only f007 because the other six fixture fencers are already
  // present. The nation "fra" is written upper-cased. The family "  Dupont " is trimmed and the
  // club's tab becomes a space.
  const std::vector<Case> cases{
      // Check-in.
      {"tick", Setup::Entered, {{"act", "here"}, {"fencer", "f007"}, {"here", true}}, "present/f007=true;"},
      {"untick", Setup::Entered, {{"act", "here"}, {"fencer", "f001"}, {"here", false}}, "present/f001=false;"},
      {"tick an unknown fencer", Setup::Entered, {{"act", "here"}, {"fencer", "f999"}, {"here", true}},
       refused + "there is no such fencer"},
      {"untick a fencer in the draw", Setup::Drawn, {{"act", "here"}, {"fencer", "f001"}, {"here", false}},
       refused + "a fencer in the draw stays ticked"},
      {"everyone writes only the absent", Setup::Entered, {{"act", "everyone_here"}}, "present/f007=true;"},
      {"nobody leaves the draw alone", Setup::Drawn, {{"act", "nobody_here"}}, ""},
      {"nobody before the draw", Setup::Entered, {{"act", "nobody_here"}},
       "present/f001=false;present/f002=false;present/f003=false;present/f004=false;present/f005=false;present/"
       "f006=false;"},
      // The form, read as an import reads a line.
      {"add", Setup::Entered,
       {{"act", "fencer_add"},
        {"fields",
         {{"family", "  Dupont "}, {"given", "Jean"}, {"club", "Salle\tEst"}, {"nation", "fra"}, {"licence", "77"},
          {"rank", "12"}, {"gender", "men"}, {"hidden", true}}}},
       R"(fencer/fedcba98={"club":"Salle Est","family":"Dupont","gender":"men","given":"Jean","hidden":true,"licence":"77","nation":"FRA","rank":12.0};)"},
      {"a rank of 3a is no rank", Setup::Entered,
       {{"act", "fencer_add"},
        {"fields", {{"family", "Ng"}, {"given", ""}, {"club", ""}, {"nation", ""}, {"licence", ""}, {"rank", "3a"}}}},
       R"(fencer/fedcba98={"club":"","family":"Ng","given":"","licence":"","nation":"","rank":null};)"},
      {"a rank of 0 is no rank", Setup::Entered,
       {{"act", "fencer_add"},
        {"fields", {{"family", "Ng"}, {"given", ""}, {"club", ""}, {"nation", ""}, {"licence", ""}, {"rank", "0"}}}},
       R"(fencer/fedcba98={"club":"","family":"Ng","given":"","licence":"","nation":"","rank":null};)"},
      {"a form naming nobody writes nothing", Setup::Entered,
       {{"act", "fencer_add"},
        {"fields", {{"family", " "}, {"given", ""}, {"club", "X"}, {"nation", ""}, {"licence", ""}, {"rank", ""}}}},
       ""},
      {"found, split from the name", Setup::Entered,
       {{"act", "fencer_add_found"}, {"found", {{"name", "DUPONT Jean"}, {"club", "Nord"}, {"rank", 4}}}},
       R"(fencer/fedcba98={"club":"Nord","family":"DUPONT","given":"Jean","licence":"","nation":"","rank":4.0};)"},
      {"found, entered already under the same name", Setup::Entered,
       {{"act", "fencer_add_found"}, {"found", {{"name", "ANN fam3"}, {"licence", "9"}}}},
       refused + "this fencer is entered already"},
      {"save after the draw keeps club and rankings", Setup::Drawn,
       {{"act", "fencer_save"},
        {"fencer", "f002"},
        {"fields",
         {{"family", "Fam2b"}, {"given", "Ann"}, {"club", "Elsewhere"}, {"nation", ""}, {"licence", ""}, {"rank", "1"}}}},
       R"(fencer/f002={"club":"Salle Sud","family":"Fam2b","given":"Ann","licence":"","nation":"","rank":null};)"},
      {"save an unknown fencer", Setup::Entered,
       {{"act", "fencer_save"},
        {"fencer", "f999"},
        {"fields", {{"family", "X"}, {"given", ""}, {"club", ""}, {"nation", ""}, {"licence", ""}, {"rank", ""}}}},
       refused + "there is no such fencer"},
      {"remove", Setup::Drawn, {{"act", "fencer_remove"}, {"fencer", "f007"}}, "fencer/f007=null;"},
      {"remove a fencer in the draw", Setup::Drawn, {{"act", "fencer_remove"}, {"fencer", "f003"}},
       refused + "a fencer in the draw cannot be removed."},
      {"publish every name when none is hidden", Setup::Entered, {{"act", "names_show_all"}}, ""},
      // The format: one normalised rounds fact.
      {"preset", Setup::Entered, {{"act", "rounds_preset"}, {"preset", "fie_cut"}},
       R"(rounds=[{"hits":5,"kind":"pools"},{"keep":80,"kind":"cut","percent":true},{"hits":15,"kind":"de","third":false}];)"},
      {"unknown preset", Setup::Entered, {{"act", "rounds_preset"}, {"preset", "nope"}},
       refused + "there is no such ready-made format."},
      {"presets lock once drawn", Setup::Drawn, {{"act", "rounds_preset"}, {"preset", "standard"}},
       refused + "presets lock"},
      {"insert a cut after pools", Setup::Entered, {{"act", "round_insert"}, {"at", 1}, {"kind", "cut"}},
       R"(rounds=[{"hits":5,"kind":"pools"},{"keep":null,"kind":"cut"},{"hits":15,"kind":"de","third":false}];)"},
      {"insert a qualifying de before the final", Setup::Entered, {{"act", "round_insert"}, {"at", 1}, {"kind", "de"}},
       R"(rounds=[{"hits":5,"kind":"pools"},{"hits":15,"kind":"de","third":false,"to":16},{"hits":15,"kind":"de","third":false}];)"},
      {"insert before a drawn round", Setup::Drawn, {{"act", "round_insert"}, {"at", 0}, {"kind", "pools"}},
       refused + "a round of that kind cannot go there"},
      {"append after a final de", Setup::Entered, {{"act", "round_insert"}, {"at", 2}, {"kind", "pools"}},
       refused + "a round of that kind cannot go there"},
      {"remove a drawn round", Setup::Drawn, {{"act", "round_remove"}, {"at", 0}}, refused + "that round is drawn"},
      {"remove the de", Setup::Entered, {{"act", "round_remove"}, {"at", 1}}, R"(rounds=[{"hits":5,"kind":"pools"}];)"},
      {"move a final de", Setup::Entered, {{"act", "round_move"}, {"at", 0}, {"step", 1}},
       refused + "that stage cannot move"},
      {"hits stay editable after the draw", Setup::Drawn, {{"act", "round_hits"}, {"at", 0}, {"hits", "4.9"}},
       R"(rounds=[{"hits":4,"kind":"pools"},{"hits":15,"kind":"de","third":false}];)"},
      {"hits that are no number are ignored", Setup::Entered, {{"act", "round_hits"}, {"at", 0}, {"hits", "x"}}, ""},
      {"hits above 45", Setup::Entered, {{"act", "round_hits"}, {"at", 1}, {"hits", "46"}}, refused + "bouts go to 45"},
      {"a cut typed 0 keeps everyone", Setup::TwoPoolsDrawn, {{"act", "cut_keep"}, {"at", 1}, {"keep", "0"}},
       R"(rounds=[{"hits":5,"kind":"pools"},{"keep":null,"kind":"cut"},{"hits":5,"kind":"pools"},{"hits":15,"kind":"de","third":false}];)"},
      {"a cut keeps whole numbers", Setup::TwoPoolsDrawn, {{"act", "cut_keep"}, {"at", 1}, {"keep", "18.7"}},
       R"(rounds=[{"hits":5,"kind":"pools"},{"keep":18,"kind":"cut"},{"hits":5,"kind":"pools"},{"hits":15,"kind":"de","third":false}];)"},
      {"a cut setting on a pools round", Setup::TwoPoolsDrawn, {{"act", "cut_percent"}, {"at", 0}, {"percent", true}},
       refused + "that round has no such setting"},
      {"wheelchair on a drawn round", Setup::Drawn, {{"act", "round_wheelchair"}, {"at", 0}, {"wheelchair", true}},
       refused + "that round is drawn"},
      {"alone after pools", Setup::TwoPoolsDrawn, {{"act", "round_alone"}, {"at", 2}, {"alone", true}},
       R"(rounds=[{"hits":5,"kind":"pools"},{"keep":null,"kind":"cut"},{"alone":true,"hits":5,"kind":"pools"},{"hits":15,"kind":"de","third":false}];)"},
      {"alone on the first round", Setup::TwoPoolsDrawn, {{"act", "round_alone"}, {"at", 0}, {"alone", true}},
       refused + "only a round after pools"},
      {"exempt once drawn", Setup::TwoPoolsDrawn, {{"act", "round_exempt"}, {"at", 2}, {"exempt", "4"}},
       refused + "who is exempt is settled"},
      {"exempt on the second stage", Setup::Entered, {{"act", "round_exempt"}, {"at", 1}, {"exempt", "4"}},
       R"(rounds=[{"hits":5,"kind":"pools"},{"exempt":4,"hits":15,"kind":"de","third":false}];)"},
      {"a stop size makes the final qualifying", Setup::Entered, {{"act", "de_stop"}, {"at", 1}, {"to", 16}},
       R"(rounds=[{"hits":5,"kind":"pools"},{"hits":15,"kind":"de","third":false,"to":16}];)"},
      {"no such stop size", Setup::Entered, {{"act", "de_stop"}, {"at", 1}, {"to", 20}}, refused + "that is no size"},
      {"placement bouts set third", Setup::Entered, {{"act", "de_placement"}, {"at", 1}, {"from", 16}},
       R"(rounds=[{"hits":5,"kind":"pools"},{"hits":15,"kind":"de","placement":16,"third":true}];)"},
      {"repechage on a de with no to", Setup::Entered, {{"act", "de_repechage"}, {"at", 1}, {"from", 32}},
       R"(rounds=[{"hits":5,"kind":"pools"},{"hits":15,"kind":"de","repechage":32,"third":false}];)"},
      // Refused as read.
      {"unknown act", Setup::Entered, {{"act", "dance"}}, refused + "there is no act called dance."},
      {"not an object", Setup::Entered, json::array({1}), refused + "the act is not an object."},
      {"field of the wrong shape", Setup::Entered, {{"act", "here"}, {"fencer", "f001"}, {"here", "yes"}},
       refused + "here is not true or false."},
      {"field missing", Setup::Entered, {{"act", "round_remove"}}, refused + "the act lacks at."},
      {"unknown field", Setup::Entered, {{"act", "everyone_here"}, {"who", 1}}, refused + "the act has an unknown field who."},
      {"step of two", Setup::Entered, {{"act", "round_move"}, {"at", 0}, {"step", 2}}, refused + "the step is neither"},
      {"kind unknown", Setup::Entered, {{"act", "round_insert"}, {"at", 0}, {"kind", "final"}}, refused + "the kind is"},
      {"gender unknown", Setup::Entered,
       {{"act", "fencer_add"},
        {"fields",
         {{"family", "X"}, {"given", ""}, {"club", ""}, {"nation", ""}, {"licence", ""}, {"rank", ""}, {"gender", "m"}}}},
       refused + "the gender is neither"},
  };
  // Each case gets a new fixture, so the setup is always made from scratch.
  for (const auto& test : cases) {
    // Names the failing case in the gtest output.
    SCOPED_TRACE(test.what);
    SmallEvent small;
    prepare(small, test.setup);
    const auto got = describe(run(small, test.act));
    // An expected empty string means an empty batch. A refusal would describe as "refused: ..."
    // and so fail the exact comparison.
    if (test.expected.starts_with("refused")) EXPECT_TRUE(got.starts_with(test.expected)) << got;
    else EXPECT_EQ(got, test.expected);
  }
}

// Hiding must rewrite each record with all its fields, not just a hidden flag, and showing must
// remove the flag.
TEST(EventActs, HidingNamesKeepsEachRecordWhole) {
  SmallEvent small;
  // Only f001 starts hidden, so hiding touches the other six and showing touches f001 alone.
  small.put(keys::fencer(small.event, "f001"), {{"given", "ann"}, {"family", "fam1"}, {"club", "Salle Nord"}, {"hidden", true}});
  const auto hide = std::get<ActBatch>(run(small, {{"act", "names_hide_all"}}));
  ASSERT_EQ(hide.pairs.size(), 6u);  // f001 is hidden already
  for (const auto& pair : hide.pairs) {
    // Every pair written carries hidden set to true.
    EXPECT_EQ(pair.value["hidden"], true);
    // The family is still present, which shows the whole record was written.
    EXPECT_TRUE(pair.value.contains("family"));
  }
  // The hide batch was never stored, so in the log f001 is still the only hidden fencer and only
  // it is written back.
  const auto show = std::get<ActBatch>(run(small, {{"act", "names_show_all"}}));
  ASSERT_EQ(show.pairs.size(), 1u);
  // The hidden member is dropped rather than set to false.
  EXPECT_EQ(show.pairs[0].value.dump(), R"({"club":"Salle Nord","family":"fam1","given":"ann"})");
}

// Each act here runs on the rounds last put. Because batches are not stored, the second and third
// checks both start from the repechage 32 record.
TEST(EventActs, ADirectEliminationWithPlacementFrom16GettingARepechageEndsWithPlacement8) {
  SmallEvent small;
  small.put(keys::rounds(small.event), json::array({{{"kind", "pools"}, {"hits", 5}},
                                                    {{"kind", "de"}, {"hits", 15}, {"third", true}, {"placement", 16}}}));
  // A repechage from 32 on a de with placement from 16 lowers the placement to 8 and keeps third
  // true.
  EXPECT_EQ(describe(run(small, {{"act", "de_repechage"}, {"at", 1}, {"from", 32}})),
            R"(rounds=[{"hits":5,"kind":"pools"},{"hits":15,"kind":"de","placement":8,"repechage":32,"third":true}];)");
  // With a repechage only placements up to 8 are offered.
  small.put(keys::rounds(small.event), json::array({{{"kind", "pools"}, {"hits", 5}},
                                                    {{"kind", "de"}, {"hits", 15}, {"third", false}, {"repechage", 32}}}));
  // With a repechage in place, placement from 16 is refused.
  EXPECT_TRUE(describe(run(small, {{"act", "de_placement"}, {"at", 1}, {"from", 16}})).starts_with(refused));
  // A stop size other than 8 or 32 with a repechage from 64 drops the repechage.
  EXPECT_EQ(describe(run(small, {{"act", "de_stop"}, {"at", 1}, {"to", 16}})),
            R"(rounds=[{"hits":5,"kind":"pools"},{"hits":15,"kind":"de","third":false,"to":16}];)");
  // A stop size of 8 keeps the repechage from 32, while stopping at 16 just above drops it.
  EXPECT_EQ(describe(run(small, {{"act", "de_stop"}, {"at", 1}, {"to", 8}})),
            R"(rounds=[{"hits":5,"kind":"pools"},{"hits":15,"kind":"de","repechage":32,"third":false,"to":8}];)");
}

// The format is a pools, cut, de-to-4, final de sequence. A pools round together with its
// following cut counts as one block.
TEST(EventActs, MovingABlockTakesItsCutAlong) {
  SmallEvent small;
  small.put(keys::rounds(small.event), json::array({{{"kind", "pools"}, {"hits", 5}},
                                                    {{"kind", "cut"}, {"keep", 50}, {"percent", true}},
                                                    {{"kind", "de"}, {"hits", 15}, {"third", false}, {"to", 4}},
                                                    {{"kind", "de"}, {"hits", 15}, {"third", false}}}));
  // Moving index 0 down one swaps the pools and cut block with the qualifying de, so the cut stays
  // right behind its pools.
  EXPECT_EQ(describe(run(small, {{"act", "round_move"}, {"at", 0}, {"step", 1}})),
            R"(rounds=[{"hits":15,"kind":"de","third":false,"to":4},{"hits":5,"kind":"pools"},{"keep":50,"kind":"cut","percent":true},{"hits":15,"kind":"de","third":false}];)");
  // The cut is no block start, and the final cannot swap.
  EXPECT_TRUE(describe(run(small, {{"act", "round_move"}, {"at", 1}, {"step", 1}})).starts_with(refused));
  // Index 2 is the qualifying de, whose only neighbour below is the final.
  EXPECT_TRUE(describe(run(small, {{"act", "round_move"}, {"at", 2}, {"step", 1}})).starts_with(refused));
  // Once the first pools round is drawn it cannot move either.
  small.drawPools();
  EXPECT_TRUE(describe(run(small, {{"act", "round_move"}, {"at", 0}, {"step", 1}})).starts_with(refused));
}

// Builds a two-head clash on one present fact, then checks settle and undo against it.
TEST(EventActs, SettlingWritesTheChosenHeadAndUndoWritesTheRecordBack) {
  SmallEvent small;
  const auto present = keys::present(small.event, "f003");
  // The heads are read before the local put, so the merged entry below names the same parents as
  // the put and the log ends up with two heads.
  const auto before = small.log().headIds(present);
  small.put(present, true);
  // An entry from another device writing false over the same parents as the local true.
  small.log().merge(std::vector<facts::LogEntry>{{"local.99999999/000001", present, false, before, "2025-05-01T10:02:00.000Z"}});
  // Two heads now; the other device's is the one read false.
  EXPECT_EQ(describe(run(small, {{"act", "settle"}, {"clash", present}, {"entry", "local.99999999/000001"}})),
            "present/f003=false;");
  // An entry id that is not one of the heads is refused.
  EXPECT_TRUE(describe(run(small, {{"act", "settle"}, {"clash", present}, {"entry", "nobody/000001"}})).starts_with(refused));
  // f001's present fact has a single head, so there is nothing to settle.
  EXPECT_TRUE(describe(run(small, {{"act", "settle"}, {"clash", keys::present(small.event, "f001")}, {"entry", "x"}}))
                  .starts_with(refused + "that disagreement is already settled"));

  // An undo record as the host keeps it: the pairs to write back and the label they were shown
  // under.
  const json record = {{"pairs", {{{"key", present}, {"value", nullptr}}}}, {"label", {{"key", "undo_check_in"}}}};
  const auto undo = run(small, {{"act", "undo"}, {"record", record}});
  // Undo writes the record's pairs exactly as given.
  EXPECT_EQ(describe(undo), "present/f003=null;");
  // The undo batch cannot itself be undone.
  EXPECT_FALSE(std::get<ActBatch>(undo).undoable);
  // A record whose key belongs to another event is refused.
  const json elsewhere = {{"pairs", {{{"key", "event/another/present/f1"}, {"value", true}}}}, {"label", {{"key", "x"}}}};
  EXPECT_TRUE(describe(run(small, {{"act", "undo"}, {"record", elsewhere}})).starts_with(refused));
}

// The label key comes from the first pair's key and the count from all pairs.
TEST(UndoLabel, TheFirstKeyPicksTheLabelAndThePairsCountIt) {
  // Prefixes each key with "event/E/" and gives it a null value, then dumps the label.
  const auto label = [](std::vector<std::string> keys) {
    std::vector<facts::FactPair> pairs;
    for (auto& key : keys) pairs.push_back({"event/E/" + key, nullptr});
    return undoLabel(pairs).toJson().dump();
  };
  EXPECT_EQ(label({"fencer/f1"}), R"({"key":"undo_fencer","values":{"count":1}})");
  // The first key, present/f1, picks check-in even though a fencer key follows, and the count is
  // 3.
  EXPECT_EQ(label({"present/f1", "present/f2", "fencer/f3"}), R"({"key":"undo_check_in","values":{"count":3}})");
  // Each key alone, with the label it must get. Keys not listed fall back to "undo_change".
  const std::vector<std::pair<std::string, std::string>> cases{
      {"pools", "undo_draw"},        {"pools/2", "undo_draw"},          {"bout/d/a/b", "undo_pool_score"},
      {"out/d/f1", "undo_withdrawal"}, {"move/d/f1", "undo_move"},       {"tableau", "undo_tableau"},
      {"tableau/2", "undo_tableau"}, {"de/t1/64/1", "undo_tableau_score"}, {"where/pool/d/1", "undo_piste_or_referee_change"},
      {"rounds", "undo_setting"},    {"targets", "undo_setting"},       {"card/x", "undo_change"},
      {"late/d/f1", "undo_change"},  {"rankings", "undo_change"},
      // a tableau bout's place holds "/de/" too
      {"where/de/t1/8/1", "undo_piste_or_referee_change"}};
  // The key is streamed on failure so the failing row can be seen.
  for (const auto& [key, expected] : cases)
    EXPECT_EQ(label({key}), R"({"key":")" + expected + R"(","values":{"count":1}})") << key;
}

}  // namespace
}  // namespace varnel::event
