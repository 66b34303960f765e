/*
 * Reads fencer entries and the event's weapon and gender from XML text by scanning for tags with
 * string searches rather than building a document tree. findTag finds a tag by exact name,
 * readAttributes parses its double-quoted attributes up to the '>', and attributeValue decodes
 * character references and cleans each value. readXmlEntries keeps to the first `Tireurs` element
 * and maps each `Tireur` tag's attributes onto an entry. readXmlEvent stops at the first tag whose
 * name, after an optional leading "Base", starts with "Competition".
 */
#include "core/engine/import/entry_import_xml.h"

#include <algorithm>
#include <map>
#include <optional>

#include "core/facts/unicode_text.h"

namespace varnel::engine {

namespace {

using Attributes = std::map<std::string, std::string, std::less<>>;

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Encodes a code point as UTF-8 in one to four bytes. For example, 0xE9 (233) gives 0xC3 0xA9,
// since 233 >> 6 is 3 and 233 & 0x3F is 0x29. Callers pass only code points numericReference
// accepts, or a plain space.
void appendUtf8(std::string& text, char32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The code point of "#233" or "#xE9"; nothing for what is not a character.
std::optional<char32_t> numericReference(std::string_view name) {
  // "#233" and "#xE9" both give 233. At most eight digits are read, so even "#xFFFFFFFF" fits
  // char32_t before the range check. Any other character, an empty digit run such as "#x", zero,
  // values above 0x10FFFF and surrogate values all give nothing.
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const auto digits = name.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  char32_t code = 0;
  for (const char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
  }
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return code;
}

std::optional<std::string_view> namedReference(std::string_view name) {
  // Only the five predefined XML entities are known; the map is built once, on first use.
  static const std::map<std::string_view, std::string_view> named{
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
  const auto found = named.find(name);
  return found == named.end() ? std::nullopt : std::optional(found->second);
}

// References decoded (other named ones left as written), no-break spaces made spaces, trimmed.
std::string attributeValue(std::string_view raw) {
  // Each "&name;" is replaced by its character. An '&' with no later ';' ends the decoding and the
  // rest is copied as is, so "A &amp; B" gives "A & B" and "A&B" stays. A reference to 0xA0
  // becomes a space.
  std::string value;
  std::size_t at = 0;
  while (at < raw.size()) {
    const auto amp = raw.find('&', at);
    const auto semicolon = amp == std::string_view::npos ? amp : raw.find(';', amp);
    if (semicolon == std::string_view::npos) break;
    value.append(raw.substr(at, amp - at));
    const auto name = raw.substr(amp + 1, semicolon - amp - 1);
    if (const auto code = numericReference(name)) {
      appendUtf8(value, *code == 0xA0 ? U' ' : *code);
    } else if (const auto text = namedReference(name)) {
      value.append(*text);
    } else {
      value.append(raw.substr(amp, semicolon - amp + 1));
    }
    at = semicolon + 1;
  }
  value.append(raw.substr(std::min(at, raw.size())));
  // A literal no-break space is two bytes in UTF-8, hence the 2. Each one becomes a plain space
  // before trimming, so it cannot survive at either end.
  for (auto nbsp = value.find("\u00A0"); nbsp != std::string::npos; nbsp = value.find("\u00A0", nbsp + 1)) {
    value.replace(nbsp, 2, " ");
  }
  return facts::trimmed(value);
}

// The attributes of the tag whose name ends at `at`, up to its closing '>'. XML allows white
// space on both sides of '=' (`Nom ="DUPONT"`), and writers use it; single-quoted values are
// passed over unread.
Attributes readAttributes(std::string_view text, std::size_t at) {
  // '<' cannot appear inside a tag, so a tag left open never makes the reading run on to the
  // end of the file for every later tag.
  text = text.substr(0, text.find('<', at));
  Attributes attributes;
  const auto skipSpace = [&] {
    while (at < text.size() && isXmlSpace(text[at])) ++at;
  };
  while (true) {
    skipSpace();
    if (at >= text.size() || text[at] == '>') break;
    const auto nameStart = at;
    // A name ends at white space, '=', '>', '/' or a quote, so `Nom ="A"` gives the name Nom.
    while (at < text.size() && !isXmlSpace(text[at]) && text[at] != '=' && text[at] != '>' && text[at] != '/' &&
           text[at] != '"' && text[at] != '\'') {
      ++at;
    }
    const auto name = text.substr(nameStart, at - nameStart);
    // An empty name means the scan stands on '/', '=' or a stray quote. A quoted run is skipped to
    // its closing quote, and one step is always taken so the loop cannot stall.
    if (name.empty()) {
      if (text[at] == '"' || text[at] == '\'') {
        const auto close = text.find(text[at], at + 1);
        at = close == std::string_view::npos ? text.size() : close;
      }
      ++at;
      continue;
    }
    skipSpace();
    // A name with no '=' after it is passed over, and scanning goes on from the current character.
    if (at >= text.size() || text[at] != '=') continue;
    ++at;
    skipSpace();
    if (at >= text.size()) break;
    const char quote = text[at];
    // An unquoted value is not stored; the next turn reads it as a name.
    if (quote != '"' && quote != '\'') continue;
    const auto close = text.find(quote, at + 1);
    if (close == std::string_view::npos) break;
    // try_emplace keeps the first of repeated names, and single-quoted values are stepped over
    // unstored. For example, `Nom ="A" Prenom="B">` gives Nom A and Prenom B.
    if (quote == '"') attributes.try_emplace(std::string(name), attributeValue(text.substr(at + 1, close - at - 1)));
    at = close + 1;
  }
  return attributes;
}

// A missing attribute and an empty one both give an empty view, which lives only as long as the
// map.
std::string_view attribute(const Attributes& attributes, std::string_view name) {
  const auto found = attributes.find(name);
  return found == attributes.end() ? std::string_view() : std::string_view(found->second);
}

// Where `<name` starts a tag of exactly that name: followed by white space (or by '>' when
// `closedToo`).
std::size_t findTag(std::string_view text, std::string_view name, std::size_t from, bool closedToo) {
  // Requiring white space after the name keeps "<Tireur" from matching "<Tireurs". Bare "<Tireur>"
  // and "<Tireur/>" tags are never found when closedToo is false, and a name ending exactly at the
  // end of the text is not accepted.
  const std::string open = "<" + std::string(name);
  for (auto at = text.find(open, from); at != std::string_view::npos; at = text.find(open, at + 1)) {
    const auto after = at + open.size();
    if (after < text.size() && (isXmlSpace(text[after]) || (closedToo && text[after] == '>'))) return at;
  }
  return std::string_view::npos;
}

}  // namespace

std::vector<ImportedEntry> readXmlEntries(std::string_view text) {
  std::vector<ImportedEntry> entries;
  // The list tag may be bare, "<Tireurs>", since closedToo is true.
  const auto list = findTag(text, "Tireurs", 0, true);
  if (list == std::string_view::npos) return entries;
  const auto end = text.find("</Tireurs", list);
  // Cutting at "</Tireurs" keeps the later Tireur references out, and the cut keeps the start of
  // the text so positions stay those of `text`. With no closing tag the search runs to the end.
  const auto inside = text.substr(0, end == std::string_view::npos ? text.size() : end);
  constexpr std::string_view fencerTag = "<Tireur";
  for (auto at = findTag(inside, "Tireur", list, false); at != std::string_view::npos;
       at = findTag(inside, "Tireur", at + 1, false)) {
    // Attributes are read from just past "<Tireur"; tags with neither Prenom nor Nom are skipped.
    const auto attributes = readAttributes(inside, at + fencerTag.size());
    ImportedEntry entry;
    entry.given = attribute(attributes, "Prenom");
    entry.family = attribute(attributes, "Nom");
    if (entry.given.empty() && entry.family.empty()) continue;
    entry.club = attribute(attributes, "Club");
    entry.nation = facts::upperCase(attribute(attributes, "Nation"));
    entry.licence = attribute(attributes, "Licence");
    entry.gender = genderWord(attribute(attributes, "Sexe"));
    // Classement is used whenever it is present, even when empty; Ranking is read only in its
    // absence.
    entry.rank = positiveNumber(attributes.contains("Classement") ? attribute(attributes, "Classement")
                                                                  : attribute(attributes, "Ranking"));
    entries.push_back(std::move(entry));
  }
  return entries;
}

XmlEvent readXmlEvent(std::string_view text) {
  XmlEvent event;
  // Closing tags such as "</Competition" give an empty name and are skipped. The name is the run
  // of ASCII letters after '<', so longer names with the same start are also accepted, but the
  // name must be followed by white space, '/', '>' or the end of the text.
  for (auto at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    auto name = text.substr(at + 1);
    std::size_t nameEnd = 0;
    while (nameEnd < name.size() && isAsciiLetter(name[nameEnd])) ++nameEnd;
    name = name.substr(0, nameEnd);
    if (name.starts_with("Base")) name.remove_prefix(4);
    const auto after = at + 1 + nameEnd;
    if (!name.starts_with("Competition") ||
        (after < text.size() && !isXmlSpace(text[after]) && text[after] != '/' && text[after] != '>')) {
      continue;
    }
    const auto attributes = readAttributes(text, after);
    const auto weapon = attribute(attributes, "Arme");
    // Weapon and gender are separate attributes, so "F" means foil in Arme and women in Sexe, and
    // any other value gives "". The loop stops at the first matching tag even when it holds
    // neither.
    event.weapon = weapon == "F" ? "foil" : weapon == "E" ? "epee" : weapon == "S" ? "sabre" : "";
    const auto gender = attribute(attributes, "Sexe");
    event.gender = gender == "M" || gender == "H" ? "men" : gender == "F" || gender == "D" ? "women" : "";
    break;
  }
  return event;
}

}  // namespace varnel::engine
