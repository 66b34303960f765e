#pragma once
// Ranking the fencers of a pool or of a whole pool round, and taking the first N of a ranking
// with the fencers level at the cut.

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "core/engine/fencers/fencer_seeding.h"  // RandomSource
#include "core/engine/pools/pool_results.h"

namespace varnel::engine {

// A bout with a result that counts: `score` is left's hits, then right's.
struct ScoredBout {
  std::string right;
  std::string left;
  std::array<int, 2> score{};
  Side winner = Side::Right;
  bool operator==(const ScoredBout&) const = default;
};

struct RankingLine {
  std::string id;
  int victories = 0;
  int bouts = 0;
  long long scored = 0;
  long long received = 0;
  long long indicator = 0;
  int place = 0;  // 1-based; level fencers share it (1, 2, 2, 4)
  bool operator==(const RankingLine&) const = default;
};

// Ranks `ids` over `bouts`, leaving out the fencers in `out` and every bout they are in. Order:
// victories per bout, then indicator, then hits scored (FIE classification after the pools);
// fencers equal on all three keep the order of `ids`.
std::vector<RankingLine> rankPoolFencers(std::span<const std::string> ids, std::span<const ScoredBout> bouts,
                                         std::span<const std::string> out = {});

// How many lines the first n take once the lines level in place with the n-th are added.
template <class Line>
std::size_t countWithTies(std::span<const Line> ranking, std::size_t n) {
  if (n == 0) return 0;
  if (ranking.size() <= n) return ranking.size();
  std::size_t end = n;
  while (end < ranking.size() && ranking[end].place <= ranking[n - 1].place) ++end;
  return end;
}

// The first n lines and every further line level in place with the n-th; all of a shorter
// ranking. Works on any line type with a `place`.
template <class Line>
std::vector<Line> withTies(std::span<const Line> ranking, std::size_t n) {
  const auto kept = ranking.first(countWithTies(ranking, n));
  return {kept.begin(), kept.end()};
}

// The ids of withTies(ranking, n) by place, fencers on one place put in order by lot: one number
// from `random` per fencer, ascending. A source that always gives the same number keeps the
// ranking's own order.
template <class Line>
std::vector<std::string> qualifiers(std::span<const Line> ranking, std::size_t n, const RandomSource& random) {
  struct Drawn {
    const Line* line;
    double lot;
  };
  std::vector<Drawn> through;
  for (const auto& line : ranking.first(countWithTies(ranking, n))) through.push_back({&line, random()});
  std::stable_sort(through.begin(), through.end(), [](const Drawn& a, const Drawn& b) {
    if (a.line->place != b.line->place) return a.line->place < b.line->place;
    return a.lot < b.lot;
  });
  std::vector<std::string> ids;
  ids.reserve(through.size());
  for (const auto& drawn : through) ids.push_back(drawn.line->id);
  return ids;
}

// Whether a stage drawn from `rankingBefore` would now be drawn differently: `idsNow` (the draw's
// order without the exempt fencers who joined it) must match, place for place, the qualifiers of
// the ranking before. Places are compared, not ids, so a different lot among level fencers is
// no change.
template <class Line>
bool stageStale(std::span<const Line> rankingBefore, std::span<const std::string> idsNow) {
  const auto listed = qualifiers(rankingBefore, idsNow.size(), [] { return 0.0; });
  if (listed.size() != idsNow.size()) return true;
  auto placeOf = [&](const std::string& id) {
    const auto found = std::find_if(rankingBefore.begin(), rankingBefore.end(),
                                    [&](const Line& line) { return line.id == id; });
    return found == rankingBefore.end() ? 0 : found->place;
  };
  for (std::size_t i = 0; i < idsNow.size(); ++i) {
    const int drawn = placeOf(idsNow[i]);
    if (drawn == 0 || drawn != placeOf(listed[i])) return true;
  }
  return false;
}

}  // namespace varnel::engine
