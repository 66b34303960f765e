#pragma once
// Where each seed stands in a direct-elimination bracket.

#include <vector>

namespace varnel::engine {

// The smallest power of two, at least 2, that is not below `seeds`.
int bracketSize(int seeds);

// The seed number at each line of a bracket of `size` lines (a power of two, at least 2); lines
// are paired in order, so bout n sets line 2n-1 against line 2n. This is the standard table of
// the FIE organisation rules for direct elimination (o.21-o.24): seeds 1 and 2 can only meet in
// the final, 1 to 4 only from the semi-finals, and each bout of the first table adds up to size+1.
//   seedPositions(8) == {1, 8, 5, 4, 3, 6, 7, 2}
std::vector<int> seedPositions(int size);

}  // namespace varnel::engine
