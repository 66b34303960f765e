/*
 * Checks the JSON that eventView builds from one event's fact log, at each point a SmallEvent
 * reaches: before the draw, with pools drawn and fenced, with fencers out, at the end of the
 * tableau, with cards and a clash, and for a second event taken from the first's ranking. Each
 * test writes facts through SmallEvent, reads the view back as parsed JSON and checks members by
 * name. The helpers pull values out of the view's arrays. The two lookups by key throw
 * std::out_of_range when no bout matches, so a missing bout fails the test instead of reading some
 * other bout.
 */
#include "core/views/event_view.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/views/small_event.h"

namespace varnel::views {
namespace {

using testing::fencerId;
using testing::json;
using testing::SmallEvent;
namespace keys = facts::factKeys;

// Collects one string member from each object of a JSON array, in array order; at() throws when an
// item lacks the member, which fails the test.
std::vector<std::string> fieldOf(const json& list, const std::string& field) {
  std::vector<std::string> values;
  for (const auto& item : list) values.push_back(item.at(field).get<std::string>());
  return values;
}

// Reads the id inside each item's nested "fencer" object, the shape that rankings and result
// places share.
std::vector<std::string> fencerIdsOf(const json& list) {
  std::vector<std::string> ids;
  for (const auto& item : list) ids.push_back(item.at("fencer").at("id").get<std::string>());
  return ids;
}

// Returns a reference into the caller's json, so the view it came from must outlive the result.
const json& boutWithKey(const json& bouts, const std::string& key) {
  for (const auto& bout : bouts)
    if (bout.at("key") == key) return bout;
  throw std::out_of_range(key);
}

// Searches every table's bouts in turn, so a bout such as "8/2" is found without knowing which
// table holds it.
const json& tableauBout(const json& tableau, const std::string& key) {
  for (const auto& table : tableau.at("tables"))
    for (const auto& bout : table.at("bouts"))
      if (bout.at("key") == key) return bout;
  throw std::out_of_range(key);
}

TEST(EventView, BeforeTheDrawShowsFencersFormatAndUndrawnStages) {
  SmallEvent small;
  const auto view = small.view();

  EXPECT_EQ(view.at("event"), small.event);
  const auto& fencers = view.at("fencers");
  // The six fencers SmallEvent checks in plus f007, who was entered but never checked in, hence
  // present false at index 6.
  ASSERT_EQ(fencers.size(), 7u);
  EXPECT_EQ(fencers[0].at("id"), "f001");
  // Entered with given "ann" and family "fam1", the fencer is shown as "Ann FAM1".
  EXPECT_EQ(fencers[0].at("name"), "Ann FAM1");
  EXPECT_EQ(fencers[0].at("club"), "Salle Nord");
  EXPECT_EQ(fencers[0].at("present"), true);
  EXPECT_EQ(fencers[6].at("id"), "f007");
  EXPECT_EQ(fencers[6].at("present"), false);
  // Nobody is ranked and nothing is drawn: no seed to show yet.
  EXPECT_EQ(fencers[0].at("seed"), nullptr);

  // The rounds fact comes back as SmallEvent wrote it, in order, one stage per round below.
  EXPECT_EQ(view.at("rounds"), json::parse(R"([{"kind":"pools","hits":5},{"kind":"de","hits":15,"third":false}])"));
  EXPECT_EQ(view.at("preset"), "standard");
  EXPECT_EQ(fieldOf(view.at("stages"), "id"), (std::vector<std::string>{"pools", "elimination"}));
  const auto& pools = view.at("stages")[0];
  EXPECT_EQ(pools.at("kind"), "pools");
  EXPECT_EQ(pools.at("tag"), "");
  EXPECT_EQ(pools.at("drawn"), false);
  EXPECT_EQ(pools.at("pools"), nullptr);
  EXPECT_EQ(pools.at("summary"), nullptr);
  EXPECT_EQ(view.at("stages")[1].at("tableau"), nullptr);
  // Nothing is drawn, so there are no results, and the event names no source.
  EXPECT_EQ(view.at("results"), nullptr);
  EXPECT_EQ(view.at("source"), nullptr);
  EXPECT_EQ(view.at("placement").at("anyDrawn"), false);
  EXPECT_EQ(view.at("placement").at("laterDrawnKind"), nullptr);
}

TEST(EventView, PoolsShowBoutsFromEachFencersSideAndTheRanking) {
  SmallEvent small;
  small.drawPools();
  // The piste and referee written under the pool's place show in its "where", with an empty
  // official alongside.
  small.put(keys::where(small.event, "pool/d1/1"), {{"piste", "3"}, {"referee", "Ref One"}});
  small.fencePools();
  const auto view = small.view();

  EXPECT_EQ(view.at("fencers")[2].at("seed"), 3);
  const auto& stage = view.at("stages")[0];
  EXPECT_EQ(stage.at("drawn"), true);
  const auto& round = stage.at("pools");
  EXPECT_EQ(round.at("draw"), "d1");
  // One pool of six has 6·5/2 = 15 bouts, and fencePools scores every one.
  EXPECT_EQ(round.at("fenced"), 15);
  EXPECT_EQ(round.at("bouts"), 15);
  const auto& pool = round.at("pools")[0];
  EXPECT_EQ(pool.at("number"), 1);
  EXPECT_EQ(pool.at("place"), "pool/d1/1");
  EXPECT_EQ(pool.at("where"), json::parse(R"({"piste":"3","referee":"Ref One","official":""})"));
  EXPECT_EQ(pool.at("second"), nullptr);
  EXPECT_EQ(pool.at("fencers").size(), 6u);
  ASSERT_EQ(pool.at("bouts").size(), 15u);

  // Whichever side the bout order put each fencer on, the result names the stronger as winner
  // and gives the hits in the bout's own right-left order.
  for (const auto& bout : pool.at("bouts")) {
    const auto& result = bout.at("result");
    ASSERT_TRUE(result.is_object()) << bout.at("key");
    // "winner" holds a side name, "right" or "left", which is used here as a member name to reach
    // the winner's fencer.
    const auto& winner = bout.at(result.at("winner").get<std::string>());
    const auto& loser = bout.at(result.at("winner") == "right" ? "left" : "right");
    EXPECT_LT(testing::strengthOf(winner.at("id")), testing::strengthOf(loser.at("id")));
    const auto hits = result.at("hits");
    // Hits come right first: a right winner's 5 is at index 0, a left winner's 5 at index 1.
    EXPECT_EQ(hits[result.at("winner") == "right" ? 0 : 1], 5);
  }
  EXPECT_EQ(boutWithKey(pool.at("bouts"), keys::bout(small.event, "d1", "f002", "f005")).at("annulled"), false);

  // The lower number wins every bout, so the ranking runs f001 to f006 and f001 has 5 victories.
  EXPECT_EQ(fencerIdsOf(round.at("ranking")), (std::vector<std::string>{"f001", "f002", "f003", "f004", "f005", "f006"}));
  EXPECT_EQ(round.at("ranking")[0].at("victories"), 5);
  EXPECT_EQ(pool.at("lines")[5].at("place"), 6);
  EXPECT_EQ(stage.at("summary").at("complete"), true);
  EXPECT_EQ(stage.at("summary").at("ranking").size(), 6u);
  const auto& next = view.at("stages")[1];
  // The elimination stage records what it draws from: draw d1 of the pools stage, complete, with
  // no bouts left.
  EXPECT_EQ(next.at("before"), json::parse(R"({"draw":"d1","from":"pools","complete":true,"remaining":0})"));
  EXPECT_EQ(next.at("drawn"), false);
}

TEST(EventView, ExcludedPoolFencerIsAnnulledAndSummarised) {
  SmallEvent small;
  small.drawPools();
  // Written before fencing; fencePools passes over annulled bouts, so none of f006's bouts get a
  // score.
  small.put(keys::out(small.event, "d1", "f006"), "excluded");
  small.fencePools();
  const auto view = small.view();
  const auto& pool = view.at("stages")[0].at("pools").at("pools")[0];
  for (const auto& fencer : pool.at("fencers")) EXPECT_EQ(fencer.at("out"), fencer.at("id") == "f006" ? json("excluded") : json(nullptr));
  for (const auto& bout : pool.at("bouts")) {
    const bool withSix = bout.at("right").at("id") == "f006" || bout.at("left").at("id") == "f006";
    EXPECT_EQ(bout.at("annulled"), withSix);
  }
  // With f006's five bouts annulled, 15 − 5 = 10 bouts count.
  EXPECT_EQ(view.at("stages")[0].at("pools").at("bouts"), 10);
  EXPECT_EQ(view.at("placement").at("excluded"), json::array({"f006"}));
}

// The engine's notes reach the page as messages, so they read in the page's language.
TEST(EventView, NotesOfFencersOutAreMessages) {
  SmallEvent small;
  small.drawPools();
  // f004 is put out before any bout is fenced and f005 only after, so the two withdrawals get
  // different notes.
  small.put(keys::out(small.event, "d1", "f004"), "withdrew");
  small.put(keys::out(small.event, "d1", "f006"), "excluded");
  small.fencePools();
  small.put(keys::out(small.event, "d1", "f005"), "withdrew");
  const auto view = small.view();
  std::map<std::string, json> notes;
  for (const auto& noted : view.at("stages")[0].at("pools").at("unplaced"))
    notes[noted.at("fencer").at("id")] = noted.at("note");
  EXPECT_EQ(notes, (std::map<std::string, json>{{"f004", {{"key", "did_not_start_360719"}}},
                                                {"f005", {{"key", "did_not_finish_4b1f06"}}},
                                                {"f006", {{"key", "excluded_bef1fd"}}}}));
}

TEST(EventView, AWholeEventEndsInItsTableauAndResults) {
  SmallEvent small;
  small.runToResults();
  const auto view = small.view();

  const auto& stage = view.at("stages")[1];
  EXPECT_EQ(stage.at("id"), "elimination");
  EXPECT_EQ(stage.at("spec"), json::parse(R"({"kind":"de","hits":15,"third":false})"));
  const auto& tableau = stage.at("tableau");
  EXPECT_EQ(tableau.at("id"), "t1");
  // Six seeds fill a table of eight, then four, then two; each table id carries its size.
  EXPECT_EQ(fieldOf(tableau.at("tables"), "id"), (std::vector<std::string>{"main-8", "main-4", "main-2"}));
  EXPECT_EQ(tableau.at("finished"), true);
  EXPECT_EQ(tableau.at("remaining"), 0);
  EXPECT_EQ(tableau.at("ready"), json::array());
  EXPECT_EQ(tableau.at("stale"), false);

  // f001 on top with no bottom fencer, so the bout is a bye.
  const auto& bye = tableauBout(tableau, "8/1");
  EXPECT_EQ(bye.at("bye"), true);
  EXPECT_EQ(bye.at("top").at("id"), "f001");
  EXPECT_EQ(bye.at("bottom"), nullptr);
  // Seed 5 above seed 4: the weaker on top, so the winner is the bottom and the hits say so.
  const auto& fenced = tableauBout(tableau, "8/2");
  EXPECT_EQ(fenced.at("top").at("seed"), 5);
  EXPECT_EQ(fenced.at("bottom").at("id"), "f004");
  // fenceTableau gives the winner 15 and the loser 9, and hits are top first, so a bottom winner
  // reads [9, 15].
  EXPECT_EQ(fenced.at("hits"), json::array({9, 15}));
  EXPECT_EQ(fenced.at("winner"), "bottom");
  // A tableau bout's place is built from the tableau id, the table size and the bout number.
  EXPECT_EQ(fenced.at("place"), "de/t1/8/2");

  const auto& results = view.at("results");
  EXPECT_EQ(results.at("final"), true);
  EXPECT_EQ(fencerIdsOf(results.at("places")), (std::vector<std::string>{"f001", "f002", "f003", "f004", "f005", "f006"}));
  std::vector<int> places;
  for (const auto& place : results.at("places")) places.push_back(place.at("place"));
  // Only the semi-final losers share a place; those out earlier keep their seeding order.
  EXPECT_EQ(places, (std::vector<int>{1, 2, 3, 3, 5, 6}));

  const auto& placement = view.at("placement");
  EXPECT_EQ(placement.at("anyDrawn"), true);
  EXPECT_EQ(placement.at("laterDrawnKind"), "de");
  EXPECT_EQ(placement.at("drawnIn").size(), 6u);
  // One pool and the seven bouts of a table of eight.
  ASSERT_EQ(placement.at("places").size(), 8u);
  // The pool's place comes first, then the tableau bouts from 8/1.
  EXPECT_EQ(placement.at("places")[0].at("place"), "pool/d1/1");
  EXPECT_EQ(placement.at("places")[1].at("place"), "de/t1/8/1");
}

TEST(EventView, CardsAreNamedAndClashesWorded) {
  SmallEvent small;
  // Writes one card fact under the given card id.
  const auto card = [&](const std::string& id, json value) { small.put(keys::card(small.event, id), std::move(value)); };
  // Names a fencer who was never entered; the card is still listed, with an empty name (cards[1]).
  card("2025-05-01T10:05:00.000Z-bbbbbbbb", {{"fencer", "gone"}, {"colour", "red"}, {"at", ""}, {"by", ""}});
  // Written after the red card, yet listed first.
  card("2025-05-01T10:01:00.000Z-aaaaaaaa", {{"fencer", "f002"}, {"colour", "yellow"}, {"at", "Pool 1, bout 3"}, {"by", "Ann"}});
  card("2025-05-01T10:09:00.000Z-cccccccc", {{"fencer", "f002"}, {"colour", "green"}, {"at", ""}, {"by", ""}});

  // A second device checks f003 out while this one checks them in again.
  const auto present = keys::present(small.event, "f003");
  // The entry merged below takes these heads as its parents, the same base as this device's write,
  // so both writes stay as heads and clash.
  const auto before = small.log().headIds(present);
  small.put(present, true);
  // Another device's entry setting the same key to false.
  small.log().merge(std::vector<facts::LogEntry>{{"local.99999999/000001", present, false, before, "2025-05-01T10:02:00.000Z"}});

  const auto view = small.view();
  const auto& cards = view.at("cards");
  ASSERT_EQ(cards.size(), 2u);  // the green card does not read
  EXPECT_EQ(cards[0], json::parse(R"({"card":"2025-05-01T10:01:00.000Z-aaaaaaaa","fencer":"f002","name":"Ann FAM2",
                                       "colour":"yellow","at":"Pool 1, bout 3","bout":"","by":"Ann"})"));
  EXPECT_EQ(cards[1].at("name"), "");

  const auto& clashes = view.at("clashes");
  ASSERT_EQ(clashes.size(), 1u);
  EXPECT_EQ(clashes[0].at("key"), present);
  // Worded as messages the page translates, naming the fencer by the name the list shows.
  EXPECT_EQ(clashes[0].at("what").at("key"), "clash_fencer_here");
  for (const auto& fencer : view.at("fencers")) {
    if (fencer.at("id") == "f003") {
      EXPECT_EQ(clashes[0].at("what").at("values").at("fencer"), fencer.at("name"));
    }
  }
  ASSERT_EQ(clashes[0].at("heads").size(), 2u);
  // Each head is tagged with the device that wrote it, this log's own device first.
  EXPECT_EQ(fieldOf(clashes[0].at("heads"), "device"), (std::vector<std::string>{"local.0a1b2c3d", "local.99999999"}));
  EXPECT_NE(clashes[0].at("heads")[0].at("says"), clashes[0].at("heads")[1].at("says"));
}

TEST(EventView, ADerivedEventShowsWhetherItsSourceStillHolds) {
  SmallEvent small;
  small.drawPools();
  small.fencePools();
  // A second event kept in the same log, with six fencers of its own.
  const std::string derived = "7d1e3f5a-9b2c-4d6e-8f0a-1b3c5d7e9f2b";
  json order = json::array();
  for (int number = 1; number <= 6; ++number) {
    small.put(keys::fencer(derived, fencerId(number)), {{"given", "Ann"}, {"family", "Fam"}});
    order.push_back(fencerId(number));
  }
  // The source fact names the parent event, its stage 1, draw d1, the slice and the order taken.
  const json source{{"event", small.event}, {"stage", 1}, {"draw", "d1"}, {"slice", "all"}, {"order", order}};
  small.put(keys::source(derived), source);

  const auto map = small.log().read();
  // Built from the map directly, because SmallEvent::view only reads its own event.
  auto view = eventView(map, derived);
  ASSERT_TRUE(view.at("source").is_object());
  EXPECT_EQ(json::parse(view.at("source").at("source").dump()), source);
  EXPECT_EQ(view.at("source").at("stale"), false);
  // Stage 1 is the parent's first stage, its pools.
  EXPECT_EQ(view.at("source").at("parentStage").at("id"), "pools");
  // The parent's ranking now; while nothing has changed it equals the order taken.
  EXPECT_EQ(json::parse(view.at("source").at("currentOrder").dump()), order);

  // A score changed in the parent reorders its ranking: what was taken no longer matches.
  small.put(engine::writePoolBout(small.event, "d1", "f006", "f001", {5, 0}, engine::Side::Right));
  small.put(engine::writePoolBout(small.event, "d1", "f006", "f002", {5, 0}, engine::Side::Right));
  small.put(engine::writePoolBout(small.event, "d1", "f006", "f003", {5, 0}, engine::Side::Right));
  small.put(engine::writePoolBout(small.event, "d1", "f006", "f004", {5, 0}, engine::Side::Right));
  small.put(engine::writePoolBout(small.event, "d1", "f006", "f005", {5, 0}, engine::Side::Right));
  const auto changed = small.log().read();
  view = eventView(changed, derived);
  EXPECT_EQ(view.at("source").at("stale"), true);
  EXPECT_EQ(view.at("source").at("currentOrder")[0], "f006");
}

}  // namespace
}  // namespace varnel::views
