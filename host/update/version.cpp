/*
 * Parses version texts into numbers and pre-release parts and orders them, so isNewer can compare
 * the feed's version with the running one. readVersion strips a leading v and any build metadata,
 * then splits at the first dash. compare orders the numbers first, padding the shorter list with
 * zeros, and only then the pre-release parts.
 */
#include "host/update/version.h"

#include <algorithm>
#include <charconv>
#include <compare>

namespace varnel::update {
namespace {

// Always gives at least one part: empty text gives one empty part, and "1..2" gives "1", "" and
// "2".
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

std::optional<unsigned long> readNumber(std::string_view text) {
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole part must be digits that fit an unsigned long; a sign, a letter or an overflow gives
  // nothing.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool allDigits(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// Pre-release parts compare part by part: numbers as numbers and below words, words as text.
std::strong_ordering comparePart(const std::string& left, const std::string& right) {
  const bool leftNumber = allDigits(left);
  const bool rightNumber = allDigits(right);
  if (leftNumber && rightNumber) {
    // Digit strings of equal length compare as text; otherwise the shorter one is smaller, so "2"
    // < "10".
    if (left.size() != right.size()) return left.size() <=> right.size();
    return left.compare(right) <=> 0;
  }
  if (leftNumber != rightNumber) return leftNumber ? std::strong_ordering::less : std::strong_ordering::greater;
  return left.compare(right) <=> 0;
}

std::strong_ordering compare(const Version& left, const Version& right) {
  const auto length = std::max(left.numbers.size(), right.numbers.size());
  for (std::size_t index = 0; index < length; ++index) {
    const auto a = index < left.numbers.size() ? left.numbers[index] : 0;
    const auto b = index < right.numbers.size() ? right.numbers[index] : 0;
    if (a != b) return a <=> b;
  }
  // A release is later than any of its pre-releases.
  if (left.preRelease.empty() || right.preRelease.empty()) {
    // false orders below true, so the side without a pre-release wins: "0.2.0" > "0.2.0-rc.1", and
    // two releases are equal.
    return left.preRelease.empty() <=> right.preRelease.empty();
  }
  for (std::size_t index = 0; index < std::min(left.preRelease.size(), right.preRelease.size()); ++index) {
    if (const auto order = comparePart(left.preRelease[index], right.preRelease[index]); order != 0) return order;
  }
  // When all shared parts are equal, more parts is later, so "rc" < "rc.1".
  return left.preRelease.size() <=> right.preRelease.size();
}

}  // namespace

std::optional<Version> readVersion(std::string_view text) {
  if (text.starts_with('v')) text.remove_prefix(1);
  text = text.substr(0, text.find('+'));
  const auto dash = text.find('-');
  Version version;
  for (const auto part : split(text.substr(0, dash), '.')) {
    const auto number = readNumber(part);
    if (!number) return std::nullopt;
    version.numbers.push_back(*number);
  }
  if (dash != std::string_view::npos) {
    for (const auto part : split(text.substr(dash + 1), '.')) {
      // An empty pre-release part is refused, as in "1.0.0-" or "1.0.0-rc..1".
      if (part.empty()) return std::nullopt;
      version.preRelease.emplace_back(part);
    }
  }
  return version;
}

bool isNewer(std::string_view candidate, std::string_view current) {
  const auto offered = readVersion(candidate);
  const auto running = readVersion(current);
  return offered && running && compare(*offered, *running) > 0;
}

}  // namespace varnel::update
