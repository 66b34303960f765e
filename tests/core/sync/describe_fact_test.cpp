#include "core/sync/describe_fact.h"

#include <gtest/gtest.h>

#include "core/facts/fact_log.h"
#include "core/i18n/translators.h"

namespace varnel::sync {
namespace {

using nlohmann::json;

constexpr const char* at = "2025-03-01T09:30:00.000Z";

std::string inEnglish(const Said& said) { return i18n::translatorFor("en").say(said); }

// Two fencers of event E; "f9" was never entered.
facts::FactLog fencersLog() {
  facts::FactLog log("local.aaaaaaaa");
  log.write("event/E/fencer/f1",
            json{{"given", "Jean"}, {"family", "Dupont"}, {"club", "Salle Bonn"}, {"nation", "FRA"},
                 {"licence", "123"}, {"rank", 3}},
            at);
  log.write("event/E/fencer/f2", json{{"name", "anna rossi"}, {"rank", 0}}, at);
  return log;
}

TEST(DescribeFact, wordsEachKindAndItsFallback) {
  struct Case {
    const char* key;
    const char* what;
    json value;
    const char* says;
  };
  const Case cases[] = {
      {"event/E/fencer/f1", "the details of Jean DUPONT", json{{"given", "Jean"}, {"family", "Dupont"},
                                                              {"club", "Salle Bonn"}, {"nation", "FRA"},
                                                              {"licence", "123"}, {"rank", 3}},
       "Jean Dupont, Salle Bonn, FRA, 123, ranked 3"},
      {"event/E/fencer/f1", "the details of Jean DUPONT", json{{"family", "Okafor"}, {"rank", 0}}, "Okafor"},
      {"event/E/fencer/f1", "the details of Jean DUPONT", nullptr, "removed"},
      {"event/E/fencer/f1", "the details of Jean DUPONT", "Jean", "removed"},
      {"event/E/present/f2", "whether Anna ROSSI is here", true, "here"},
      {"event/E/present/f2", "whether Anna ROSSI is here", false, "not here"},
      {"event/E/present/f2", "whether Anna ROSSI is here", "yes", "not here"},
      {"event/E/out/D1/f9", "whether a fencer since removed is out of their pool", "withdrew", "withdrew"},
      {"event/E/out/D1/f9", "whether a fencer since removed is out of their pool", nullptr, "fencing"},
      {"event/E/bout/D1/f1:f2", "the pool bout between Jean DUPONT and Anna ROSSI",
       json{{"hits", {5, 3}}, {"winner", 1}}, "Jean DUPONT 5\u20133 Anna ROSSI, won by Anna ROSSI"},
      {"event/E/bout/D1/f1:f2", "the pool bout between Jean DUPONT and Anna ROSSI",
       json{{"hits", {5, 3}}, {"winner", 2}}, "no score"},
      {"event/E/de/T1/8/1", "a bout of the tableau",
       json{{"fencers", {"f2", "f1"}}, {"hits", {15, 12}}, {"winner", 0}},
       "Anna ROSSI 15\u201312 Jean DUPONT, won by Anna ROSSI"},
      {"event/E/de/T1/8/1", "a bout of the tableau",
       json{{"fencers", {"f2", "f9"}}, {"hits", nullptr}, {"winner", 1}, {"out", "withdrew"}},
       "no bout: a fencer since removed goes through"},
      {"event/E/de/T1/8/1", "a bout of the tableau", nullptr, "no score"},
      {"event/E/where/pool/D1/2/2", "the piste and referee of a pool (pool 2, piste 2)",
       json{{"piste", "3"}, {"referee", "Ms Lee"}}, "piste 3, referee Ms Lee"},
      {"event/E/where/pool/D1/2", "the piste and referee of a pool (pool 2)", json{{"referee", "Ms Lee"}},
       "referee Ms Lee"},
      {"event/E/where/de/T1/8/1", "the piste and referee of a tableau bout", json::object(), "neither"},
      {"event/E/where/de/T1/8/1", "the piste and referee of a tableau bout", 4, "neither"},
      {"event/E/pools", "the draw of the pools", json{{"sizes", {3}}, {"order", {"f1", "f2", "f9"}}},
       "made for 3 fencers"},
      {"event/E/pools", "the draw of the pools", json{{"sizes", {1}}, {"order", {"f1"}}}, "made for 1 fencer"},
      {"event/E/pools/2", "the draw of the pools", nullptr, "thrown away"},
      {"event/E/tableau", "the tableau", json{{"id", "T1"}, {"pools", ""}, {"seeds", {"f1", "f2"}}},
       "made for 2 fencers"},
      {"event/E/tableau", "the tableau", json{{"seeds", {"f1", "f2"}}}, "thrown away"},
      {"event/E/rankings", "a setting (rankings)", json{"fie", "GBR"}, "[\"fie\",\"GBR\"]"},
      {"event/E/rounds", "a setting (rounds)", nullptr, "none"},
      {"event/E/card/c1", "a setting (card)", json{{"colour", "red"}}, "{\"colour\":\"red\"}"},
      {"event/E/colour", "a setting (colour)", 2.5, "2.5"},
      {"event/E/colour", "a setting (colour)", "blue", "blue"},
      {"event/E/colour", "a setting (colour)", true, "true"},
  };
  const auto log = fencersLog();
  const auto map = log.read();
  for (const auto& [key, what, value, says] : cases) {
    const auto description = describeFact(map, "E", key);
    EXPECT_EQ(inEnglish(description.what), what) << key;
    EXPECT_EQ(inEnglish(description.says(value)), says) << key << " " << value.dump();
  }
}

TEST(DescribeFact, aClashOverARemovedFencerOffersRemovedAsAChoice) {
  // Two devices: one changed the club while the other removed the fencer.
  auto log = fencersLog();
  const auto entered = log.entries().front();
  log.merge(std::vector<facts::LogEntry>{
      {"local.bbbbbbbb/000001", entered.key, nullptr, {entered.id}, at},
      {"local.cccccccc/000001", entered.key, json{{"given", "Jean"}, {"family", "Dupont"}, {"club", "Lyon"}},
       {entered.id}, at}});
  const auto map = log.read();
  const auto heads = map.heads(entered.key);
  ASSERT_EQ(heads.size(), 2u);
  const auto description = describeFact(map, "E", entered.key);
  // The first head (the current value) removes the fencer, so the name is gone too.
  EXPECT_EQ(inEnglish(description.what), "the details of a fencer since removed");
  EXPECT_EQ(inEnglish(description.says(heads[0]->value)), "removed");
  EXPECT_EQ(inEnglish(description.says(heads[1]->value)), "Jean Dupont, Lyon");
}

// The page says the question in its own language: every part of it, down to a name that is a
// message itself, comes from the catalogue.
TEST(DescribeFact, isWordedInThePagesLanguage) {
  const auto log = fencersLog();
  const auto map = log.read();
  const auto& french = i18n::translatorFor("fr");
  const auto bout = describeFact(map, "E", "event/E/de/T1/8/1");
  EXPECT_EQ(french.say(bout.what), "un match du tableau");
  EXPECT_EQ(french.say(bout.says(json{{"fencers", {"f2", "f9"}}, {"hits", {15, 12}}, {"winner", 1}})),
            "Anna ROSSI 15\u201312 (tireur retiré depuis), gagné par (tireur retiré depuis)");
  EXPECT_EQ(french.say(bout.says(nullptr)), "pas de score");
  const auto here = describeFact(map, "E", "event/E/present/f9");
  EXPECT_EQ(french.say(here.what), "la présence de (tireur retiré depuis)");
  EXPECT_EQ(french.say(here.says(true)), "présent");
  const auto draw = describeFact(map, "E", "event/E/pools");
  EXPECT_EQ(french.say(draw.says(json{{"sizes", {2}}, {"order", {"f1", "f2"}}})), "fait pour 2 tireurs");
}

}  // namespace
}  // namespace varnel::sync
