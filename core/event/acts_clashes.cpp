// Clashes and undo: settling writes one head's value for its key; undoing writes a record back.

#include <string>

#include "core/event/act_batches.h"
#include "core/facts/log_entry.h"

namespace varnel::event {

namespace {

// Both acts compare keys against this prefix to refuse facts of other events.
std::string eventPrefix(const ActContext& context) { return "event/" + context.event.event + "/"; }

}  // namespace

ActResult batchOf(const acts::Settle& act, const ActContext& context) {
  if (!act.clash.starts_with(eventPrefix(context))) return refuse("that disagreement is not about this event");
  const auto heads = context.facts.heads(act.clash);
  // With one head or none there is no disagreement left to settle.
  if (heads.size() < 2) return refuse("that disagreement is already settled");
  for (const auto* head : heads)
    if (head->id == act.entry) return ActBatch{{{act.clash, head->value}}};
  return refuse("that value is no longer one of the disagreeing ones");
}

ActResult batchOf(const acts::Undo& act, const ActContext& context) {
  const auto prefix = eventPrefix(context);
  for (const auto& pair : act.pairs)
    if (!pair.key.starts_with(prefix) || !facts::kindOfKey(pair.key))
      return refuse("the undo names facts that are not this event's");
  // The second field is undoable; setting it to false keeps the undo itself from being offered for
  // undo.
  return ActBatch{act.pairs, false};
}

}  // namespace varnel::event
