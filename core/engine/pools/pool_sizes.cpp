/*
 * Splits a fencer count into pools of 3 to 12 whose sizes differ by at most one, larger pools
 * first, and picks the split a round uses. evenSplit does the arithmetic for a given number of
 * pools; the other functions only decide which numbers of pools to try.
 */
#include "core/engine/pools/pool_sizes.h"

#include <algorithm>

namespace varnel::engine {
namespace {

constexpr int smallestPool = 3;
constexpr int largestPool = 12;
constexpr int defaultPoolSize = 7;
constexpr int smallestDefaultPool = 6;

// The first count % pools pools each take one extra fencer, so the front is the largest: 13
// fencers in 2 pools give base 6 and extra 1, so {7, 6}.
PoolSizes evenSplit(int count, int pools) {
  const int base = count / pools;
  const int extra = count % pools;
  PoolSizes sizes(static_cast<std::size_t>(pools), base);
  for (int i = 0; i < extra; ++i) ++sizes[static_cast<std::size_t>(i)];
  return sizes;
}

}  // namespace

std::vector<PoolSizes> poolSizeOptions(int count) {
  std::vector<PoolSizes> options;
  // Stops once pools of 3 would need more fencers than there are, so a count below 3 gives no
  // options. A split is dropped when its largest pool is above 12, as {13} is for 13 fencers.
  for (int pools = 1; pools * smallestPool <= count; ++pools) {
    auto sizes = evenSplit(count, pools);
    if (sizes.front() <= largestPool) options.push_back(std::move(sizes));
  }
  return options;
}

std::optional<PoolSizes> defaultPoolSizes(int count) {
  if (count < smallestPool) return std::nullopt;
  // Rounds count / 7 up: 20 fencers give 3 pools and {7, 7, 6}, while 8 fencers give 2 pools of 4,
  // which is below 6, so nothing.
  const int pools = (count + defaultPoolSize - 1) / defaultPoolSize;
  if (pools * smallestPool > count) return std::nullopt;
  auto sizes = evenSplit(count, pools);
  if (sizes.front() > largestPool || sizes.back() < smallestDefaultPool) return std::nullopt;
  return sizes;
}

std::optional<PoolSizes> chosenPoolSizes(int count, const std::optional<PoolSizes>& choice) {
  const auto options = poolSizeOptions(count);
  if (options.empty()) return std::nullopt;
  if (choice && std::find(options.begin(), options.end(), *choice) != options.end()) return choice;
  if (auto standard = defaultPoolSizes(count)) return standard;
  // Example for 8 fencers: the options are {8} and {4, 4}, and there is no default, so {4, 4} is
  // the first option whose largest pool is at most 7.
  for (const auto& option : options)
    if (option.front() <= defaultPoolSize) return option;
  return options.front();
}

}  // namespace varnel::engine
