#include "core/engine/pools/pool_round_results.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace varnel::engine {
namespace {

std::string unplacedNote(const OutFencer& out) {
  if (out.status == OutStatus::Excluded) return "Excluded";
  return out.started ? "Did not finish" : "Did not start";
}

}  // namespace

void addPoolResults(PoolRound& round, const PoolRoundSpec& spec, const StageSummary* before,
                    std::span<const std::string> drawnOrder) {
  std::vector<ScoredBout> own;
  std::vector<PoolFencer> everyone;
  std::size_t fencerCount = 0;
  for (const auto& pool : round.pools) fencerCount += pool.fencers.size();
  everyone.reserve(fencerCount);
  std::unordered_set<std::string> started;
  for (auto& pool : round.pools) {
    pool.scored.clear();
    for (const auto& bout : pool.bouts) {
      if (bout.result) {
        started.insert(bout.right.id);
        started.insert(bout.left.id);
      }
      if (bout.annulled) continue;
      ++round.bouts;
      if (!bout.result) continue;
      ++round.fenced;
      pool.scored.push_back({bout.right.id, bout.left.id, {bout.result->hits[1], bout.result->hits[0]}, bout.result->winner});
    }
    own.insert(own.end(), pool.scored.begin(), pool.scored.end());
    std::vector<std::string> ids;
    std::vector<std::string> out;
    for (const auto& fencer : pool.fencers) {
      ids.push_back(fencer.id);
      if (fencer.out) out.push_back(fencer.id);
      everyone.push_back(fencer);
    }
    pool.lines = rankPoolFencers(ids, pool.scored, out);
  }
  std::sort(everyone.begin(), everyone.end(), [](const auto& a, const auto& b) { return a.seed < b.seed; });

  // Earlier rounds count unless this round stands alone or follows a tableau.
  round.counted.clear();
  if (!spec.alone && before && before->from == StageKind::Pools) round.counted = before->counted;
  round.counted.insert(round.counted.end(), own.begin(), own.end());

  // A withdrawal or exclusion annuls the fencer's bouts in this round's pool, which `own`
  // already leaves out. Their bouts carried over from an earlier round were complete results of
  // that round and keep counting for their opponents; the out fencer only loses its line.
  std::vector<std::string> ranked;
  for (const auto& fencer : everyone)
    if (!fencer.out) ranked.push_back(fencer.id);
  std::unordered_map<std::string_view, const SeededFencer*> fencerOf;
  for (const auto& fencer : everyone) fencerOf.emplace(fencer.id, &fencer);
  round.ranking.clear();
  round.ranking.reserve(ranked.size());
  for (auto& line : rankPoolFencers(ranked, round.counted)) {
    const auto* fencer = fencerOf.at(line.id);
    round.ranking.push_back(RoundRankingLine{std::move(line), *fencer});
  }

  round.out.clear();
  round.unplaced.clear();
  for (const auto& fencer : everyone) {
    if (!fencer.out) continue;
    OutFencer out{static_cast<const SeededFencer&>(fencer), *fencer.out, started.contains(fencer.id)};
    round.unplaced.push_back({out.fencer, unplacedNote(out)});
    round.out.push_back(std::move(out));
  }

  round.eliminated.clear();
  round.cut.clear();
  round.stale = false;
  if (!before) return;
  if (before->from == StageKind::Pools) round.out.insert(round.out.end(), before->poolOut.begin(), before->poolOut.end());
  round.unplaced.insert(round.unplaced.end(), before->unplaced.begin(), before->unplaced.end());

  std::unordered_set<std::string_view> inDraw;
  for (const auto& fencer : everyone) inDraw.insert(fencer.id);
  for (const auto& line : before->ranking)
    if (!inDraw.contains(line.id)) round.eliminated.push_back({line.fencer, ""});
  round.eliminated.insert(round.eliminated.end(), before->eliminated.begin(), before->eliminated.end());
  for (const auto& eliminated : round.eliminated) round.cut.push_back(eliminated.fencer);

  // Fencers who joined as exempt never came through the ranking before, so they are left out
  // of the comparison with it.
  const std::unordered_set<std::string_view> joined(before->exempt.begin(), before->exempt.end());
  std::vector<std::string> throughRanking;
  for (const auto& id : drawnOrder)
    if (!joined.contains(id)) throughRanking.push_back(id);
  round.stale = !before->complete ||
                stageStale(std::span<const RoundRankingLine>(before->ranking), std::span<const std::string>(throughRanking));
}

}  // namespace varnel::engine
