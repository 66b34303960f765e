/*
 * Tests acts on cards and black-card exclusions against a small event brought to several stages,
 * and the card part's list of bouts and their labels. Most tests run a table of cases: each case
 * gets a fresh SmallEvent, which prepare brings to its stage. The act then goes through runAct,
 * and describe's one-line text is compared with the expected one. Refusals are matched only by
 * their opening words. A test that must read its own writes stores a batch with storeBatch, then
 * calls cardsPart, which reads the log again. Card ids can be predicted because the act's id
 * source draws the same bits every time.
 */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/event/event_acts.h"
#include "core/views/event_cards.h"
#include "core/views/placement_summary.h"
#include "tests/core/event/act_results.h"
#include "tests/core/views/small_event.h"

namespace varnel::event {
namespace {

using nlohmann::json;
using views::testing::SmallEvent;
using views::testing::strengthOf;
namespace keys = facts::factKeys;
using testing::describe;

// Runs an act on the log as it stands; nothing it returns is written, so the same act can be run
// again on the same log.
ActResult run(const SmallEvent& small, const json& act, const std::string& by = "") {
  return testing::runAct(small.log(), small.event, act, by);
}

constexpr const char* now = testing::actTime;
// Refusals are compared by this prefix only, so the reason after it may be worded freely.
const std::string refused = "refused: This change can't be made: ";

// Writes every pair of a batch into the log; std::get throws when the act was refused or gave a
// problem or a level, which fails the test.
void storeBatch(SmallEvent& small, const ActResult& result) {
  for (const auto& pair : std::get<ActBatch>(result).pairs) small.put(pair);
}

// Derives the event from a fresh read of the log on each call, so it shows whatever storeBatch and
// put have written since; the part is dumped and parsed again so that tests compare a plain json
// value.
json cardsPart(const SmallEvent& small) {
  const auto map = small.log().read();
  return json::parse(views::cardsPartJson(engine::deriveEvent(map, small.event), map).dump());
}

// Each setup also does every step of the ones before it, except TableauOfFour, which writes its
// own four-seed tableau instead of drawing one.
enum class Setup { Entered, Drawn, TableauDrawn, TableOfEightFenced, TableauFinished, TableauOfFour };

void prepare(SmallEvent& small, Setup setup) {
  if (setup == Setup::Entered) return;
  small.drawPools();
  if (setup == Setup::Drawn) return;
  small.fencePools();
  if (setup == Setup::TableauOfFour) {
    // Only the first four of the ranking go through to the tableau.
    small.put(keys::tableau(small.event),
              {{"id", "t1"}, {"pools", "d1"}, {"seeds", {"f001", "f002", "f003", "f004"}}, {"third", false}});
    return;
  }
  small.drawTableau();
  // TableauFinished fences the whole tableau; it and TableauDrawn then return at the next line,
  // leaving only TableOfEightFenced to write results.
  if (setup == Setup::TableauFinished) small.fenceTableau();
  if (setup != Setup::TableOfEightFenced) return;
  // Only the first table's bouts that are neither byes nor decided are written, each won 15 to 9
  // by the fencer with the smaller strengthOf value; by the cases below, that makes f004 beat
  // f005.
  for (const auto& bout : small.stages().at(1).table.value().tables.at(0).bouts) {
    if (bout.bye || bout.winner) continue;
    const bool top = strengthOf(bout.top->id) < strengthOf(bout.bottom->id);
    small.put(engine::writeTableauBout(small.event, "t1", bout.key, {bout.top->id, bout.bottom->id},
                                       top ? std::array{15, 9} : std::array{9, 15},
                                       top ? engine::BoutSide::Top : engine::BoutSide::Bottom, std::nullopt));
  }
}

// The reference of the card part's n-th bout, as a card's `at` holds it.
std::string boutAt(const SmallEvent& small, std::size_t n) {
  // n counts from zero, so the cases' {bout3} is read with n = 2.
  return cardsPart(small).at("cardBouts").at(n).at("bout").get<std::string>();
}

struct Case {
  const char* what;
  Setup setup;
  json act;
  std::string expected;  // the batch, or the start of the refusal; "{bout3}" stands for the third bout's reference
};

// Replaces each {bout3} with the reference. The search resumes after the inserted text, so a
// reference holding the marker is not replaced again. With an empty reference it resumes at the
// same place and finds the next marker. The reference is spliced into dumped JSON text, so it must
// need no escaping.
std::string withBout(std::string text, const std::string& bout) {
  const std::string marker = "{bout3}";
  for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + bout.size()))
    text.replace(at, marker.size(), bout);
  return text;
}

TEST(CardActs, NotingAndTakingBack) {
  // The id source gives the same bits on every draw, so the first card noted takes actTime plus
  // fedcba98 as its id.
  const std::string cardId = std::string(now) + "-fedcba98";
  const std::vector<Case> cases{
      {"a card against a bout", Setup::Drawn,
       {{"act", "card_note"}, {"fencer", "f002"}, {"colour", "red"}, {"at", "{bout3}"}},
       "card/" + cardId + R"(={"at":"{bout3}","by":"","colour":"red","fencer":"f002"};)"},
      {"a P-card against no bout", Setup::Entered,
       {{"act", "card_note"}, {"fencer", "f007"}, {"colour", "p-black"}, {"at", ""}},
       "card/" + cardId + R"(={"at":"","by":"","colour":"p-black","fencer":"f007"};)"},
      // A label is what pages sent before; it depends on their language and names no bout.
      {"a bout's label is not a bout", Setup::Drawn,
       {{"act", "card_note"}, {"fencer", "f002"}, {"colour", "red"}, {"at", "Pool 1, bout 3"}}, refused},
      {"nor a bout of another event", Setup::Drawn,
       {{"act", "card_note"}, {"fencer", "f002"}, {"colour", "red"}, {"at", "event/another-event/bout/d1/f001:f002"}},
       refused},
      {"a P-yellow is never noted", Setup::Drawn,
       {{"act", "card_note"}, {"fencer", "f002"}, {"colour", "p-yellow"}, {"at", ""}}, refused},
      {"nor a colour outside the list", Setup::Drawn,
       {{"act", "card_note"}, {"fencer", "f002"}, {"colour", "green"}, {"at", ""}}, refused},
      {"nor a colour in capitals", Setup::Drawn,
       {{"act", "card_note"}, {"fencer", "f002"}, {"colour", "RED"}, {"at", ""}}, refused},
      {"nor a card for someone not in the event", Setup::Drawn,
       {{"act", "card_note"}, {"fencer", "f999"}, {"colour", "red"}, {"at", ""}}, refused},
      {"taking back a card never given", Setup::Drawn,
       {{"act", "card_take_back"}, {"card", "2026-05-01T08:00:00.000Z-00000000"}}, refused},
      {"taking back by a path", Setup::Drawn,
       {{"act", "card_take_back"}, {"card", "../../another-event/card/2026-05-01T08:00:00.000Z-11111111"}}, refused},
      {"taking back another event's card", Setup::Drawn,
       {{"act", "card_take_back"}, {"card", "2026-05-01T08:00:00.000Z-11111111"}}, refused},
  };
  // Each case starts from a fresh event, so no case sees another's writes.
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    SmallEvent small;
    prepare(small, each.setup);
    // A card of another event is stored in every case, so the take-back cases have something
    // outside this event to try to reach, by its id or by a relative path.
    small.put(keys::card("another-event", "2026-05-01T08:00:00.000Z-11111111"),
              {{"fencer", "f002"}, {"colour", "red"}, {"at", ""}, {"by", ""}});
    // Before the pools are drawn there is no bout, and boutAt would throw on the empty list;
    // Entered cases therefore use an empty reference.
    const auto bout = each.setup == Setup::Entered ? std::string() : boutAt(small, 2);
    // The marker is replaced in the act's text, which is then parsed again, so the act carries the
    // real reference.
    const auto got = describe(run(small, json::parse(withBout(each.act.dump(), bout))));
    // Batches must match exactly, with the marker replaced in the expected text as well.
    if (each.expected.starts_with("refused: "))
      EXPECT_TRUE(got.starts_with(each.expected)) << got;
    else
      EXPECT_EQ(got, withBout(each.expected, bout));
  }
}

// The problem an exclusion gives when the fencer has nothing left to be excluded from;
// nothingLeft("Ann FAM2") ends in {"value1":"Ann FAM2"}}.
std::string nothingLeft(const char* name) {
  return R"(problem: {"key":"exclude_no_bout","values":{"value1":")" + std::string(name) + R"("}})";
}

// An exclusion applies where the fencer is now; what they fenced before stays.
TEST(CardActs, ExcludingAfterABlackCardWhereTheFencerIsNow) {
  // Table of 8: f001 waits for the winner of f005 v f004 (bout 2), f003 meets f006 (bout 3).
  const std::vector<Case> cases{
      {"nothing drawn yet", Setup::Entered, {{"act", "exclude_black"}, {"fencer", "f002"}}, nothingLeft("Ann FAM2")},
      {"in the pools", Setup::Drawn, {{"act", "exclude_black"}, {"fencer", "f002"}}, R"(out/d1/f002="excluded";)"},
      {"entered but never drawn", Setup::Drawn, {{"act", "exclude_black"}, {"fencer", "f007"}},
       nothingLeft("Ann LATE")},
      {"someone not in the event", Setup::Drawn, {{"act", "exclude_black"}, {"fencer", "f999"}}, refused},
      {"a ready tableau bout is lost unfenced", Setup::TableauDrawn, {{"act", "exclude_black"}, {"fencer", "f004"}},
       R"(de/t1/8/2={"fencers":["f005","f004"],"hits":null,"out":"excluded","winner":0};)"},
      // Their pool bouts were the tableau's seeding: they are not annulled after the fact.
      {"a bout still waiting for an opponent", Setup::TableauDrawn, {{"act", "exclude_black"}, {"fencer", "f001"}},
       nothingLeft("Ann FAM1")},
      {"a decided tableau bout stays, and the next one is lost", Setup::TableOfEightFenced,
       {{"act", "exclude_black"}, {"fencer", "f004"}},
       R"(de/t1/4/1={"fencers":["f001","f004"],"hits":null,"out":"excluded","winner":0};)"},
      {"out of the tableau already", Setup::TableOfEightFenced, {{"act", "exclude_black"}, {"fencer", "f005"}},
       nothingLeft("Ann FAM5")},
      {"the tableau is over", Setup::TableauFinished, {{"act", "exclude_black"}, {"fencer", "f001"}},
       nothingLeft("Ann FAM1")},
      {"cut after the pools", Setup::TableauOfFour, {{"act", "exclude_black"}, {"fencer", "f006"}},
       nothingLeft("Ann FAM6")},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    SmallEvent small;
    prepare(small, each.setup);
    // These acts name no bout, so no marker needs replacing.
    const auto got = describe(run(small, each.act));
    if (each.expected.starts_with("refused: "))
      EXPECT_TRUE(got.starts_with(each.expected)) << got;
    else
      EXPECT_EQ(got, each.expected);
  }
}

TEST(CardActs, CardActsNameTheirOwnUndo) {
  SmallEvent small;
  prepare(small, Setup::Drawn);
  // Runs an act on the log as stored so far and gives its undo label as text, or "by its keys"
  // when the batch carries none; a refused act throws in std::get and fails the test.
  const auto label = [&](const json& act) {
    const auto result = run(small, act);
    const auto& batch = std::get<ActBatch>(result);
    return batch.label ? batch.label->toJson().dump() : std::string("by its keys");
  };
  // Kept to be stored below; the label call on the next line runs the same act separately and
  // writes nothing.
  const auto noted = run(small, {{"act", "card_note"}, {"fencer", "f003"}, {"colour", "black"}, {"at", ""}});
  EXPECT_EQ(label({{"act", "card_note"}, {"fencer", "f003"}, {"colour", "black"}, {"at", ""}}),
            R"({"key":"undo_card","values":{"count":1}})");
  storeBatch(small, noted);
  // The card's id is read back from the card part, so the take-back names a card that exists.
  const auto card = cardsPart(small).at("cards").at(0).at("card");
  EXPECT_EQ(label({{"act", "card_take_back"}, {"card", card}}), R"({"key":"undo_card_taken_back","values":{"count":1}})");
  EXPECT_EQ(label({{"act", "exclude_black"}, {"fencer", "f003"}}), R"({"key":"undo_exclusion","values":{"count":1}})");
  // An act that is not a card act, for contrast: its batch carries no label.
  EXPECT_EQ(label({{"act", "here"}, {"fencer", "f007"}, {"here", true}}), "by its keys");
}

TEST(CardActs, ACardNotesWhoGaveItAndCanBeTakenBack) {
  SmallEvent small;
  small.drawPools();
  // The last argument is who acts; it lands in the card's by field.
  const auto noted = run(small, {{"act", "card_note"}, {"fencer", "f003"}, {"colour", "yellow"}, {"at", ""}},
                         "Ann Referee");
  EXPECT_EQ(std::get<ActBatch>(noted).pairs.at(0).value.at("by"), "Ann Referee");
  storeBatch(small, noted);
  const auto card = cardsPart(small).at("cards").at(0);
  EXPECT_EQ(card.at("name"), "Ann FAM3");
  EXPECT_EQ(describe(run(small, {{"act", "card_take_back"}, {"card", card.at("card")}})),
            "card/" + card.at("card").get<std::string>() + "=null;");
  storeBatch(small, run(small, {{"act", "card_take_back"}, {"card", card.at("card")}}));
  EXPECT_TRUE(cardsPart(small).at("cards").empty());
  // A third take-back finds no card and is refused.
  EXPECT_TRUE(describe(run(small, {{"act", "card_take_back"}, {"card", card.at("card")}})).starts_with(refused));
}

// Seeds 3 to 6 meet in the table of 8; excluding one there gives the bout to the other, unfenced.
TEST(CardActs, ExcludingAfterABlackCardLosesTheReadyTableauBout) {
  SmallEvent small;
  prepare(small, Setup::TableauDrawn);
  const auto bouts = cardsPart(small).at("cardBouts");
  // The card bout whose second fencer is f004, the table-of-8 pair f005 v f004.
  const auto tableOfEight = std::find_if(bouts.begin(), bouts.end(), [](const json& bout) {
    return bout.at("fencers").at(1).at("id") == "f004";
  });
  ASSERT_NE(tableOfEight, bouts.end());
  storeBatch(small, run(small, {{"act", "card_note"}, {"fencer", "f004"}, {"colour", "black"}, {"at", tableOfEight->at("bout")}}));
  auto part = cardsPart(small);
  ASSERT_EQ(part.at("blackCards").size(), 1u);
  EXPECT_EQ(part.at("blackCards").at(0).at("fencer"), "f004");
  // A black card waiting for its exclusion shows the bout's label, not its reference.
  EXPECT_EQ(part.at("blackCards").at(0).at("at"), tableOfEight->at("label"));

  const auto excluded = run(small, {{"act", "exclude_black"}, {"fencer", "f004"}});
  // Exactly one pair, the ready bout; the pool bouts are not touched.
  ASSERT_EQ(std::get<ActBatch>(excluded).pairs.size(), 1u);
  storeBatch(small, excluded);

  const auto stages = small.stages();
  const auto& table = stages.at(1).table.value().tables.at(0);
  // Bouts lacking either side are skipped before any id is read.
  const auto bout = std::find_if(table.bouts.begin(), table.bouts.end(), [](const engine::TableauBout& each) {
    return each.top && each.bottom && (each.top->id == "f004" || each.bottom->id == "f004");
  });
  ASSERT_NE(bout, table.bouts.end());
  ASSERT_TRUE(bout->winner.has_value());
  // winner names a side; the winning fencer is read from that side.
  const auto& winner = *bout->winner == engine::BoutSide::Top ? bout->top : bout->bottom;
  EXPECT_EQ(winner->id, "f005");
  // No hits are kept, since the bout was given and not fenced.
  EXPECT_FALSE(bout->hits.has_value());
  EXPECT_EQ(bout->out, engine::OutStatus::Excluded);
  // The exclusion is done: the card no longer waits for one.
  EXPECT_TRUE(cardsPart(small).at("blackCards").empty());
}

// A card names its bout by reference and the part says the label, which the page words in its
// own language; cards from before, which hold a label, keep it as it was written.
TEST(CardActs, ACardShowsItsBoutsLabelWhateverTheLanguageItWasNotedIn) {
  SmallEvent small;
  prepare(small, Setup::Drawn);
  const auto bouts = cardsPart(small).at("cardBouts");
  // Index 2, the third card bout, whose reference is live in this event.
  const auto third = bouts.at(2);
  const auto card = [&](const std::string& id, const std::string& fencer, const std::string& at) {
    small.put(keys::card(small.event, "2026-05-01T08:00:00.000Z-" + id),
              {{"fencer", fencer}, {"colour", "yellow"}, {"at", at}, {"by", ""}});
  };
  card("00000001", third.at("fencers").at(0).at("id"), third.at("bout"));
  // An old card holding a label in another language keeps it as written, with an empty bout.
  card("00000002", "f001", "Poule 1, assaut 3");
  // A reference to draw d0, which this event does not hold, shows neither a label nor a bout.
  card("00000003", "f001", "event/" + small.event + "/bout/d0/f001:f002");  // a draw thrown away
  card("00000004", "f001", "");

  const auto cards = cardsPart(small).at("cards");
  // The indexes below assume the four cards come back in the order they were written.
  ASSERT_EQ(cards.size(), 4u);
  EXPECT_EQ(cards.at(0).at("at"), third.at("label"));
  EXPECT_EQ(cards.at(0).at("bout"), third.at("bout"));
  EXPECT_EQ(cards.at(1).at("at"), "Poule 1, assaut 3");
  EXPECT_EQ(cards.at(1).at("bout"), "");
  for (std::size_t i : {2u, 3u}) {
    EXPECT_EQ(cards.at(i).at("at"), "");
    EXPECT_EQ(cards.at(i).at("bout"), "");
  }

  // A fencer out of the pool annuls the bout: no card is noted against it any more, but the card
  // already noted still names it.
  const auto right = third.at("fencers").at(0).at("id").get<std::string>();
  // Marking the bout's first fencer withdrawn from pool d1 annuls the bout.
  small.put(keys::out(small.event, "d1", right), "withdrew");
  const auto after = cardsPart(small);
  EXPECT_EQ(after.at("cards").at(0).at("at"), third.at("label"));
  // Noting at the annulled bout is refused, while the card already noted there still shows its
  // label.
  EXPECT_TRUE(describe(run(small, {{"act", "card_note"}, {"fencer", right}, {"colour", "red"}, {"at", third.at("bout")}}))
                  .starts_with(refused));
}

// Builds the label expected for a pool bout: named plus the pool number after a space as value1,
// and the position as value2; poolLabel(named, 1, 15) gives value1 [named, " 1"] and value2 15.
json poolLabel(json named, int pool, int position) {
  return {{"key", "value1_bout_value2_860ae7"},
          {"values", {{"value1", json::array({std::move(named), " " + std::to_string(pool)})}, {"value2", position}}}};
}

TEST(BoutLabels, PoolBoutsAreNamedByPoolAndByRoundWhenThereAreTwoPoolsRounds) {
  SmallEvent one;
  one.drawPools();
  // 15 bouts in one pool means six fencers, since n fencers fence n(n-1)/2 bouts.
  const auto bouts = one.view().at("stages").at(0).at("pools").at("pools").at(0).at("bouts");
  EXPECT_EQ(bouts.at(0).at("label"), poolLabel({{"key", "pool_f13024"}}, 1, 1));
  // Positions count from 1, so index 14 is bout 15.
  EXPECT_EQ(bouts.at(14).at("label"), poolLabel({{"key", "pool_f13024"}}, 1, 15));

  SmallEvent two;
  // With two pools rounds before the tableau, the label also names the round, with value1 1 for
  // the first.
  two.put(keys::rounds(two.event), json::array({{{"kind", "pools"}, {"hits", 5}},
                                                {{"kind", "pools"}, {"hits", 5}},
                                                {{"kind", "de"}, {"hits", 15}, {"third", false}}}));
  two.drawPools();
  EXPECT_EQ(two.view().at("stages").at(0).at("pools").at("pools").at(0).at("bouts").at(2).at("label"),
            poolLabel({{"key", "round_value1_pool_155861"}, {"values", {{"value1", 1}}}}, 1, 3));
}

TEST(BoutLabels, CardBoutsLeaveOutAnnulledPoolBoutsAndByesAndNameTableauRounds) {
  SmallEvent small;
  small.runToResults();
  auto part = cardsPart(small);
  const auto& bouts = part.at("cardBouts");
  // 15 pool bouts, then the table of 8 without its two byes, the semi-finals and the final.
  ASSERT_EQ(bouts.size(), 15u + 2u + 2u + 1u);
  EXPECT_EQ(bouts.at(0).at("stage"), "pools");
  EXPECT_EQ(bouts.at(0).at("label"), poolLabel({{"key", "pool_f13024"}}, 1, 1));
  // Index 15 is the first tableau bout after the 15 pool bouts; its label has the round as one
  // part and the bout as another.
  EXPECT_EQ(bouts.at(15).at("stage"), "elimination");
  EXPECT_EQ(bouts.at(15).at("label").at(0), json({{"label", "Table of 8"}}));
  EXPECT_EQ(bouts.at(15).at("label").at(1).at("key"), "bout_value1_49b6c0");
  EXPECT_EQ(bouts.at(17).at("label").at(0), json({{"label", "Semi-finals"}}));
  EXPECT_EQ(bouts.at(19).at("label"), json::array({{{"label", "Final"}}}));  // the final has no number
  // No listed bout pairs a fencer with themselves.
  for (const auto& bout : bouts) EXPECT_NE(bout.at("fencers").at(0).at("id"), bout.at("fencers").at(1).at("id"));

}

TEST(BoutLabels, AFencerOutOfThePoolTakesTheirBoutsOutOfTheChoices) {
  SmallEvent small;
  small.drawPools();
  EXPECT_EQ(cardsPart(small).at("cardBouts").size(), 15u);
  small.put(keys::out(small.event, "d1", "f006"), "withdrew");
  // f006's five pool bouts leave the list: 15 − 5 = 10.
  EXPECT_EQ(cardsPart(small).at("cardBouts").size(), 10u);
}

}  // namespace
}  // namespace varnel::event
