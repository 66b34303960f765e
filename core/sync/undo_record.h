#pragma once
// Undo: before an organiser's batch is written, the value each of its keys held; writing those
// values back as a batch of their own undoes it. The stack lives as long as the page.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "core/facts/fact_keys.h"
#include "core/facts/fact_map.h"

namespace varnel::sync {

// One pair per pair of the batch, in order: the key and its current value just before the batch
// (null when the key was absent or removed). A key written twice in one batch gets its value from
// before the whole batch both times, so undoing never lands on the batch's own first value.
using UndoRecord = std::vector<facts::FactPair>;

UndoRecord undoRecordOf(const facts::FactMap& map, std::span<const facts::FactPair> batch);

// Newest last. Undoing takes the newest record off and writes it as a batch that pushes nothing,
// so undo steps back one batch at a time and is never itself undone.
class UndoStack {
 public:
  void push(UndoRecord record);
  // The batch that undoing writes now; nothing when there is nothing to undo.
  std::optional<UndoRecord> pop();
  const UndoRecord* newest() const { return records_.empty() ? nullptr : &records_.back(); }
  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }

 private:
  std::vector<UndoRecord> records_;
};

}  // namespace varnel::sync
