// Typed score boxes come straight from the keyboard (and from pastes): any bytes must read as a
// box, an empty box or nothing, and two boxes must combine without a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "core/engine/pools/pool_results.h"

using namespace varnel::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first byte picks the target; a tab splits the right box from the left one.
  const int target = size == 0 ? 5 : 1 + data[0] % 45;
  const auto text = size == 0 ? input : input.substr(1);
  const auto split = text.find('\t');
  const auto rightText = text.substr(0, split);
  const auto leftText = split == std::string_view::npos ? std::string_view{} : text.substr(split + 1);

  const auto right = readScoreBox(rightText, target);
  const auto left = readScoreBox(leftText, target);
  for (const auto& box : {right, left}) {
    if (!box) continue;
    if (const auto* typed = std::get_if<TypedBox>(&*box)) {
      if (typed->hits < 0 || (typed->hits > 99 && typed->hits != target)) std::abort();
    }
  }
  if (right && left && std::holds_alternative<TypedBox>(*right) && std::holds_alternative<TypedBox>(*left)) {
    const auto combined = combineScoreBoxes(std::get<TypedBox>(*right), std::get<TypedBox>(*left), target);
    // A result without a problem is one the checks accept.
    if (!combined.problem && combined.winner &&
        checkScore({combined.hits[1], combined.hits[0]}, *combined.winner, target))
      std::abort();
    if (combined.problem && combined.winner) std::abort();
  }
  return 0;
}
