#include "host/store/stored_log_reader.h"

#include <utility>

#include "host/store/text_cleaning.h"

namespace varnel::store {

const StoredLogReader::Value& StoredLogReader::valueOf(std::string_view text) {
  if (const auto found = values_.find(text); found != values_.end()) return found->second;
  Value read;
  if (auto parsed = readStoredValue(text)) {
    auto cleaned = cleanValue(*parsed);
    read.cleaned = cleaned.has_value();
    read.value = facts::FactValue(cleaned ? std::move(*cleaned) : std::move(*parsed));
  }
  const auto& kept = texts_.emplace_back(text);
  return values_.emplace(kept, std::move(read)).first->second;
}

const facts::EntryTime& StoredLogReader::timeOf(std::string_view text) {
  if (text != lastTimeText_) {
    lastTimeText_ = text;
    lastTime_ = facts::EntryTime(text);
  }
  return lastTime_;
}

void StoredLogReader::read(const StoredRow& row) {
  const auto& value = valueOf(row.value);
  if (!value.value) return;
  facts::LogEntry entry{.id = std::string(row.id), .key = {}, .value = *value.value,
                        .replaces = readStoredReplaces(row.replaces), .at = timeOf(row.at)};
  bool cleaned = value.cleaned;
  // A time in the usual form is digits and signs only.
  if (!entry.at.millis()) {
    if (auto at = cleanText(row.at)) {
      entry.at = *at;
      cleaned = true;
    }
  }
  // A key the log holds was clean when it came in: only a new one is cleaned.
  const auto* added = loader_.add(row.key, std::move(entry), [&cleaned](std::string_view key) {
    auto clean = cleanText(key);
    if (!clean) return facts::SharedText(key);
    cleaned = true;
    return facts::SharedText(std::move(*clean));
  });
  if (added && cleaned) cleaned_.push_back(*added);
}

StoredLogReader::Loaded StoredLogReader::finish() && {
  return {.log = std::move(loader_).finish(), .cleaned = std::move(cleaned_)};
}

}  // namespace varnel::store
