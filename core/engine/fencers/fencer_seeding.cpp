#include "core/engine/fencers/fencer_seeding.h"

#include <algorithm>
#include <array>
#include <limits>
#include <set>
#include <unordered_set>

namespace varnel::engine {

namespace {

constexpr double unranked = std::numeric_limits<double>::infinity();

std::array<double, 5> columns(const FencerRecord& fencer) {
  std::array<double, 5> positions{};
  const std::array<const std::optional<double>*, 5> values{&fencer.rank, &fencer.second, &fencer.third,
                                                           &fencer.fourth, &fencer.fifth};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto& value = *values[i];
    positions[i] = value && *value != 0 ? *value : unranked;
  }
  return positions;
}

// The source-order ids that are among the fencers, each once, in source order.
std::vector<std::string> fromSource(std::span<const EventFencer> fencers, std::span<const std::string> sourceOrder) {
  std::unordered_set<std::string_view> ids;
  for (const auto& fencer : fencers) ids.insert(fencer.id);
  std::vector<std::string> taken;
  std::unordered_set<std::string_view> seen;
  for (const auto& id : sourceOrder) {
    if (ids.contains(id) && seen.insert(id).second) taken.push_back(id);
  }
  return taken;
}

}  // namespace

int compareByRankings(const FencerRecord& a, const FencerRecord& b) {
  const auto left = columns(a), right = columns(b);
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (left[i] < right[i]) return -1;
    if (right[i] < left[i]) return 1;
  }
  return 0;
}

bool isRanked(const FencerRecord& fencer) {
  const auto positions = columns(fencer);
  return std::any_of(positions.begin(), positions.end(), [](double position) { return position != unranked; });
}

std::map<std::string, int> seedNumbers(std::span<const EventFencer> fencers, std::span<const std::string> sourceOrder) {
  std::map<std::string, int> seeds;
  int next = 1;
  for (auto& id : fromSource(fencers, sourceOrder)) seeds.emplace(std::move(id), next++);

  std::vector<const EventFencer*> ranked;
  for (const auto& fencer : fencers) {
    if (!seeds.contains(fencer.id) && isRanked(fencer)) ranked.push_back(&fencer);
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const EventFencer* a, const EventFencer* b) { return compareByRankings(*a, *b) < 0; });
  // Level fencers share the number of the first of them; the next number counts them all.
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    const bool levelWithPrevious = i > 0 && compareByRankings(*ranked[i - 1], *ranked[i]) == 0;
    const int number = levelWithPrevious ? seeds.at(ranked[i - 1]->id) : next;
    seeds.emplace(ranked[i]->id, number);
    ++next;
  }
  return seeds;
}

std::vector<std::string> firstStageOrder(std::span<const EventFencer> fencers, const RandomSource& random,
                                         std::span<const std::string> sourceOrder) {
  auto order = fromSource(fencers, sourceOrder);
  const std::unordered_set<std::string_view> taken(order.begin(), order.end());

  struct Drawn {
    const EventFencer* fencer;
    double lot;
  };
  std::vector<Drawn> others;
  std::unordered_set<std::string_view> seen;
  for (const auto& fencer : fencers) {
    if (taken.contains(fencer.id) || !seen.insert(fencer.id).second) continue;
    others.push_back({&fencer, random()});
  }
  std::stable_sort(others.begin(), others.end(), [](const Drawn& a, const Drawn& b) {
    const int byRankings = compareByRankings(*a.fencer, *b.fencer);
    return byRankings != 0 ? byRankings < 0 : a.lot < b.lot;
  });
  for (const auto& drawn : others) order.push_back(drawn.fencer->id);
  return order;
}

}  // namespace varnel::engine
