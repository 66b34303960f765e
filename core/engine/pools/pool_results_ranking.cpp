/*
 * Builds one ranking line per fencer of `ids` who is not out, credits each bout between two such
 * fencers to both, sorts with ranksAbove, then gives level neighbours one shared place.
 */
#include "core/engine/pools/pool_results_ranking.h"

#include <unordered_map>
#include <unordered_set>

namespace varnel::engine {
namespace {

// Victory ratios compared exactly by cross-multiplying; a fencer without bouts counts as one
// bout without a victory, so a ratio never divides by zero.
int compareRatio(const RankingLine& a, const RankingLine& b) {
  // 3 of 4 against 2 of 3 compares 3×3 = 9 with 2×4 = 8, so the first ranks above; the products
  // are long long so large counts cannot overflow int.
  const long long left = static_cast<long long>(a.victories) * std::max(b.bouts, 1);
  const long long right = static_cast<long long>(b.victories) * std::max(a.bouts, 1);
  return left < right ? -1 : (left > right ? 1 : 0);
}

bool level(const RankingLine& a, const RankingLine& b) {
  return compareRatio(a, b) == 0 && a.indicator == b.indicator && a.scored == b.scored;
}

bool ranksAbove(const RankingLine& a, const RankingLine& b) {
  if (const int ratio = compareRatio(a, b); ratio != 0) return ratio > 0;
  if (a.indicator != b.indicator) return a.indicator > b.indicator;
  return a.scored > b.scored;
}

}  // namespace

std::vector<RankingLine> rankPoolFencers(std::span<const std::string> ids, std::span<const ScoredBout> bouts,
                                         std::span<const std::string> out) {
  const std::unordered_set<std::string_view> outIds(out.begin(), out.end());
  std::vector<RankingLine> lines;
  std::unordered_map<std::string_view, std::size_t> lineOf;
  for (const auto& id : ids) {
    // An id listed twice keeps its first line only.
    if (outIds.contains(id) || lineOf.contains(id)) continue;
    lineOf.emplace(id, lines.size());
    lines.push_back(RankingLine{id});
  }
  auto credit = [&](const std::string& id, int own, int other, bool won) {
    const auto found = lineOf.find(id);
    if (found == lineOf.end()) return;
    auto& line = lines[found->second];
    ++line.bouts;
    line.scored += own;
    line.received += other;
    line.indicator = line.scored - line.received;
    if (won) ++line.victories;
  };
  for (const auto& bout : bouts) {
    if (outIds.contains(bout.right) || outIds.contains(bout.left)) continue;
    // `score` holds left's hits first, so right's own hits are score[1].
    credit(bout.right, bout.score[1], bout.score[0], bout.winner == Side::Right);
    credit(bout.left, bout.score[0], bout.score[1], bout.winner == Side::Left);
  }
  std::stable_sort(lines.begin(), lines.end(), ranksAbove);
  // level uses the same three keys as ranksAbove, so tied lines sit next to each other after the
  // sort and comparing each with the one before is enough.
  for (std::size_t i = 0; i < lines.size(); ++i)
    lines[i].place = i > 0 && level(lines[i], lines[i - 1]) ? lines[i - 1].place : static_cast<int>(i) + 1;
  return lines;
}

}  // namespace varnel::engine
