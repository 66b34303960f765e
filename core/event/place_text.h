#pragma once
// The stage or fencer an act names, and the typed texts that places and moves keep.

#include <optional>
#include <string>
#include <string_view>

#include "core/event/event_acts.h"

namespace varnel::event {

// A piste, a referee or a move's reason holds at most this many characters, as a page field counts.
inline constexpr std::size_t longestPlaceText = 200;

// The stage whose tab id is `id`, or none.
const engine::Stage* findStage(const ActContext& context, std::string_view id);

// The event's fencer whose id is `id`, or none.
const engine::EventFencer* findFencer(const ActContext& context, std::string_view id);

// The text trimmed, or none when it is longer than a field holds.
std::optional<std::string> placeText(std::string_view typed);

}  // namespace varnel::event
