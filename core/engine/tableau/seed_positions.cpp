/*
 * Computes bracket sizes and seed lines. bracketSize doubles from 2 until the count fits, so 0, 1
 * or 2 seeds all give 2. seedPositions doubles its line list, placing each seed next to its
 * mirror.
 */
#include "core/engine/tableau/seed_positions.h"

#include <cstddef>

namespace varnel::engine {

int bracketSize(int seeds) {
  int size = 2;
  while (size < seeds) size *= 2;
  return size;
}

std::vector<int> seedPositions(int size) {
  std::vector<int> lines{1, 2};
  while (static_cast<int>(lines.size()) < size) {
    // The mirror makes each new pair add up to the new size plus 1. From {1,4,3,2} the mirror is
    // 9, which gives {1,8,5,4,3,6,7,2}.
    const int mirror = 2 * static_cast<int>(lines.size()) + 1;
    std::vector<int> doubled;
    doubled.reserve(lines.size() * 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int seed = lines[i];
      if (i % 2 == 0) {
        doubled.push_back(seed);
        doubled.push_back(mirror - seed);
      } else {
        doubled.push_back(mirror - seed);
        doubled.push_back(seed);
      }
    }
    lines = std::move(doubled);
  }
  return lines;
}

}  // namespace varnel::engine
