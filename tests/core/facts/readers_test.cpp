#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/facts/fact_log.h"
#include "core/facts/kind_readers.h"
#include "core/facts/read_fact.h"
#include "core/facts/value_readers.h"

namespace varnel::facts {
namespace {

using nlohmann::json;

std::optional<json> maybe(const char* text) {
  if (text == nullptr) return std::nullopt;
  return json::parse(text);
}

TEST(FactReaders, BuildingBlocksPassOnlyTheirShapes) {
  const auto oneOfAB = readers::oneOf({"a", "b"});
  const auto pairOfCounts = readers::pairOf(readers::count);
  const auto countOrNull = readers::orNull(readers::count);
  const struct {
    const char* what;
    readers::Reader reader;
    const char* input;
    const char* expected;  // nullptr: fails
  } cases[] = {
      {"text", readers::text, R"("")", R"("")"},
      {"text", readers::text, "1", nullptr},
      {"flag", readers::flag, "false", "false"},
      {"flag", readers::flag, "0", nullptr},
      {"number", readers::number, "-2.5", "-2.5"},
      {"number", readers::number, R"("2")", nullptr},
      {"count", readers::count, "0", "0"},
      {"count", readers::count, "5.0", "5"},
      {"count", readers::count, "2.5", nullptr},
      {"count", readers::count, "-1", nullptr},
      {"count", readers::count, R"("3")", nullptr},
      {"count", readers::count, "true", nullptr},
      {"side", readers::side, "1", "1"},
      {"side", readers::side, "0.0", "0"},
      {"side", readers::side, "2", nullptr},
      {"side", readers::side, "0.5", nullptr},
      {"side", readers::side, "true", nullptr},
      {"one of", oneOfAB, R"("b")", R"("b")"},
      {"one of", oneOfAB, R"("B")", nullptr},
      {"pair", pairOfCounts, "[5, 3]", "[5, 3]"},
      {"pair", pairOfCounts, "[5]", nullptr},
      {"pair", pairOfCounts, "[5, 3, 1]", nullptr},
      {"pair", pairOfCounts, "[5, -3]", nullptr},
      {"or null", countOrNull, "null", "null"},
      {"or null", countOrNull, "4", "4"},
      {"or null", countOrNull, "-4", nullptr},
  };
  for (const auto& [what, reader, input, expected] : cases) {
    EXPECT_EQ(reader(json::parse(input)), maybe(expected)) << what << " " << input;
  }
  EXPECT_EQ(readers::number(json(std::numeric_limits<double>::infinity())), std::nullopt);
  EXPECT_EQ(readers::number(json(std::nan(""))), std::nullopt);
  EXPECT_EQ(readers::count(json(-0.0)), json(0));
}

// Each kind: a value that passes, one with an unknown field (dropped), one with a failing
// optional field (dropped) and one with a failing required field (absent).
TEST(FactReaders, EveryKindKeepsKnownFieldsOnly) {
  const struct {
    FactKind kind;
    const char* input;
    const char* expected;  // nullptr: ignored
  } cases[] = {
      {FactKind::Present, "true", "true"},
      {FactKind::Present, R"("yes")", nullptr},

      {FactKind::Format, R"({"pools":2,"de":true,"x":1})", R"({"pools":2,"de":true})"},
      {FactKind::Format, R"({"pools":-2,"de":true})", R"({"de":true})"},
      {FactKind::Format, "[]", nullptr},

      {FactKind::Targets, R"({"pool":5,"de":15,"rounds":[5,4],"x":1})", R"({"pool":5,"de":15,"rounds":[5,4]})"},
      {FactKind::Targets, R"({"pool":5,"rounds":[5,4.5]})", R"({"pool":5})"},

      {FactKind::Rounds,
       R"([{"kind":"pools","hits":5,"alone":true,"x":1},{"kind":"cut","keep":null,"percent":"yes"},
           {"kind":"de","hits":15,"third":false,"to":8,"placement":-1}])",
       R"([{"kind":"pools","hits":5,"alone":true},{"kind":"cut","keep":null},{"kind":"de","hits":15,"third":false,"to":8}])"},
      {FactKind::Rounds, R"([{"kind":"pools","hits":5},{"kind":"swiss","hits":5}])", nullptr},
      {FactKind::Rounds, R"([{"kind":"pools","hits":3.5}])", nullptr},
      {FactKind::Rounds, R"([{"kind":"de","hits":15}])", nullptr},
      {FactKind::Rounds, R"([{"kind":"cut"}])", nullptr},
      {FactKind::Rounds, R"([5])", nullptr},
      {FactKind::Rounds, R"([])", R"([])"},

      {FactKind::Rankings, R"(["fie","GBR"])", R"(["fie","GBR"])"},
      {FactKind::Rankings, R"(["fie",2])", nullptr},

      {FactKind::Pools,
       R"({"id":"d1","sizes":[3],"order":["a","b","c"],"after":"d0","exempt":["x"],"wheelchair":false,"y":1,
           "made":{"pools":[["a","b","c"]],"moves":[{"id":"a","from":0,"to":1,"z":2}],
                   "clashes":[{"pool":0,"criterion":"club","value":"x","ids":["a","b"]}]}})",
       R"({"id":"d1","sizes":[3],"order":["a","b","c"],"after":"d0","exempt":["x"],"wheelchair":false,
           "made":{"pools":[["a","b","c"]],"moves":[{"id":"a","from":0,"to":1}],
                   "clashes":[{"pool":0,"criterion":"club","value":"x","ids":["a","b"]}]}})"},
      {FactKind::Pools, R"({"sizes":[3],"order":["a","b","c"],"made":{"pools":[["a","b","c"]],"moves":[]}})",
       R"({"sizes":[3],"order":["a","b","c"]})"},
      {FactKind::Pools, R"({"sizes":[3],"order":["a",1,"c"]})", nullptr},

      {FactKind::Bout, R"({"hits":[5,3],"winner":0,"x":1})", R"({"hits":[5,3],"winner":0})"},
      {FactKind::Bout, R"({"hits":[5,3],"winner":2})", nullptr},
      {FactKind::Bout, R"({"hits":[5],"winner":0})", nullptr},

      {FactKind::Move, R"({"pool":2,"reason":"club","x":1})", R"({"pool":2,"reason":"club"})"},
      {FactKind::Move, R"({"pool":2,"reason":7})", R"({"pool":2})"},
      {FactKind::Move, R"({"pool":"2"})", nullptr},

      {FactKind::Late, R"({"pool":0,"x":1})", R"({"pool":0})"},
      {FactKind::Late, R"({})", nullptr},

      {FactKind::Out, R"("withdrew")", R"("withdrew")"},
      {FactKind::Out, R"("excluded")", R"("excluded")"},
      {FactKind::Out, R"("injured")", nullptr},

      {FactKind::Tableau,
       R"({"id":"t","pools":"","seeds":["a","b"],"third":true,"placement":8,"repechage":0,"exempt":[],"to":4,"x":1})",
       R"({"id":"t","pools":"","seeds":["a","b"],"third":true,"placement":8,"repechage":0,"exempt":[],"to":4})"},
      {FactKind::Tableau, R"({"id":"t","pools":"d","seeds":["a"],"third":1})", R"({"id":"t","pools":"d","seeds":["a"]})"},
      {FactKind::Tableau, R"({"id":"t","seeds":["a"]})", nullptr},

      {FactKind::De, R"({"fencers":["a","b"],"hits":[15,9],"winner":0,"x":1})",
       R"({"fencers":["a","b"],"hits":[15,9],"winner":0})"},
      {FactKind::De, R"({"fencers":["a","b"],"hits":null,"winner":1,"out":"withdrew"})",
       R"({"fencers":["a","b"],"hits":null,"winner":1,"out":"withdrew"})"},
      {FactKind::De, R"({"fencers":["a","b"],"hits":null,"winner":1,"out":"tired"})",
       R"({"fencers":["a","b"],"hits":null,"winner":1})"},
      {FactKind::De, R"({"fencers":["a","b"],"winner":1})", nullptr},
      {FactKind::De, R"({"fencers":["a"],"hits":null,"winner":1})", nullptr},

      {FactKind::Card, R"({"fencer":"a","colour":"p-red","at":"Pool 1","by":"","x":1})",
       R"({"fencer":"a","colour":"p-red","at":"Pool 1","by":""})"},
      {FactKind::Card, R"({"fencer":"a","colour":"green","at":"Pool 1","by":""})", nullptr},

      {FactKind::Where, R"({"piste":"3","referee":"Ann","official":"r1","x":1})",
       R"({"piste":"3","referee":"Ann","official":"r1"})"},
      {FactKind::Where, R"({"piste":4})", R"({"piste":"","referee":""})"},
      {FactKind::Where, R"("3")", nullptr},

      {FactKind::Source, R"({"event":"e0","stage":2,"draw":"d","slice":"advanced","order":["a"],"x":1})",
       R"({"event":"e0","stage":2,"draw":"d","slice":"advanced","order":["a"]})"},
      {FactKind::Source, R"({"event":"e0","stage":2,"draw":"d","slice":"some","order":["a"]})", nullptr},
  };
  for (const auto& [kind, input, expected] : cases) {
    EXPECT_EQ(readKindValue(kind, json::parse(input)), maybe(expected)) << factKindName(kind) << " " << input;
  }
  for (const auto kind : allFactKinds) EXPECT_EQ(readKindValue(kind, nullptr), std::nullopt) << factKindName(kind);
}

TEST(FactReaders, FencerRecordsAreFilledIn) {
  const struct {
    const char* input;
    const char* expected;  // nullptr: ignored
  } cases[] = {
      {"{}", R"({"given":"","family":"","club":"","nation":"","licence":"","rank":null})"},
      {R"({"name":"Jean DUPONT","given":"Jean-Luc","club":7,"rank":"3","second":0,"third":4,"fifth":2.5,
           "gender":"mixed","hidden":1,"x":1})",
       R"({"given":"Jean-Luc","family":"DUPONT","club":"","nation":"","licence":"","rank":null,"third":4,"fifth":2.5})"},
      {R"({"name":"Ana de la Cruz","family":"Cruz","nation":"ESP","licence":"L1","rank":12,"gender":"women","hidden":true})",
       R"({"given":"Ana","family":"Cruz","club":"","nation":"ESP","licence":"L1","rank":12,"gender":"women","hidden":true})"},
      {R"({"name":"","given":5})", R"({"given":"","family":"","club":"","nation":"","licence":"","rank":null})"},
      {"[]", nullptr},
      {R"("Jean DUPONT")", nullptr},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(readKindValue(FactKind::Fencer, json::parse(input)), maybe(expected)) << input;
  }
}

TEST(FactReaders, ReadFactValueTellsRemovedFromUnreadable) {
  EXPECT_EQ(readFactValue("event/E/bout/d/a:b", nullptr), json(nullptr));
  EXPECT_EQ(readFactValue("event/E/bout/d/a:b", json{{"hits", {5, 3}}, {"winner", 2}}), std::nullopt);
  EXPECT_EQ(readFactValue("event/E/out/d/a", "withdrew"), json("withdrew"));
  EXPECT_EQ(readFactValue("events/E/out/d/a", "withdrew"), std::nullopt);
}

TEST(FactReaders, ReadFactPassesTheCurrentValueThroughItsKindsReader) {
  FactLog log("d");
  const std::string at = "2025-03-01T09:30:00.000Z";
  log.write(factKeys::bout("E", "d", "b", "a"), json{{"hits", {5, 3}}, {"winner", 0}, {"x", 1}}, at);
  log.write(factKeys::pools("E", 2), json{{"sizes", {3}}, {"order", {"a", "b", "c"}}}, at);
  log.write(factKeys::pools("E"), json{{"sizes", {3}}, {"order", {"a", 1}}}, at);
  log.write("event/E/pools/1", json{{"sizes", {3}}, {"order", {"a", "b", "c"}}}, at);
  const auto map = log.read();
  EXPECT_EQ(readFact(map, FactKind::Bout, "E", "d", "a", "b"), (json{{"hits", {5, 3}}, {"winner", 0}}));
  EXPECT_EQ(readFact(map, FactKind::Pools, "E"), std::nullopt) << "a bad order fails the draw";
  EXPECT_TRUE(readFact(map, FactKind::Pools, "E", "2"));
  EXPECT_TRUE(readFact(map, "event/E/pools/1")) << "a key of its own, not the first pool round";
}

}  // namespace
}  // namespace varnel::facts
