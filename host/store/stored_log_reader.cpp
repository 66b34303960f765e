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

std::optional<StoredLogReader::Read> StoredLogReader::read(const StoredRow& row) {
  const auto& value = valueOf(row.value);
  if (!value.value) return std::nullopt;
  Read read{.entry = {.id = std::string(row.id), .key = {}, .value = *value.value,
                      .replaces = readStoredReplaces(row.replaces), .at = row.at},
            .cleaned = value.cleaned};
  // A key the log holds was clean when it came in.
  if (auto held = log_.heldKey(row.key)) {
    read.entry.key = std::move(*held);
  } else if (auto key = cleanText(row.key)) {
    read.entry.key = std::move(*key);
    read.cleaned = true;
  } else {
    read.entry.key = facts::SharedText(row.key);
  }
  // A time in the usual form is digits and signs only.
  if (!read.entry.at.millis()) {
    if (auto at = cleanText(row.at)) {
      read.entry.at = *at;
      read.cleaned = true;
    }
  }
  return read;
}

}  // namespace varnel::store
