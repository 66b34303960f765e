#pragma once
// Sorts texts by their bytes, as std::string_view's operator< orders them. A log's keys share long
// beginnings ("event/{id}/fencer/{id}", forty characters and more), which a comparison sort reads
// again on every comparison; this sort reads each character once per level it splits at.

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace varnel::facts {

// Each text comes with what it names (a slot); texts are compared, never their slots.
using SlotText = std::pair<std::string_view, std::uint32_t>;

void sortTexts(std::span<SlotText> texts);

}  // namespace varnel::facts
