#pragma once
// How many pools a round has and how large they are.
//
// Pools hold 3 to 12 fencers and differ in size by at most one, larger pools first (FIE
// organisation rules, composition of pools, o.13).

#include <optional>
#include <vector>

namespace varnel::engine {

using PoolSizes = std::vector<int>;

// Every split of `count` fencers into pools that the rules allow, fewest pools first.
// poolSizeOptions(13) == {{7, 6}, {5, 4, 4}, {4, 3, 3, 3}}
std::vector<PoolSizes> poolSizeOptions(int count);

// Pools of about seven: ceil(count / 7) pools when none of them falls below 6, else nothing.
std::optional<PoolSizes> defaultPoolSizes(int count);

// The split a round is drawn with: the organiser's choice when it is allowed, else the default,
// else the first option without a pool above 7, else the first option. Nothing below 3 fencers.
std::optional<PoolSizes> chosenPoolSizes(int count, const std::optional<PoolSizes>& choice);

}  // namespace varnel::engine
