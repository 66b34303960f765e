/*
 * Turns a competition's ISO start date and an event's weapon, gender and category words into the
 * short codes an FIE XML file carries, and tells e-mail-addressed referee labels apart from names.
 * Both date codes go through the same strict reader, readDate, so any text it rejects yields
 * neither a season nor a dotted date. The weapon and gender mappings give empty text for an
 * unknown word, and XmlElement::set leaves an empty value out, so the attribute is simply not
 * written.
 */
#include "core/exports/fie_codes.h"

#include <cctype>

#include "core/facts/unicode_text.h"

namespace varnel::exports {
namespace {

struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
};

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysIn(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12 here; readDate checks that before calling, which keeps the table
  // index in range.
  return month == 2 && leap(year) ? 29 : days[month - 1];
}

std::optional<Date> readDate(std::string_view text) {
  // Only the exact shape YYYY-MM-DD passes: ten characters, with dashes at offsets 4 and 7 and
  // digits at the other eight places.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  const auto number = [&](std::size_t from, std::size_t length) {
    int value = 0;
    for (std::size_t i = from; i < from + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const Date date{number(0, 4), number(5, 2), number(8, 2)};
  // Rejects impossible dates. For example, 2023-02-29 fails because daysIn gives 28 in a non-leap
  // year, and year 0000 fails too.
  if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1 || date.day > daysIn(date.year, date.month))
    return std::nullopt;
  return date;
}

}  // namespace

std::optional<std::string> seasonOf(std::string_view isoDate) {
  const auto date = readDate(isoDate);
  if (!date) return std::nullopt;
  // Seasons start in September. 2025-09-13 gives first = 2025 and so "2025/2026"; 2025-08-31 gives
  // first = 2024 and so "2024/2025".
  const int first = date->month >= 9 ? date->year : date->year - 1;
  return std::to_string(first) + "/" + std::to_string(first + 1);
}

std::optional<std::string> dottedDate(std::string_view isoDate) {
  // Reorders the checked text's own digits instead of printing the parsed numbers, so leading
  // zeros stay: 2025-09-03 gives "03.09.2025".
  if (!readDate(isoDate)) return std::nullopt;
  return std::string(isoDate.substr(8, 2)) + "." + std::string(isoDate.substr(5, 2)) + "." +
         std::string(isoDate.substr(0, 4));
}

std::string weaponLetter(std::string_view weapon) {
  if (weapon == "foil") return "F";
  if (weapon == "epee") return "E";
  if (weapon == "sabre") return "S";
  return {};
}

std::string genderLetter(std::string_view gender) {
  if (gender == "men") return "M";
  if (gender == "women") return "F";
  if (gender == "mixed") return "X";
  return {};
}

std::string categoryCode(std::string_view category) {
  if (category == "Senior") return "S";
  if (category == "Junior") return "J";
  if (category == "Cadet") return "C";
  if (category == "Veteran") return "V";
  // Unlike weapon and gender, an unknown category passes through unchanged rather than becoming
  // empty.
  return std::string(category);
}

bool isEmailAddress(std::string_view text) {
  const auto word = facts::trimmed(text);
  const auto at = word.find('@');
  // Needs at least one character on each side of the first @ in the trimmed text, so "a@" and "@b"
  // are rejected.
  if (at == std::string::npos || at == 0 || at + 1 == word.size()) return false;
  // The text must be a single whitespace-separated word, so a label like "Jo Bloggs jo@x" is kept
  // as a name.
  return facts::whiteSpaceWords(word).size() == 1;
}

}  // namespace varnel::exports
