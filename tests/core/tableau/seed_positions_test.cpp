#include "core/engine/tableau/seed_positions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace varnel::engine {
namespace {

TEST(SeedPositions, PublishedTables) {
  EXPECT_EQ(seedPositions(2), (std::vector<int>{1, 2}));
  EXPECT_EQ(seedPositions(4), (std::vector<int>{1, 4, 3, 2}));
  EXPECT_EQ(seedPositions(8), (std::vector<int>{1, 8, 5, 4, 3, 6, 7, 2}));
  EXPECT_EQ(seedPositions(16), (std::vector<int>{1, 16, 9, 8, 5, 12, 13, 4, 3, 14, 11, 6, 7, 10, 15, 2}));
}

// Every seed once; each first-table bout adds up to size + 1; seeds 1 to 2^k are spread so that
// they can only meet once 2^k fencers remain.
TEST(SeedPositions, EveryBracketUpTo256KeepsTheTopSeedsApart) {
  for (int size = 2; size <= 256; size *= 2) {
    const auto lines = seedPositions(size);
    ASSERT_EQ(static_cast<int>(lines.size()), size);
    auto sorted = lines;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(static_cast<std::size_t>(size));
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(sorted, expected) << size;
    for (int k = 0; k < size; k += 2) EXPECT_EQ(lines[k] + lines[k + 1], size + 1) << size << " line " << k;
    for (int group = 2; group <= size; group *= 2) {
      // Each block of size/group lines holds exactly one of the top `group` seeds.
      const int block = size / group;
      for (int start = 0; start < size; start += block) {
        const auto top = std::count_if(lines.begin() + start, lines.begin() + start + block,
                                       [&](int seed) { return seed <= group; });
        EXPECT_EQ(top, 1) << "size " << size << " group " << group << " block at " << start;
      }
    }
  }
}

TEST(SeedPositions, BracketSize) {
  const std::vector<std::pair<int, int>> cases{{0, 2},   {1, 2},   {2, 2},   {3, 4},   {5, 8},
                                               {10, 16}, {16, 16}, {17, 32}, {60, 64}, {129, 256}};
  for (const auto& [seeds, size] : cases) EXPECT_EQ(bracketSize(seeds), size) << seeds;
}

}  // namespace
}  // namespace varnel::engine
