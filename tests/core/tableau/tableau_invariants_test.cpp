// Many brackets fenced with random winners, withdrawals and exclusions, checked against the
// rules every finished tableau keeps whatever happened in it.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "tableau_fixture.h"

namespace varnel::engine {
namespace {

using testing::Competition;
using testing::Decision;
using testing::json;

struct Shape {
  std::string what;
  int fewest;
  int most;
  json options;
};

const std::vector<Shape> shapes{
    {"to the final", 1, 70, json::object()},
    {"third place", 2, 40, {{"third", true}}},
    {"placement 8", 2, 40, {{"placement", 8}}},
    {"placement 16", 8, 70, {{"placement", 16}}},
    {"placement 32", 16, 80, {{"placement", 32}}},
    {"repechage 16", 9, 40, {{"repechage", 16}}},
    {"repechage 32", 9, 80, {{"repechage", 32}}},
    {"repechage 32, placement 8", 17, 64, {{"repechage", 32}, {"placement", 8}}},
    {"repechage 64", 33, 140, {{"repechage", 64}}},
    {"to 8, repechage 16", 9, 40, {{"to", 8}, {"repechage", 16}}},
    {"to 32, repechage 64", 33, 128, {{"to", 32}, {"repechage", 64}}},
    {"to 4", 1, 40, {{"to", 4}}},
    {"to 16", 1, 80, {{"to", 16}}},
};

constexpr int tableauxPerShape = 12;

// Decides bouts at random; now and then the loser withdraws or is excluded, and from then on
// loses every bout by walkover, as the organiser would score it.
class RandomReferee {
 public:
  explicit RandomReferee(std::mt19937& random) : random_(random) {}

  Decision operator()(const TableauBout& bout) {
    const auto topOut = outOf(bout.top->id);
    const auto bottomOut = outOf(bout.bottom->id);
    if (topOut || bottomOut) {
      const bool topLoses = topOut.has_value();
      return {topLoses ? BoutSide::Bottom : BoutSide::Top, topLoses ? topOut : bottomOut};
    }
    const auto winner = chance(0.5) ? BoutSide::Top : BoutSide::Bottom;
    std::optional<OutStatus> out;
    if (chance(0.03)) out = chance(0.5) ? OutStatus::Withdrew : OutStatus::Excluded;
    if (out) out_[winner == BoutSide::Top ? bout.bottom->id : bout.top->id] = *out;
    return {winner, out};
  }

  bool excluded(const std::string& id) const { return outOf(id) == OutStatus::Excluded; }

 private:
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  std::optional<OutStatus> outOf(const std::string& id) const {
    const auto found = out_.find(id);
    return found == out_.end() ? std::nullopt : std::optional(found->second);
  }

  std::mt19937& random_;
  std::map<std::string, OutStatus> out_;
};

std::pair<std::string, std::string> meeting(const std::string& a, const std::string& b) { return std::minmax(a, b); }

// The places a finished tableau gives when nobody is excluded.
std::multiset<int> expectedPlaces(const Tableau& tableau) {
  const int count = static_cast<int>(tableau.seeds.size());
  std::multiset<int> places;
  for (int place = 1; place <= count; ++place) places.insert(place);
  const bool jointThird = tableau.to == 1 && !tableau.placement && count >= 4;
  if (jointThird) {
    places.erase(4);
    places.insert(3);
  }
  return places;
}

// Repechage rounds that set main losers against repechage winners (rounds 2, 4, ...): a pair
// that met before may stay only when no exchange of repechage winners could have avoided it.
void expectNoAvoidableRepeat(const Tableau& tableau, const std::string& context) {
  std::set<std::pair<std::string, std::string>> fenced;
  auto meet = [&](const TableauBout& bout) {
    if (bout.top && bout.bottom) fenced.insert(meeting(bout.top->id, bout.bottom->id));
  };
  auto met = [&](const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return a && b && fenced.contains(meeting(*a, *b));
  };
  for (const auto& table : tableau.tables)
    for (const auto& bout : table.bouts) meet(bout);
  std::set<std::string> previousWinners;
  for (const auto& round : tableau.repechage) {
    if (round.round % 2 == 0) {
      struct Sides {
        std::optional<std::string> main;
        std::optional<std::string> repechage;
      };
      std::vector<Sides> bouts;
      for (const auto& bout : round.bouts) {
        Sides sides;
        for (const auto& fencer : {bout.top, bout.bottom}) {
          if (!fencer) continue;
          (previousWinners.contains(fencer->id) ? sides.repechage : sides.main) = fencer->id;
        }
        bouts.push_back(sides);
      }
      for (std::size_t i = 0; i < bouts.size(); ++i) {
        if (!met(bouts[i].main, bouts[i].repechage)) continue;
        for (std::size_t j = 0; j < bouts.size(); ++j) {
          if (j == i || !bouts[j].repechage) continue;
          EXPECT_TRUE(met(bouts[i].main, bouts[j].repechage) || met(bouts[j].main, bouts[i].repechage))
              << context << ": " << round.name << " bout " << i + 1 << " repeats a pair that exchanging with bout "
              << j + 1 << " avoids";
        }
      }
    }
    previousWinners.clear();
    for (const auto& bout : round.bouts) {
      meet(bout);
      if (bout.winner) previousWinners.insert(*bout.winner == BoutSide::Top ? bout.top->id : bout.bottom->id);
    }
  }
}

TEST(TableauInvariants, RandomBracketsFinishWithOnePlaceForEveryone) {
  std::mt19937 random(20250501);
  int finishedWithExclusions = 0;
  int swapsMade = 0;
  for (const auto& shape : shapes) {
    for (int trial = 0; trial < tableauxPerShape; ++trial) {
      const int count = std::uniform_int_distribution<int>(shape.fewest, shape.most)(random);
      const auto context = shape.what + ", " + std::to_string(count) + " fencers, trial " + std::to_string(trial);
      Competition c;
      c.draw(count, shape.options);
      RandomReferee referee(random);
      const auto tableau = c.fenceAll([&](const TableauBout& bout) { return std::optional(referee(bout)); });

      ASSERT_TRUE(tableau.finished) << context;
      EXPECT_EQ(tableau.remaining, 0) << context;
      EXPECT_TRUE(tableau.ready.empty()) << context;

      // Every seed that was not excluded has exactly one place; the excluded are unplaced.
      std::map<std::string, int> timesPlaced;
      for (const auto& place : tableau.places) ++timesPlaced[place.fencer.id];
      int excluded = 0;
      for (const auto& fencer : tableau.seeds) {
        if (referee.excluded(fencer.id)) {
          ++excluded;
          EXPECT_EQ(timesPlaced[fencer.id], 0) << context << " " << fencer.id;
        } else {
          EXPECT_EQ(timesPlaced[fencer.id], 1) << context << " " << fencer.id;
        }
      }
      EXPECT_EQ(static_cast<int>(tableau.unplaced.size()), excluded) << context;
      if (excluded > 0) ++finishedWithExclusions;

      // The places are those of the rules (joint third without a third-place bout), less the
      // places of the excluded, listed in order.
      auto allowed = expectedPlaces(tableau);
      int previous = 0;
      for (const auto& place : tableau.places) {
        const auto found = allowed.find(place.place);
        EXPECT_TRUE(found != allowed.end()) << context << ": place " << place.place << " given too often";
        if (found != allowed.end()) allowed.erase(found);
        EXPECT_LE(previous, place.place) << context;
        previous = place.place;
      }
      EXPECT_EQ(static_cast<int>(allowed.size()), excluded) << context;

      if (tableau.to > 1) {
        EXPECT_EQ(static_cast<int>(tableau.advancing.size()), std::min(count, tableau.to)) << context;
      }
      expectNoAvoidableRepeat(tableau, context);
      swapsMade += static_cast<int>(tableau.swaps.size());
    }
  }
  // The draws above exercise the awkward paths, not only the easy ones.
  EXPECT_GT(finishedWithExclusions, 5);
  EXPECT_GT(swapsMade, 5);
}

}  // namespace
}  // namespace varnel::engine
