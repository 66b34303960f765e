/*
 * Finds an act's stage or fencer by scanning the context's event in order, giving a pointer into
 * it or null, and trims typed place text, refusing it when too long.
 */
#include "core/event/place_text.h"

#include <algorithm>

#include "core/facts/unicode_text.h"

namespace varnel::event {

const engine::Stage* findStage(const ActContext& context, std::string_view id) {
  for (const auto& stage : context.event.stages)
    if (engine::stageId(stage) == id) return &stage;
  return nullptr;
}

const engine::EventFencer* findFencer(const ActContext& context, std::string_view id) {
  const auto& fencers = context.event.fencers;
  const auto found = std::find_if(fencers.begin(), fencers.end(), [&](const auto& fencer) { return fencer.id == id; });
  return found == fencers.end() ? nullptr : &*found;
}

std::optional<std::string> placeText(std::string_view typed) {
  auto text = facts::trimmed(typed);
  // Counted in UTF-16 units after trimming, so outer spaces never count toward the limit.
  if (facts::utf16Length(text) > longestPlaceText) return std::nullopt;
  return text;
}

}  // namespace varnel::event
