#include "host/store/text_cleaning.h"

#include <cstdint>
#include <cstring>

#include "core/json/bounded_json.h"

namespace varnel::store {
namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence starting at `at`, or, for an ill-formed one, the
// negative length of its maximal subpart (at least one byte). Ranges as in the Unicode standard's
// table of well-formed byte sequences, which excludes overlong forms, surrogates and values above
// U+10FFFF.
int sequenceAt(std::string_view text, std::size_t at) {
  const auto byteAt = [&](std::size_t index) { return static_cast<std::uint8_t>(text[index]); };
  const std::uint8_t lead = byteAt(at);
  if (lead < 0x80) return 1;
  int length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return -1;
  }
  for (int offset = 1; offset < length; ++offset) {
    const std::size_t index = at + static_cast<std::size_t>(offset);
    if (index >= text.size()) return -offset;
    const std::uint8_t byte = byteAt(index);
    if (byte < low || byte > high) return -offset;
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

// Whether none of the 8 bytes is zero or above 0x7F: such a run is clean whatever surrounds it.
bool plainAscii(std::uint64_t bytes) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t highs = 0x8080808080808080;
  const bool anyHigh = (bytes & highs) != 0;
  const bool anyZero = ((bytes - ones) & ~bytes & highs) != 0;
  return !anyHigh && !anyZero;
}

bool isClean(std::string_view text) {
  // Stored texts are nearly all plain ASCII: they are passed over 8 bytes at a time, as every
  // key and value of a log is looked at once on each opening.
  std::size_t at = 0;
  for (std::uint64_t bytes = 0; at + 8 <= text.size(); at += 8) {
    std::memcpy(&bytes, text.data() + at, 8);
    if (!plainAscii(bytes)) break;
  }
  while (at < text.size()) {
    if (text[at] == '\0') return false;
    const int length = sequenceAt(text, at);
    if (length < 0) return false;
    at += static_cast<std::size_t>(length);
  }
  return true;
}

}  // namespace

std::optional<std::string> cleanText(std::string_view text) {
  if (isClean(text)) return std::nullopt;
  std::string cleaned;
  cleaned.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const int length = sequenceAt(text, at);
    if (length < 0) {
      cleaned += replacementCharacter;
      at += static_cast<std::size_t>(-length);
    } else {
      if (text[at] != '\0') cleaned.append(text.substr(at, static_cast<std::size_t>(length)));
      at += static_cast<std::size_t>(length);
    }
  }
  return cleaned;
}

namespace {

// `levels` is how many more arrays and objects the walk may enter: the store takes no value
// deeper than that, so its recursion stays bounded whatever it is handed.
std::optional<nlohmann::json> cleanWithin(const nlohmann::json& value, std::size_t levels) {
  if (value.is_string()) {
    auto cleaned = cleanText(value.get_ref<const std::string&>());
    if (!cleaned) return std::nullopt;
    return nlohmann::json(std::move(*cleaned));
  }
  if (levels == 0) return std::nullopt;
  if (value.is_array()) {
    std::optional<nlohmann::json> changed;
    for (std::size_t index = 0; index < value.size(); ++index) {
      auto cleaned = cleanWithin(value[index], levels - 1);
      if (!cleaned) continue;
      if (!changed) changed = value;
      (*changed)[index] = std::move(*cleaned);
    }
    return changed;
  }
  if (value.is_object()) {
    bool anyChange = false;
    nlohmann::json cleanedObject = nlohmann::json::object();
    nlohmann::json renamed = nlohmann::json::object();
    for (auto member = value.begin(); member != value.end(); ++member) {
      auto cleanedName = cleanText(member.key());
      auto cleanedMember = cleanWithin(member.value(), levels - 1);
      anyChange = anyChange || cleanedName || cleanedMember;
      auto memberValue = cleanedMember ? std::move(*cleanedMember) : member.value();
      if (cleanedName) {
        renamed.emplace(std::move(*cleanedName), std::move(memberValue));
      } else {
        cleanedObject[member.key()] = std::move(memberValue);
      }
    }
    if (!anyChange) return std::nullopt;
    // Renamed members come last, so a name that was clean already wins a collision.
    for (auto member = renamed.begin(); member != renamed.end(); ++member) {
      cleanedObject.emplace(member.key(), std::move(member.value()));
    }
    return cleanedObject;
  }
  return std::nullopt;
}

}  // namespace

std::optional<nlohmann::json> cleanValue(const nlohmann::json& value) {
  return cleanWithin(value, bounded::maxValueDepth);
}

std::optional<facts::LogEntry> cleanEntry(const facts::LogEntry& entry) {
  auto key = cleanText(entry.key);
  auto value = cleanValue(entry.value);
  auto at = cleanText(entry.at.text());
  if (!key && !value && !at) return std::nullopt;
  facts::LogEntry cleaned = entry;
  if (key) cleaned.key = std::move(*key);
  if (value) cleaned.value = std::move(*value);
  if (at) cleaned.at = std::move(*at);
  return cleaned;
}

}  // namespace varnel::store
