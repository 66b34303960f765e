#include "core/service/pistes.h"

#include <optional>
#include <set>

#include "core/service/typed_text.h"

namespace varnel::service {

namespace {

constexpr int widestRange = 99;  // the last number of a range is less than 100 above the first
constexpr std::size_t mostRangeDigits = 3;

struct Range {
  int first;
  int last;
};

bool isDigit(char character) { return character >= '0' && character <= '9'; }

void skipSpaces(std::string_view& text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

std::optional<int> readRangeNumber(std::string_view& text) {
  std::size_t digits = 0;
  int value = 0;
  while (digits < text.size() && isDigit(text[digits])) {
    value = value * 10 + (text[digits] - '0');
    if (++digits > mostRangeDigits) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  text.remove_prefix(digits);
  return value;
}

bool readDash(std::string_view& text) {
  constexpr std::string_view enDash = "\u2013";
  if (text.starts_with('-')) {
    text.remove_prefix(1);
    return true;
  }
  if (text.starts_with(enDash)) {
    text.remove_prefix(enDash.size());
    return true;
  }
  return false;
}

// "  3 - 6 " with spaces anywhere around the numbers and the dash.
std::optional<Range> readRange(std::string_view text) {
  skipSpaces(text);
  const auto first = readRangeNumber(text);
  if (!first) return std::nullopt;
  skipSpaces(text);
  if (!readDash(text)) return std::nullopt;
  skipSpaces(text);
  const auto last = readRangeNumber(text);
  if (!last) return std::nullopt;
  skipSpaces(text);
  if (!text.empty()) return std::nullopt;
  return Range{*first, *last};
}

bool expands(const Range& range) { return range.last >= range.first && range.last - range.first <= widestRange; }

// The value of a name that is a plain number without leading zeros, as a range writes it.
std::optional<int> plainNumber(std::string_view name) {
  if (name.empty() || name.size() > mostRangeDigits || (name.size() > 1 && name.front() == '0')) return std::nullopt;
  int value = 0;
  for (const char character : name) {
    if (!isDigit(character)) return std::nullopt;
    value = value * 10 + (character - '0');
  }
  return value;
}

// "12-2000", "5 - 3": digits, a dash, digits, with no limit on either number, so that what a
// range cannot hold is seen as a range rather than read as a name.
bool looksLikeRange(std::string_view part) {
  skipSpaces(part);
  std::size_t digits = 0;
  while (digits < part.size() && isDigit(part[digits])) ++digits;
  if (digits == 0) return false;
  part.remove_prefix(digits);
  skipSpaces(part);
  if (!readDash(part)) return false;
  skipSpaces(part);
  digits = 0;
  while (digits < part.size() && isDigit(part[digits])) ++digits;
  if (digits == 0) return false;
  part.remove_prefix(digits);
  skipSpaces(part);
  return part.empty();
}

std::vector<std::string> readPistes(std::string_view text, std::size_t limit) {
  std::vector<std::string> names;
  std::set<std::string, std::less<>> seen;
  const auto keep = [&](std::string name) {
    if (names.size() >= limit) return;
    const std::size_t length = typedLength(name);
    if (length == 0 || length > longestPisteName) return;
    if (!seen.insert(nameKey(name)).second) return;
    names.push_back(std::move(name));
  };
  while (names.size() < limit) {
    const auto end = text.find_first_of(",\n\r");
    const std::string_view part = text.substr(0, end);
    const auto range = readRange(part);
    if (range && expands(*range)) {
      for (int number = range->first; number <= range->last; ++number) keep(std::to_string(number));
    } else {
      keep(trimmed(wellFormed(part)));
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return names;
}

}  // namespace

std::vector<std::string> parsePistes(std::string_view text) { return readPistes(text, mostPistes); }

std::optional<Problem> pistesProblem(std::string_view typed, std::string_view listed) {
  const Problem range{problems::pisteRange, {{"from", 1}, {"to", 999}, {"count", widestRange + 1}}};
  std::string_view rest = typed;
  while (true) {
    const auto end = rest.find_first_of(",\n\r");
    const std::string_view part = rest.substr(0, end);
    if (looksLikeRange(part)) {
      const auto read = readRange(part);
      if (!read || read->first < 1 || !expands(*read)) return range;
    } else if (typedLength(trimmed(wellFormed(part))) > longestPisteName) {
      return Problem{problems::pisteNameLength, {{"count", longestPisteName}}};
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  const std::string whole = std::string(listed) + "\n" + std::string(typed);
  if (readPistes(whole, mostPistes + 1).size() > mostPistes) return Problem{problems::pistesCount, {{"count", mostPistes}}};
  return std::nullopt;
}

std::string formatPistes(std::span<const std::string> pistes) {
  std::string text;
  const auto append = [&](std::string_view piece) {
    if (!text.empty()) text += ", ";
    text += piece;
  };
  std::size_t at = 0;
  while (at < pistes.size()) {
    std::size_t end = at + 1;
    if (const auto first = plainNumber(pistes[at])) {
      while (end < pistes.size()) {
        const auto next = plainNumber(pistes[end]);
        const int expected = *first + static_cast<int>(end - at);
        if (!next || *next != expected || expected - *first > widestRange) break;
        ++end;
      }
    }
    if (end - at >= 3) {
      append(pistes[at] + "-" + pistes[end - 1]);
    } else {
      for (std::size_t single = at; single < end; ++single) append(pistes[single]);
    }
    at = end;
  }
  return text;
}

}  // namespace varnel::service
