#include <gtest/gtest.h>

#include <random>

#include "core/engine/fencers/fencers.h"
#include "core/facts/fact_keys.h"
#include "core/facts/fact_log.h"

namespace varnel::engine {
namespace {

using nlohmann::json;

FencerRecord named(std::string given, std::string family, std::string club = "", std::string licence = "") {
  FencerRecord record;
  record.given = std::move(given);
  record.family = std::move(family);
  record.club = std::move(club);
  record.licence = std::move(licence);
  return record;
}

EventFencer ranked(std::string id, std::optional<double> rank, std::optional<double> second = std::nullopt) {
  EventFencer fencer;
  fencer.id = std::move(id);
  fencer.rank = rank;
  fencer.second = second;
  return fencer;
}

TEST(Fencers, EventFencersAreListedByNameWithoutCaseOrAccentsThenById) {
  facts::FactLog log("d");
  const std::string at = "2025-03-01T09:30:00.000Z";
  const auto add = [&](const std::string& id, json value) { log.write(facts::factKeys::fencer("E", id), value, at); };
  add("f5", {{"given", "Zoe"}, {"family", "Eliot"}});
  add("f4", {{"given", "anna"}, {"family", "élan"}});
  add("f3", {{"given", "Anna"}, {"family", "Elan"}});  // equal to f4 at base strength: by id
  add("f2", {{"name", "Bruno ÅBERG"}});
  add("f1", {{"given", "Carl"}, {"family", "Ozil"}});
  add("f6", json::array());                         // not a record
  add("f7", {{"given", "Removed"}, {"family", "A"}});
  log.write(facts::factKeys::fencer("E", "f7"), nullptr, at);
  log.write("event/E/fencer/x/y", {{"family", "Nested"}}, at);
  log.write(facts::factKeys::fencer("other", "f9"), {{"family", "Other event"}}, at);
  log.write(facts::factKeys::present("E", "f3"), true, at);
  log.write(facts::factKeys::present("E", "f4"), "yes", at);

  const auto fencers = eventFencers(log.read(), "E");
  std::vector<std::string> ids;
  for (const auto& fencer : fencers) ids.push_back(fencer.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"f2", "f3", "f4", "f5", "f1"}));
  EXPECT_EQ(fencers[0].name, "Bruno ÅBERG");
  EXPECT_EQ(fencers[2].name, "Anna ÉLAN");
  EXPECT_TRUE(fencers[1].present);
  EXPECT_FALSE(fencers[2].present) << "a presence value that fails its reader is absent";
}

TEST(Fencers, RecordValueRoundTripsAndKeepsOnlySetColumns) {
  const auto record = FencerRecord::fromValue(
      json{{"given", "Ann"}, {"family", "Lee"}, {"rank", 3}, {"third", 7}, {"gender", "women"}, {"hidden", true}});
  ASSERT_TRUE(record);
  EXPECT_EQ(record->toValue(), (json{{"given", "Ann"}, {"family", "Lee"}, {"club", ""}, {"nation", ""}, {"licence", ""},
                                     {"rank", 3}, {"third", 7}, {"gender", "women"}, {"hidden", true}}));
  EXPECT_EQ(FencerRecord::fromValue(record->toValue()), record);
  EXPECT_EQ(FencerRecord::fromValue(json("Ann Lee")), std::nullopt);
}

TEST(Fencers, DetailsTakeRanksFromTheOtherRecord) {
  auto record = named("Ann", "Lee", "Club", "L1");
  record.rank = 2;
  record.second = 4;
  record.gender = "women";
  record.hidden = true;
  FencerRecord ranks;
  ranks.second = 0;
  ranks.fourth = 9;
  const auto details = fencerDetails(record, ranks);
  EXPECT_EQ(details.rank, std::nullopt);
  EXPECT_EQ(details.second, std::nullopt) << "a zero column is unset";
  EXPECT_EQ(details.fourth, 9);
  EXPECT_EQ(details.club, "Club");
  EXPECT_EQ(details.gender, "women");
  EXPECT_TRUE(details.hidden);
}

TEST(Fencers, NormaliseClub) {
  EXPECT_EQ(normaliseClub("  Salle  Bo\tNN "), "salle bo nn");
  EXPECT_EQ(normaliseClub("ÉPÉE\u00A0Club"), "épée club");
  EXPECT_EQ(normaliseClub(""), "");
}

TEST(Fencers, SameFencer) {
  const struct {
    FencerRecord a, b;
    bool same, sameNamesOnly;
  } cases[] = {
      {named("Ann", "Lee", "A", "12345"), named("Other", "Name", "B", "12345"), true, false},
      {named("Ann", "Lee", "A", "12345"), named("Ann", "Lee", "A", "54321"), false, false},
      {named("Ann", "Lee", "Club"), named("ANN", "lee", "club", "12345"), true, true},
      {named("Ann", "Lee", "Club"), named("Ann", "Lee", "Other"), false, true},
      {named("Ann", "Lee"), named("Anne", "Lee"), false, false},
  };
  for (const auto& [a, b, same, sameNamesOnly] : cases) {
    EXPECT_EQ(sameFencer(a, b), same) << a.given << " " << b.given;
    EXPECT_EQ(sameNames(a, b), sameNamesOnly) << a.given << " " << b.given;
  }
}

TEST(Fencers, CompareByRankings) {
  const struct {
    EventFencer a, b;
    int expected;
  } cases[] = {
      {ranked("a", 3), ranked("b", std::nullopt), -1},
      {ranked("a", 0), ranked("b", 9), 1},
      {ranked("a", 4, 10), ranked("b", 4), -1},
      {ranked("a", std::nullopt, 2), ranked("b", std::nullopt, 1), 1},
      {ranked("a", 4, 0), ranked("b", 4), 0},
      {ranked("a", std::nullopt), ranked("b", 0), 0},
  };
  for (const auto& [a, b, expected] : cases) {
    const int compared = compareByRankings(a, b);
    EXPECT_EQ((compared > 0) - (compared < 0), expected);
  }
}

TEST(Fencers, SeedNumbersShareLevelPlacesAndSkipUnranked) {
  const std::vector<EventFencer> fencers{ranked("e", 5),          ranked("c", 2),         ranked("a", 1),
                                         ranked("d", 2),          ranked("u", std::nullopt), ranked("s", 7),
                                         ranked("z", 0, 3)};
  const std::vector<std::string> noSource;
  EXPECT_EQ(seedNumbers(fencers, noSource),
            (std::map<std::string, int>{{"a", 1}, {"c", 2}, {"d", 2}, {"e", 4}, {"s", 5}, {"z", 6}}));

  const std::vector<std::string> source{"s", "gone", "u", "s"};
  EXPECT_EQ(seedNumbers(fencers, source),
            (std::map<std::string, int>{{"s", 1}, {"u", 2}, {"a", 3}, {"c", 4}, {"d", 4}, {"e", 6}, {"z", 7}}));
}

TEST(Fencers, FirstStageOrderIsSourceThenRankingsThenLot) {
  std::vector<EventFencer> fencers{ranked("u1", std::nullopt), ranked("r2", 2), ranked("u2", std::nullopt),
                                   ranked("src", 9),           ranked("r1", 1), ranked("u3", 0)};
  const std::vector<std::string> source{"missing", "src"};
  const auto orderWithSeed = [&](unsigned seed) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    return firstStageOrder(fencers, [&] { return unit(engine); }, source);
  };

  const auto order = orderWithSeed(7);
  EXPECT_EQ(orderWithSeed(7), order) << "a fixed random source gives a fixed order";
  ASSERT_EQ(order.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 3), (std::vector<std::string>{"src", "r1", "r2"}));
  std::vector<std::string> lot(order.begin() + 3, order.end());
  std::sort(lot.begin(), lot.end());
  EXPECT_EQ(lot, (std::vector<std::string>{"u1", "u2", "u3"}));

  // The lot follows the numbers drawn, one per fencer outside the source order, in list order.
  std::vector<double> draws{0.9, 0.5, 0.1, 0.7, 0.3};
  std::size_t next = 0;
  EXPECT_EQ(firstStageOrder(fencers, [&] { return draws.at(next++); }, source),
            (std::vector<std::string>{"src", "r1", "r2", "u2", "u3", "u1"}));
  EXPECT_EQ(next, draws.size());
}

}  // namespace
}  // namespace varnel::engine
