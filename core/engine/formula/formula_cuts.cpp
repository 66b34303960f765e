/*
 * Turns the cut written after a pools round into head counts, and picks the fencers exempt from
 * the first stage. cutAfter finds the cut that directly follows the n-th pools round. cutCount
 * turns its keep into a number of fencers, and cutWithTies widens that number over ties in a
 * ranking. exemptNow takes the best-ranked present fencers when the formula has an exempt number.
 */
#include "core/engine/formula/formula_rounds.h"

#include <algorithm>
#include <cstdint>

#include "core/engine/fencers/fencers.h"

namespace varnel::engine {

int cutCount(const std::optional<CutRound>& cut, int count) {
  if (!cut || !cut->keep) return count;
  const std::int64_t keep = *cut->keep;
  // A percentage is rounded up in 64 bits and capped at count: keeping 80 of 37 gives (2960 + 99)
  // / 100 = 30, since 29.6 rounds up.
  if (cut->percent) return static_cast<int>(std::min<std::int64_t>(count, (count * keep + 99) / 100));
  return static_cast<int>(std::min<std::int64_t>(count, keep));
}

std::optional<CutRound> cutAfter(const Rounds& rounds, int poolOrdinal) {
  int pools = 0;
  for (std::size_t i = 0; i < rounds.size(); ++i) {
    // The increment runs only for pools rounds, because || stops at a round of another kind, so
    // poolOrdinal counts pools rounds from 1 and an ordinal of 0 or less finds nothing.
    if (roundKind(rounds[i]) != RoundKind::Pools || ++pools != poolOrdinal) continue;
    if (i + 1 < rounds.size()) {
      if (const auto* cut = std::get_if<CutRound>(&rounds[i + 1])) return *cut;
    }
    // The pools round was found but no cut directly follows it; a cut further on does not belong
    // to it.
    return std::nullopt;
  }
  return std::nullopt;
}

int cutAfterPools(const Rounds& rounds, int poolOrdinal, int count) {
  return cutCount(cutAfter(rounds, poolOrdinal), count);
}

std::optional<int> cutWithTies(const Rounds& rounds, int poolOrdinal, const std::vector<RoundRankingLine>& ranking) {
  const auto cut = cutAfter(rounds, poolOrdinal);
  const int total = static_cast<int>(ranking.size());
  const int kept = cutCount(cut, total);
  if (!cut || !cut->keep || kept >= total) return std::nullopt;
  const auto through = static_cast<int>(countWithTies(std::span(ranking), static_cast<std::size_t>(kept)));
  // When the ties reach the bottom of the ranking everyone goes through, which is the same as no
  // cut.
  if (through >= total) return std::nullopt;
  return through;
}

namespace {

bool exemptsAnyone(const Rounds& rounds) {
  const auto stages = std::count_if(rounds.begin(), rounds.end(),
                                    [](const Round& round) { return roundKind(round) != RoundKind::Cut; });
  // Exempt fencers need a later stage to join, so it takes at least two rounds other than cuts.
  return exemptCount(rounds) > 0 && stages >= 2;
}

}  // namespace

std::vector<std::string> exemptNow(const facts::FactMap& facts, std::string_view event, const Rounds& rounds) {
  if (!exemptsAnyone(rounds)) return {};
  return exemptNow(eventFencers(facts, event), rounds);
}

std::vector<std::string> exemptNow(std::span<const EventFencer> fencers, const Rounds& rounds) {
  if (!exemptsAnyone(rounds)) return {};
  // A rank of 0 means unranked, as everywhere in seeding; it must not put a fencer first.
  std::vector<const EventFencer*> ranked;
  for (const auto& fencer : fencers)
    if (fencer.present && fencer.rank && *fencer.rank != 0) ranked.push_back(&fencer);
  std::sort(ranked.begin(), ranked.end(), [](const EventFencer* a, const EventFencer* b) {
    if (*a->rank != *b->rank) return *a->rank < *b->rank;
    return a->id < b->id;
  });
  const auto exempt = static_cast<std::size_t>(exemptCount(rounds));
  std::vector<std::string> ids;
  // When fewer fencers are ranked than the exempt number, all of the ranked ones are exempt.
  for (std::size_t i = 0; i < ranked.size() && i < exempt; ++i) ids.push_back(ranked[i]->id);
  return ids;
}

}  // namespace varnel::engine
