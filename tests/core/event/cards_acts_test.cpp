#include <algorithm>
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
namespace keys = facts::factKeys;
using testing::describe;

ActResult run(const SmallEvent& small, const json& act, const std::string& by = "") {
  return testing::runAct(small.log(), small.event, act, by);
}

constexpr const char* now = testing::actTime;
const std::string refused = "refused: This change can't be made: ";

void storeBatch(SmallEvent& small, const ActResult& result) {
  for (const auto& pair : std::get<ActBatch>(result).pairs) small.put(pair);
}

json cardsPart(const SmallEvent& small) {
  const auto map = small.log().read();
  return json::parse(views::cardsPartJson(engine::deriveEvent(map, small.event), map).dump());
}

enum class Setup { Entered, Drawn, TableauDrawn };

void prepare(SmallEvent& small, Setup setup) {
  if (setup == Setup::Entered) return;
  small.drawPools();
  if (setup == Setup::Drawn) return;
  small.fencePools();
  small.drawTableau();
}

struct Case {
  const char* what;
  Setup setup;
  json act;
  std::string expected;  // the batch, or the start of the refusal
};

TEST(CardActs, NotingTakingBackAndExcludingInPools) {
  const std::string cardId = std::string(now) + "-fedcba98";
  const std::vector<Case> cases{
      {"a card against a bout", Setup::Drawn,
       {{"act", "card_note"}, {"fencer", "f002"}, {"colour", "red"}, {"at", "Pool 1, bout 3"}},
       "card/" + cardId + R"(={"at":"Pool 1, bout 3","by":"","colour":"red","fencer":"f002"};)"},
      {"a P-card against no bout", Setup::Entered,
       {{"act", "card_note"}, {"fencer", "f007"}, {"colour", "p-black"}, {"at", ""}},
       "card/" + cardId + R"(={"at":"","by":"","colour":"p-black","fencer":"f007"};)"},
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
      {"excluding with nothing drawn", Setup::Entered, {{"act", "exclude_black"}, {"fencer", "f002"}}, refused},
      {"excluding in the pools", Setup::Drawn, {{"act", "exclude_black"}, {"fencer", "f002"}},
       R"(out/d1/f002="excluded";)"},
      {"excluding someone entered but never drawn", Setup::Drawn, {{"act", "exclude_black"}, {"fencer", "f007"}},
       refused},
      {"excluding someone not in the event", Setup::Drawn, {{"act", "exclude_black"}, {"fencer", "f999"}}, refused},
      // Seeds 1 and 2 wait on byes for a bout that is not ready: the pools are the last place left.
      {"excluding a tableau fencer with no ready bout", Setup::TableauDrawn,
       {{"act", "exclude_black"}, {"fencer", "f001"}}, R"(out/d1/f001="excluded";)"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    SmallEvent small;
    prepare(small, each.setup);
    small.put(keys::card("another-event", "2026-05-01T08:00:00.000Z-11111111"),
              {{"fencer", "f002"}, {"colour", "red"}, {"at", ""}, {"by", ""}});
    const auto got = describe(run(small, each.act));
    if (each.expected.starts_with("refused: "))
      EXPECT_TRUE(got.starts_with(each.expected)) << got;
    else
      EXPECT_EQ(got, each.expected);
  }
}

TEST(CardActs, ACardNotesWhoGaveItAndCanBeTakenBack) {
  SmallEvent small;
  small.drawPools();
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
  EXPECT_TRUE(describe(run(small, {{"act", "card_take_back"}, {"card", card.at("card")}})).starts_with(refused));
}

// Seeds 3 to 6 meet in the table of 8; excluding one there gives the bout to the other, unfenced.
TEST(CardActs, ExcludingAfterABlackCardLosesTheReadyTableauBout) {
  SmallEvent small;
  prepare(small, Setup::TableauDrawn);
  storeBatch(small, run(small, {{"act", "card_note"}, {"fencer", "f004"}, {"colour", "black"}, {"at", "Table of 8, bout 3"}}));
  auto part = cardsPart(small);
  ASSERT_EQ(part.at("blackCards").size(), 1u);
  EXPECT_EQ(part.at("blackCards").at(0).at("fencer"), "f004");
  EXPECT_EQ(part.at("blackCards").at(0).at("at"), "Table of 8, bout 3");

  const auto excluded = run(small, {{"act", "exclude_black"}, {"fencer", "f004"}});
  ASSERT_EQ(std::get<ActBatch>(excluded).pairs.size(), 1u);
  EXPECT_TRUE(std::get<ActBatch>(excluded).pairs[0].key.starts_with(keys::de(small.event, "t1", "")));
  storeBatch(small, excluded);

  const auto stages = small.stages();
  const auto& table = stages.at(1).table.value().tables.at(0);
  const auto bout = std::find_if(table.bouts.begin(), table.bouts.end(), [](const engine::TableauBout& each) {
    return each.top && each.bottom && (each.top->id == "f004" || each.bottom->id == "f004");
  });
  ASSERT_NE(bout, table.bouts.end());
  ASSERT_TRUE(bout->winner.has_value());
  const auto& winner = *bout->winner == engine::BoutSide::Top ? bout->top : bout->bottom;
  EXPECT_EQ(winner->id, "f005");
  EXPECT_FALSE(bout->hits.has_value());
  EXPECT_EQ(bout->out, engine::OutStatus::Excluded);
  // The exclusion is done: the card no longer waits for one.
  EXPECT_TRUE(cardsPart(small).at("blackCards").empty());
}

json poolLabel(json named, int pool, int position) {
  return {{"key", "value1_bout_value2_860ae7"},
          {"values", {{"value1", json::array({std::move(named), " " + std::to_string(pool)})}, {"value2", position}}}};
}

TEST(BoutLabels, PoolBoutsAreNamedByPoolAndByRoundWhenThereAreTwoPoolsRounds) {
  SmallEvent one;
  one.drawPools();
  const auto bouts = one.view().at("stages").at(0).at("pools").at("pools").at(0).at("bouts");
  EXPECT_EQ(bouts.at(0).at("label"), poolLabel({{"key", "pool_f13024"}}, 1, 1));
  EXPECT_EQ(bouts.at(14).at("label"), poolLabel({{"key", "pool_f13024"}}, 1, 15));

  SmallEvent two;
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
  EXPECT_EQ(bouts.at(15).at("stage"), "elimination");
  EXPECT_EQ(bouts.at(15).at("label").at(0), json({{"label", "Table of 8"}}));
  EXPECT_EQ(bouts.at(15).at("label").at(1).at("key"), "bout_value1_49b6c0");
  EXPECT_EQ(bouts.at(17).at("label").at(0), json({{"label", "Semi-finals"}}));
  EXPECT_EQ(bouts.at(19).at("label"), json::array({{{"label", "Final"}}}));  // the final has no number
  for (const auto& bout : bouts) EXPECT_NE(bout.at("fencers").at(0).at("id"), bout.at("fencers").at(1).at("id"));

}

TEST(BoutLabels, AFencerOutOfThePoolTakesTheirBoutsOutOfTheChoices) {
  SmallEvent small;
  small.drawPools();
  EXPECT_EQ(cardsPart(small).at("cardBouts").size(), 15u);
  small.put(keys::out(small.event, "d1", "f006"), "withdrew");
  EXPECT_EQ(cardsPart(small).at("cardBouts").size(), 10u);
}

}  // namespace
}  // namespace varnel::event
