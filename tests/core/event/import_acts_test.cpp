/*
 * Tests the entry import, the answers to doubtful matches, the import preview, ranking name keys,
 * filling ranking columns and choosing ranking sources. Acts go through `testing::runAct` and are
 * compared as `describe` text. Where an act also reports what it did, the batch's `told` JSON is
 * checked member by member. The preview and ranking helpers are called directly on a derived
 * event. Only `store` writes a batch back, so every other act sees the fixture as built.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/event/entry_import_reading.h"
#include "core/event/event_acts.h"
#include "core/event/ranking_match.h"
#include "tests/core/event/act_results.h"
#include "tests/core/views/small_event.h"

namespace varnel::event {
namespace {

using nlohmann::json;
using views::testing::SmallEvent;
namespace keys = facts::factKeys;
using testing::describe;

// Runs one act on the fixture without storing its batch.
ActResult run(const SmallEvent& small, const json& act, const std::string& by = "") {
  return testing::runAct(small.log(), small.event, act, by);
}

// Writes the batch, as the host does once it is built.
void store(SmallEvent& small, const ActResult& result) {
  for (const auto& pair : std::get<ActBatch>(result).pairs) small.put(pair);
}

// Round-trips `told` through a dump and parse to get a plain json value, which may be null.
json told(const ActResult& result) { return json::parse(std::get<ActBatch>(result).told.dump()); }

// Only the text is set, and the other choices keep their defaults.
ImportChoices listOf(const std::string& text) {
  ImportChoices choices;
  choices.text = text;
  return choices;
}

// An import act from pasted text with no other fields.
json paste(const std::string& text) { return {{"act", "entries_import"}, {"text", text}}; }

const std::string refused = "refused: This change can't be made: ";

// Each case runs an import on a new fixture, compares the batch and then only the told members it
// names.
TEST(EntriesImport, WritesNewAndChangedFencersAndTellsWhatItDid) {
  struct Case {
    const char* what;
    bool drawn;
    json act;
    std::string batch;
    json told;  // only the members given are compared
  };
  // In the first row "ann fam1, Salle Nord" matches f001 whatever the case, so it is counted as
  // the same. "Bo New" appears twice but is written once and listed once under added. The doubtful
  // row matches f003 by name but has another club and no licences on either side, so nothing is
  // written.
  const std::vector<Case> cases{
      {"an entered fencer is unchanged, a new one added, a repeat counted once", false,
       paste("ann fam1, Salle Nord\nBo New, Club X, 3\nBo New, Club X, 3\n"),
       R"(fencer/fedcba98={"club":"Club X","family":"New","given":"Bo","licence":"","nation":"","rank":3.0};)",
       {{"added", {"Bo New"}}, {"changed", json::array()}, {"same", {"ann fam1", "Bo New"}}}},
      {"two new fencers get two ids from one repeating random source", false, paste("A One\nB Two\n"),
       R"(fencer/fedcba98={"club":"","family":"One","given":"A","licence":"","nation":"","rank":null};)"
       R"(fencer/fedcba99={"club":"","family":"Two","given":"B","licence":"","nation":"","rank":null};)",
       {{"added", {"A One", "B Two"}}}},
      {"a new rank updates the entered fencer", false, paste("Ann Fam2, Salle Sud, 4"),
       R"(fencer/f002={"club":"Salle Sud","family":"Fam2","given":"Ann","licence":"","nation":"","rank":4.0};)",
       {{"changed", {"Ann Fam2"}}}},
      {"after the draw the entered rank stays, so nothing changes", true, paste("ann fam2, Salle Sud, 4"), "",
       {{"same", {"ann fam2"}}}},
      {"same names, another club, no licences: asked about, not written", false, paste("Ann Fam3, Elsewhere"), "",
       {{"added", json::array()},
        {"doubtful",
         {{{"fencer", "f003"},
           {"name", "ann fam3"},
           {"was", {{"given", "ann"}, {"family", "fam3"}, {"club", "Salle Nord"}, {"nation", ""}, {"licence", ""}}},
           {"entry", {{"given", "Ann"}, {"family", "Fam3"}, {"club", "Elsewhere"}, {"nation", ""}, {"licence", ""}}}}}}}},
      {"kept off the published pages", false,
       {{"act", "entries_import"}, {"text", "Bo New"}, {"hidden", true}},
       R"(fencer/fedcba98={"club":"","family":"New","given":"Bo","hidden":true,"licence":"","nation":"","rank":null};)",
       json::object()},
      {"the organiser's roles and headings box are obeyed; unread headings are told", false,
       {{"act", "entries_import"},
        {"text", "Name;Club;Points\nBo New;Club X;7\n"},
        {"roles", {"name", "", ""}},
        {"headed", true}},
       R"(fencer/fedcba98={"club":"","family":"New","given":"Bo","licence":"","nation":"","rank":null};)",
       {{"notRead", {"Club", "Points"}}}},
      {"a list naming nobody writes nothing and tells nothing", false, paste(" \n"), "", nullptr},
      {"an ISO-8859-1 file keeps its accents",
       false,
       {{"act", "entries_import"},
        // <?xml version="1.0" encoding="ISO-8859-1"?><Tireurs><Tireur Nom="LEFÈVRE" Prenom="Zoé"/></Tireurs>
        {"file",
         "PD94bWwgdmVyc2lvbj0iMS4wIiBlbmNvZGluZz0iSVNPLTg4NTktMSI/PjxUaXJldXJzPjxUaXJldXIgTm9tPSJMRUbIVlJFIiBQcmVub209"
         "Ilpv6SIvPjwvVGlyZXVycz4="}},
       R"(fencer/fedcba98={"club":"","family":"LEFÈVRE","given":"Zoé","licence":"","nation":"","rank":null};)",
       json::object()},
      {"bytes that are not base64", false, {{"act", "entries_import"}, {"file", "%%%"}},
       refused + "file is not base64.", nullptr},
      {"a role nobody knows", false, {{"act", "entries_import"}, {"text", "x"}, {"roles", {"shoe"}}},
       refused + "a role is not one of the column roles.", nullptr},
  };
  // A fresh fixture per case, drawn when the row asks for it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SmallEvent small;
    if (c.drawn) small.drawPools();
    const auto result = run(small, c.act);
    EXPECT_EQ(describe(result), c.batch);
    // A null told means the batch must report nothing. A refusal has no told to check, so only
    // batches are tested.
    if (c.told.is_null()) {
      if (std::holds_alternative<ActBatch>(result)) {
        EXPECT_TRUE(told(result).is_null());
      }
      continue;
    }
    const auto said = told(result);
    // Members the row leaves out are not compared.
    for (const auto& [member, expected] : c.told.items()) EXPECT_EQ(said[member], expected) << member;
  }
}

// A list imported and stored, then imported again, must give an empty batch.
TEST(EntriesImport, ImportingTheSameListAgainChangesNothing) {
  SmallEvent small;
  const auto list = paste("Bo New, Club X, 3\nCy Other, Club Y\nAnn Fam1, Salle Nord, 2\n");
  // The first import adds Bo and Cy and gives f001 rank 2. Storing it makes the second run see
  // them all as entered.
  store(small, run(small, list));
  const auto again = run(small, list);
  EXPECT_EQ(describe(again), "");
  // Every line is the same, in list order, including Ann Fam1, whose rank 2 is now entered.
  EXPECT_EQ(told(again)["same"], json({"Bo New", "Cy Other", "Ann Fam1"}));
  EXPECT_EQ(told(again)["added"], json::array());
}

// Answers a doubtful match between entered f003 and the list entry below, on a new fixture per
// case.
TEST(EntryDoubtful, EachAnswerWritesItsFactAndTheDrawKeepsClubAndRanks) {
  // Has the same name as f003 but another club, a nation and rank 9.
  const json entry = {{"given", "Ann"}, {"family", "Fam3"}, {"club", "Elsewhere"}, {"nation", "fra"},
                      {"licence", ""},  {"rank", 9}};
  struct Case {
    const char* what;
    bool drawn;
    json act;
    std::string batch;
  };
  // If the answer is same, f003 is overwritten with the list's details. After the draw it keeps
  // its entered club, Salle Nord, and its entered rank, which is null. If the answer is not same,
  // a new fencer is added with a fresh id.
  const std::vector<Case> cases{
      {"the same fencer takes the list's details", false,
       {{"act", "entry_doubtful"}, {"fencer", "f003"}, {"entry", entry}, {"same", true}},
       R"(fencer/f003={"club":"Elsewhere","family":"Fam3","given":"Ann","licence":"","nation":"fra","rank":9.0};)"},
      {"after the draw the same fencer keeps club and rank", true,
       {{"act", "entry_doubtful"}, {"fencer", "f003"}, {"entry", entry}, {"same", true}},
       R"(fencer/f003={"club":"Salle Nord","family":"Fam3","given":"Ann","licence":"","nation":"fra","rank":null};)"},
      {"another fencer is added as the list has them", false,
       {{"act", "entry_doubtful"}, {"fencer", "f003"}, {"entry", entry}, {"same", false}},
       R"(fencer/fedcba98={"club":"Elsewhere","family":"Fam3","given":"Ann","licence":"","nation":"fra","rank":9.0};)"},
      {"the entered fencer is gone", false,
       {{"act", "entry_doubtful"}, {"fencer", "f999"}, {"entry", entry}, {"same", true}},
       refused + "there is no such fencer in this event."},
  };
  // The result is only described and never stored.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SmallEvent small;
    if (c.drawn) small.drawPools();
    EXPECT_EQ(describe(run(small, c.act)), c.batch);
  }
}

// A headed semicolon list with fam1 plus six new rows has 7 data rows. The preview shows five of
// them, and the difference counts 6 new and 1 the same.
TEST(EntriesPreview, ShowsFiveRowsTheRolesAndTheDifference) {
  SmallEvent small;
  const auto map = small.log().read();
  const auto derived = engine::deriveEvent(map, small.event);
  std::string text = "Family;Given;Club\nfam1;ann;Salle Nord\n";
  for (int i = 2; i <= 7; ++i) text += "New" + std::to_string(i) + ";Bo;Club\n";
  auto preview = json::parse(importPreview(readImport(listOf(text)), derived.fencers, false, "foil", "men").dump());
  EXPECT_EQ(preview["format"], "csv");
  EXPECT_EQ(preview["count"], 7);
  EXPECT_EQ(preview["rows"].size(), 5u);
  EXPECT_EQ(preview["dataRows"], 7);
  EXPECT_EQ(preview["roles"], json({"family", "given", "club"}));
  EXPECT_EQ(preview["headings"], json({"Family", "Given", "Club"}));
  EXPECT_EQ(preview["difference"], json({{"new", 6}, {"updated", 0}, {"same", 1}, {"check", 0}}));
  EXPECT_FALSE(preview["noName"]);

  // Unticking the headings box guesses the roles afresh: the heading row becomes a fencer.
  auto unheaded = listOf(text);
  // Without a headings row the roles are guessed again and the heading line counts as an eighth
  // fencer.
  unheaded.headed = false;
  preview = json::parse(importPreview(readImport(unheaded), derived.fencers, false, "foil", "men").dump());
  EXPECT_EQ(preview["roles"], json({"name", "club", "rank"}));
  EXPECT_EQ(preview["count"], 8);
  EXPECT_TRUE(preview["headings"].is_null());

  auto nameless = listOf(text);
  // A club column and two ignored ones leave no name role, so nothing can be counted.
  nameless.roles = std::vector<engine::ColumnRole>{engine::ColumnRole::Club, engine::ColumnRole::Ignore,
                                                   engine::ColumnRole::Ignore};
  preview = json::parse(importPreview(readImport(nameless), derived.fencers, false, "foil", "men").dump());
  EXPECT_TRUE(preview["noName"]);
  EXPECT_EQ(preview["count"], 0);
}

// The preview reads the XML file's weapon and gender and warns when they differ from the event's.
// A mixed event takes it without a warning.
TEST(EntriesPreview, WarnsOfAnXmlFileForAnotherEvent) {
  const std::string xml =
      R"(<BaseCompetitionIndividuelle Arme="E" Sexe="F"><Tireurs><Tireur Nom="A" Prenom="B"/></Tireurs></BaseCompetitionIndividuelle>)";
  struct Case {
    std::string weapon, gender;
    json expected;
  };
  const std::vector<Case> cases{{"epee", "women", nullptr},
                                {"foil", "women", {{"weapon", "epee"}, {"gender", "women"}}},
                                {"epee", "men", {{"weapon", "epee"}, {"gender", "women"}}},
                                {"epee", "mixed", nullptr}};
  for (const auto& c : cases) {
    // There are no entered fencers, as only the otherEvent member is checked.
    const auto preview = json::parse(importPreview(readImport(listOf(xml)), {}, false, c.weapon, c.gender).dump());
    EXPECT_EQ(preview["otherEvent"], c.expected) << c.weapon << " " << c.gender;
  }
}

// A name key lower-cases, drops accents and punctuation, splits on them and sorts the words.
TEST(RankingMatch, NameKeysIgnoreOrderAccentsCaseAndPunctuation) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"John Smith", "john smith"}, {"SMITH, John", "john smith"}, {"Zoë  O'Néill", "neill o zoe"},
      {"  ", ""},                   {"Jean-Luc 2", "2 jean luc"}};
  for (const auto& [name, key] : cases) EXPECT_EQ(rankingNameKey(name), key) << name;
}

// One standing on a ranking list.
json standing(const std::string& name, const std::string& club, int rank) {
  return {{"name", name}, {"club", club}, {"rank", rank}};
}

TEST(RankingsFill, MatchesByNameThenClubAndCountsWhatItReplaced) {
  SmallEvent small;
  // fam1 has a rank of its own; two standings share fam2's name, only one of them its club; fam3's
  // name and club are there twice; fam4 is not on the ranking.
  small.put(keys::fencer(small.event, "f001"), {{"given", "ann"}, {"family", "fam1"}, {"club", "Salle Nord"}, {"rank", 40}});
  // Because the club is compared as spaced and cased, fam3's two standings both match its club, so
  // fam3 is unsure and keeps its rank.
  const json standings = json::array({standing("FAM1, Ann", "", 5), standing("Ann Fam2", "Salle Sud", 2),
                                      standing("Ann Fam2", "Salle Est", 3), standing("Ann Fam3", "Salle Nord", 7),
                                      standing("ann fam3", "salle  nord", 8), standing("Ann Late", "", 1)});
  struct Case {
    const char* what;
    json column;
    std::string batch;
    json replaced;
  };
  // Filling only f002 and f004 writes f002 from its club match, and f004 is not on the ranking.
  // Filling everybody replaces f001's typed 40 with 5, counted once, and adds nothing for fam3.
  // Clearing nulls f001, which is not on the one-entry list. Column 1 is written as "second"
  // beside rank 40.
  const std::vector<Case> cases{
      {"only the fencers listed", {{"at", 0}, {"standings", standings}, {"fencers", {"f002", "f004"}}},
       R"(fencer/f002={"club":"Salle Sud","family":"fam2","given":"ann","licence":"","nation":"","rank":2.0};)", 0},
      {"everybody: a typed rank is replaced and counted, the unsure keep theirs",
       {{"at", 0}, {"standings", standings}},
       R"(fencer/f001={"club":"Salle Nord","family":"fam1","given":"ann","licence":"","nation":"","rank":5.0};)"
       R"(fencer/f002={"club":"Salle Sud","family":"fam2","given":"ann","licence":"","nation":"","rank":2.0};)"
       R"(fencer/f007={"club":"","family":"Late","given":"Ann","licence":"","nation":"","rank":1.0};)",
       1},
      {"clearing empties the column of those not on it",
       {{"at", 0}, {"standings", json::array({standing("Ann Late", "", 1)})}, {"clear", true}},
       R"(fencer/f001={"club":"Salle Nord","family":"fam1","given":"ann","licence":"","nation":"","rank":null};)"
       R"(fencer/f007={"club":"","family":"Late","given":"Ann","licence":"","nation":"","rank":1.0};)",
       1},
      {"a second column is written beside the first",
       {{"at", 1}, {"standings", json::array({standing("Ann Fam1", "", 3)})}, {"fencers", {"f001"}}},
       R"(fencer/f001={"club":"Salle Nord","family":"fam1","given":"ann","licence":"","nation":"","rank":40.0,"second":3.0};)",
       0},
  };
  // Batches are not stored, so every case starts from the same log.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = run(small, {{"act", "rankings_fill"}, {"columns", json::array({c.column})}});
    EXPECT_EQ(describe(result), c.batch);
    // The replaced count for the first column reported by the act.
    EXPECT_EQ(told(result)["replaced"][0]["replaced"], c.replaced);
  }

  const auto map = small.log().read();
  const auto derived = engine::deriveEvent(map, small.event);
  // Of seven fencers, three are found, fam3 is unsure and the other three are missing.
  const auto status = rankingStatus(derived.fencers, std::get<std::vector<RankingStanding>>(parseStandings(standings)));
  EXPECT_EQ(status.found, 3);
  EXPECT_EQ(status.of, 7);
  EXPECT_EQ(status.unsure, std::vector<std::string>{"Ann FAM3"});
  EXPECT_EQ(status.missing.size(), 3u);
}

// Source lists are checked for count, known names and repeats, and both rankings acts are refused
// after the draw.
TEST(RankingsActs, SourcesAreCheckedAndNothingChangesOnceDrawn) {
  struct Case {
    const char* what;
    bool drawn;
    json act;
    std::string batch;
  };
  // Five sources is the limit, a repeat is refused, and column index 5 is out of range.
  const std::vector<Case> cases{
      {"two sources", false, {{"act", "rankings_set"}, {"sources", {"GBR", "fie"}}}, R"(rankings=["GBR","fie"];)"},
      {"none", false, {{"act", "rankings_set"}, {"sources", json::array()}}, "rankings=[];"},
      {"six", false, {{"act", "rankings_set"}, {"sources", {"elo", "fie", "GBR", "USA", "FRA", "GER"}}},
       refused + "an event takes at most five rankings."},
      {"unknown", false, {{"act", "rankings_set"}, {"sources", {"XYZ"}}}, refused + "there is no ranking called XYZ."},
      {"twice", false, {{"act", "rankings_set"}, {"sources", {"elo", "elo"}}}, refused + "a ranking is listed twice."},
      {"after the draw", true, {{"act", "rankings_set"}, {"sources", {"elo"}}},
       refused + "the rankings stay as they are once pools are drawn."},
      {"no fill after the draw", true,
       {{"act", "rankings_fill"}, {"columns", json::array({{{"at", 0}, {"standings", json::array()}}})}},
       refused + "the rankings stay as they are once pools are drawn."},
      {"a sixth column", false,
       {{"act", "rankings_fill"}, {"columns", json::array({{{"at", 5}, {"standings", json::array()}}})}},
       refused + "a ranking column is not one of the five."},
  };
  // A new fixture per case, drawn when the row asks for it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SmallEvent small;
    if (c.drawn) small.drawPools();
    EXPECT_EQ(describe(run(small, c.act)), c.batch);
  }
}

}  // namespace
}  // namespace varnel::event
