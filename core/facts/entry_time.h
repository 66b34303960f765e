#pragma once
// When a version was written: ISO 8601 in UTC with milliseconds ("2025-03-01T09:30:00.250Z").
// Held as milliseconds since 1970 when the text is exactly that form, which nearly every version
// has; any other text (older files, other devices) is kept as it came. Reads as its text.

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/facts/shared_text.h"

namespace varnel::facts {

class EntryTime {
 public:
  EntryTime() = default;  // empty text
  EntryTime(std::string_view text);
  EntryTime(const std::string& text) : EntryTime(std::string_view(text)) {}
  EntryTime(const char* text) : EntryTime(std::string_view(text)) {}

  std::string text() const;
  operator std::string() const { return text(); }
  bool empty() const { return !millis_ && other_.empty(); }
  // Milliseconds since 1970 when the text has the usual form.
  std::optional<std::int64_t> millis() const { return millis_; }

  // A text that has the usual form is always held as milliseconds, so equal texts compare equal.
  friend bool operator==(const EntryTime&, const EntryTime&) = default;
  friend std::ostream& operator<<(std::ostream& out, const EntryTime& time) { return out << time.text(); }
  template <class Json>
  friend void to_json(Json& json, const EntryTime& time) {
    json = time.text();
  }

 private:
  std::optional<std::int64_t> millis_;
  SharedText other_;  // the text, when it has not the usual form
};

// The usual form of a time in milliseconds since 1970, or nothing when the text is not in it.
std::optional<std::int64_t> usualTimeMillis(std::string_view text);
std::string usualTimeText(std::int64_t millis);

}  // namespace varnel::facts
