#include "core/sync/undo_record.h"

#include <utility>

namespace varnel::sync {

UndoRecord undoRecordOf(const facts::FactMap& map, std::span<const facts::FactPair> batch) {
  UndoRecord record;
  record.reserve(batch.size());
  for (const auto& pair : batch) {
    const auto* current = map.current(pair.key);
    record.push_back({pair.key, current == nullptr ? nlohmann::json() : *current});
  }
  return record;
}

void UndoStack::push(UndoRecord record) { records_.push_back(std::move(record)); }

std::optional<UndoRecord> UndoStack::pop() {
  if (records_.empty()) return std::nullopt;
  auto record = std::move(records_.back());
  records_.pop_back();
  return record;
}

}  // namespace varnel::sync
