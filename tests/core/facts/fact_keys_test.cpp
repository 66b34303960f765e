#include <gtest/gtest.h>

#include "core/facts/fact_keys.h"

namespace varnel::facts {
namespace {

using nlohmann::json;

TEST(FactKeys, BuildersGiveTheKeyOfEachKind) {
  const struct {
    std::string built;
    std::string expected;
  } cases[] = {
      {factKeys::fencer("E", "f1"), "event/E/fencer/f1"},
      {factKeys::present("E", "f1"), "event/E/present/f1"},
      {factKeys::format("E"), "event/E/format"},
      {factKeys::targets("E"), "event/E/targets"},
      {factKeys::rounds("E"), "event/E/rounds"},
      {factKeys::pools("E"), "event/E/pools"},
      {factKeys::pools("E", 1), "event/E/pools"},
      {factKeys::pools("E", 2), "event/E/pools/2"},
      {factKeys::bout("E", "d", "b2", "a1"), "event/E/bout/d/a1:b2"},
      {factKeys::bout("E", "d", "a1", "b2"), "event/E/bout/d/a1:b2"},
      {factKeys::bout("E", "", "a1", "b2"), "event/E/bout//a1:b2"},  // a draw without an id
      {factKeys::move("E", "d", "f1"), "event/E/move/d/f1"},
      {factKeys::late("E", "d", "f1"), "event/E/late/d/f1"},
      {factKeys::out("E", "d", "f1"), "event/E/out/d/f1"},
      {factKeys::tableau("E"), "event/E/tableau"},
      {factKeys::tableau("E", 3), "event/E/tableau/3"},
      {factKeys::de("E", "t", "64/1"), "event/E/de/t/64/1"},
      {factKeys::card("E", "2025-03-01T09:30:00.000Z-1a2b3c4d"), "event/E/card/2025-03-01T09:30:00.000Z-1a2b3c4d"},
      {factKeys::where("E", "pool/d/3/2"), "event/E/where/pool/d/3/2"},
      {factKeys::source("E"), "event/E/source"},
      {factKey(FactKind::Rankings, "E"), "event/E/rankings"},
      {factKey(FactKind::Pools, "E", "1"), "event/E/pools"},
      // An empty last part is the prefix that lists the kind.
      {factKeys::fencer("E", ""), "event/E/fencer/"},
      {factKeys::out("E", "d", ""), "event/E/out/d/"},
      {factKeys::bout("E", "d", "", ""), "event/E/bout/d/"},
      {factKeys::de("E", "t", ""), "event/E/de/t/"},
  };
  for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

TEST(FactKeys, FactPairCarriesKeyAndValue) {
  const auto pair = factPair(FactKind::Rankings, "E", {}, json::array({"fie", "GBR"}));
  EXPECT_EQ(pair, (FactPair{"event/E/rankings", json::array({"fie", "GBR"})}));
  EXPECT_EQ(factPair(FactKind::Bout, "E", {"d", "z", "a"}, nullptr).key, "event/E/bout/d/a:z");
}

TEST(FactKeys, ParseTakesKeysApartAndRefusesOthers) {
  const struct {
    std::string key;
    std::optional<ParsedFactKey> expected;
  } cases[] = {
      {"event/E/fencer/f1", ParsedFactKey{"E", FactKind::Fencer, {"f1"}}},
      {"event/E/pools", ParsedFactKey{"E", FactKind::Pools, {}}},
      {"event/E/pools/1", ParsedFactKey{"E", FactKind::Pools, {"1"}}},  // not the first pool round
      {"event/E/de/t/64/1", ParsedFactKey{"E", FactKind::De, {"t", "64", "1"}}},
      {"event/E/bout//a:b", ParsedFactKey{"E", FactKind::Bout, {"", "a:b"}}},
      {"event/E/fencer/", ParsedFactKey{"E", FactKind::Fencer, {""}}},
      {"event//fencer/x", std::nullopt},
      {"events/E/fencer/x", std::nullopt},
      {"event/E/fencers/x", std::nullopt},
      {"event/E/", std::nullopt},
      {"event/E", std::nullopt},
      {"event/", std::nullopt},
      {"", std::nullopt},
      {"Event/E/fencer/x", std::nullopt},
  };
  for (const auto& [key, expected] : cases) {
    EXPECT_EQ(parseFactKey(key), expected) << key;
    EXPECT_EQ(kindOfKey(key), expected ? std::optional(expected->kind) : std::nullopt) << key;
  }
}

TEST(FactKeys, EveryKindNameRoundTrips) {
  for (const auto kind : allFactKinds) EXPECT_EQ(factKindFromName(factKindName(kind)), kind);
  EXPECT_EQ(factKindFromName("Fencer"), std::nullopt);
}

}  // namespace
}  // namespace varnel::facts
