/*
 * Draws new fencer ids, and sends each act to the batchOf overload for its alternative, passing
 * the shared context.
 */
#include "core/event/event_acts.h"

#include "core/event/act_batches.h"

namespace varnel::event {

std::string newFencerId(const std::function<std::uint64_t()>& random) {
  static constexpr char digits[] = "0123456789abcdef";
  // Fills the id from the lowest nibble first, so only the low 32 random bits are used.
  auto bits = random();
  std::string id(8, '0');
  for (auto& digit : id) {
    digit = digits[bits & 0xf];
    bits >>= 4;
  }
  return id;
}

ActResult actBatch(const EventAct& act, const ActContext& context) {
  return std::visit([&](const auto& chosen) { return batchOf(chosen, context); }, act);
}

}  // namespace varnel::event
