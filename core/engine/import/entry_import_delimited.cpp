/*
 * Reads delimited entry lists in stages: guessDelimiter picks the separator from the first lines,
 * splitCsvLine cuts each line into trimmed cells, guessColumns gives every column a role from its
 * heading or from a fixed order, and rowsToEntries builds one entry per row from those roles.
 * Headings are lowered and matched against an ordered pattern table where the first match wins,
 * and repeated ranking headings are spread over the ranking roles still free. Role names pass both
 * ways through one table, while genderWord and positiveNumber normalise single cells as entries
 * are built.
 */
#include "core/engine/import/entry_import_delimited.h"

#include <algorithm>
#include <array>
#include <map>

#include "core/facts/split_name.h"
#include "core/facts/unicode_text.h"

namespace varnel::engine {

namespace {

// Ignore pairs with the empty name, so columnRoleFromName("") gives Ignore; each role and each
// name appears once, so a lookup in either direction finds at most one match.
constexpr std::array roleNames{
    std::pair{ColumnRole::Ignore, std::string_view("")},     std::pair{ColumnRole::Name, std::string_view("name")},
    std::pair{ColumnRole::Given, std::string_view("given")}, std::pair{ColumnRole::Family, std::string_view("family")},
    std::pair{ColumnRole::Club, std::string_view("club")},   std::pair{ColumnRole::Nation, std::string_view("nation")},
    std::pair{ColumnRole::Licence, std::string_view("licence")}, std::pair{ColumnRole::Gender, std::string_view("gender")},
    std::pair{ColumnRole::Rank, std::string_view("rank")},   std::pair{ColumnRole::Second, std::string_view("second")},
    std::pair{ColumnRole::Third, std::string_view("third")}, std::pair{ColumnRole::Fourth, std::string_view("fourth")},
    std::pair{ColumnRole::Fifth, std::string_view("fifth")},
};

// Rank is listed first but is always held by the first ranking column by the time spreadRankings
// searches, so later ranking columns receive Second to Fifth in this order.
constexpr std::array rankingRoles{ColumnRole::Rank, ColumnRole::Second, ColumnRole::Third, ColumnRole::Fourth,
                                  ColumnRole::Fifth};

constexpr std::size_t linesLookedAt = 20;

// Half a count rounded up: 5 gives 3, 4 gives 2, 0 gives 0.
std::size_t halfRoundedUp(std::size_t count) { return (count + 1) / 2; }

// `anywhere` words match as a substring of the lowered heading and `whole` words only as the
// entire heading, so "Nat" or "IOC" alone is a nation column while "nat" inside a longer heading
// is not matched by that list.
struct HeadingPattern {
  std::vector<std::string_view> anywhere;
  std::vector<std::string_view> whole;
  ColumnRole role;
};

// In order: the first that matches decides, so "Prénom" is a given name before "nom" is tried
// and "Second ranking" a second ranking before "rank" is.
const std::vector<HeadingPattern>& headingPatterns() {
  static const std::vector<HeadingPattern> patterns{
      {{"given", "first", "fore", "pr\u00E9nom", "prenom", "vorname"}, {}, ColumnRole::Given},
      {{"family", "surname", "last", "nachname", "cognome", "apellido"}, {}, ColumnRole::Family},
      {{"club", "verein", "societ"}, {}, ColumnRole::Club},
      {{"nation", "country"}, {"nat", "ioc"}, ColumnRole::Nation},
      {{"licence", "license", "member"}, {}, ColumnRole::Licence},
      {{"gender", "sex"}, {}, ColumnRole::Gender},
      {{"second"}, {}, ColumnRole::Second},
      {{"third"}, {}, ColumnRole::Third},
      {{"fourth"}, {}, ColumnRole::Fourth},
      {{"fifth"}, {}, ColumnRole::Fifth},
      {{"rank", "classement", "seed", "rating"}, {}, ColumnRole::Rank},
      {{"name", "fencer", "nom", "competitor", "athlete"}, {}, ColumnRole::Name},
  };
  return patterns;
}

// Trimmed and lowered first, so " NATION " and "Nation" match alike; a heading that no pattern
// matches, an empty one included, is Ignore.
ColumnRole headingRole(std::string_view heading) {
  const auto lower = facts::lowerCase(facts::trimmed(heading));
  for (const auto& pattern : headingPatterns()) {
    const bool found =
        std::any_of(pattern.anywhere.begin(), pattern.anywhere.end(),
                    [&](std::string_view word) { return lower.find(word) != std::string::npos; }) ||
        std::find(pattern.whole.begin(), pattern.whole.end(), lower) != pattern.whole.end();
    if (found) return pattern.role;
  }
  return ColumnRole::Ignore;
}

// A later column headed as a ranking takes the next ranking column that no column has.
void spreadRankings(std::vector<ColumnRole>& roles) {
  // Trace: roles Rank, Rank, Second, Rank become Rank, Third, Second, Fourth, because the search
  // looks at every column, later ones too, so a Second heading further right is not handed out
  // twice; once Second to Fifth are all held, further ranking columns become Ignore.
  bool firstSeen = false;
  for (auto& role : roles) {
    if (role != ColumnRole::Rank) continue;
    if (!firstSeen) {
      firstSeen = true;
      continue;
    }
    const auto free = std::find_if(rankingRoles.begin(), rankingRoles.end(), [&](ColumnRole ranking) {
      return std::find(roles.begin(), roles.end(), ranking) == roles.end();
    });
    role = free == rankingRoles.end() ? ColumnRole::Ignore : *free;
  }
}

std::size_t widestRow(std::span<const EntryRow> rows) {
  std::size_t widest = 0;
  for (const auto& row : rows) widest = std::max(widest, row.size());
  return widest;
}

}  // namespace

std::string_view columnRoleName(ColumnRole role) {
  for (const auto& [known, name] : roleNames) {
    if (known == role) return name;
  }
  return "";
}

std::optional<ColumnRole> columnRoleFromName(std::string_view name) {
  for (const auto& [role, known] : roleNames) {
    if (known == name) return role;
  }
  return std::nullopt;
}

// With no lines nothing holds a tab or a semicolon, so the result is ','. Examples: ten lines need
// six with a tab for tab to win; four lines, two of them holding eight semicolons and three commas
// in all, give ';' since 8 > 3 and 2 reaches halfRoundedUp(4) = 2.
char guessDelimiter(std::span<const std::string_view> lines) {
  const auto looked = lines.first(std::min(lines.size(), linesLookedAt));
  const auto withTab = std::count_if(looked.begin(), looked.end(),
                                     [](std::string_view line) { return line.find('\t') != std::string_view::npos; });
  if (static_cast<std::size_t>(withTab) * 2 > looked.size()) return '\t';
  std::size_t semicolons = 0;
  std::size_t commas = 0;
  std::size_t linesWithSemicolon = 0;
  for (const auto line : looked) {
    bool quoted = false;
    std::size_t lineSemicolons = 0;
    for (const char c : line) {
      // Each double quote flips the quoted state, which starts afresh on every line; an escaped ""
      // flips it twice and leaves it as it was.
      if (c == '"') quoted = !quoted;
      else if (!quoted && c == ';') ++lineSemicolons;
      else if (!quoted && c == ',') ++commas;
    }
    semicolons += lineSemicolons;
    if (lineSemicolons > 0) ++linesWithSemicolon;
  }
  return semicolons > commas && linesWithSemicolon >= halfRoundedUp(looked.size()) ? ';' : ',';
}

// At least one field always comes back: an empty line gives one empty field, and a trailing
// delimiter gives a trailing empty field, so "a," gives {"a", ""}.
std::vector<std::string> splitCsvLine(std::string_view line, char delimiter) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  while (true) {
    std::string field;
    // Spreadsheets write `a, "b, c"` too: spaces before the opening quote do not unquote a field.
    auto start = at;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t') && line[start] != delimiter) ++start;
    // Without an opening quote `at` is not moved past the skipped spaces, which stay in the field
    // until trimming; when the delimiter is a tab, tabs are not skipped, so an empty tab cell
    // stays empty.
    if (start < line.size() && line[start] == '"') {
      at = start + 1;
      // An unclosed quote takes the rest of the line, separators included, and ends the line's
      // fields.
      while (at < line.size()) {
        if (line[at] == '"') {
          if (at + 1 < line.size() && line[at + 1] == '"') {
            field += '"';
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        field += line[at++];
      }
    }
    // Text after the closing quote up to the next delimiter is kept as well: `"b" x;` gives "b x".
    const auto end = std::min(line.find(delimiter, at), line.size());
    field.append(line.substr(at, end - at));
    fields.push_back(facts::trimmed(field));
    if (end >= line.size()) break;
    at = end + 1;
  }
  return fields;
}

// Headed rows are judged by the first row alone, so columns that appear only in wider later rows
// stay Ignore; with no rows the width is 0 and the roles are empty, headed or not.
std::vector<ColumnRole> guessColumns(std::span<const EntryRow> rows, bool headed) {
  const auto width = widestRow(rows);
  std::vector<ColumnRole> roles(width, ColumnRole::Ignore);
  if (!headed) {
    constexpr std::array typed{ColumnRole::Name, ColumnRole::Club, ColumnRole::Rank};
    for (std::size_t column = 0; column < width && column < typed.size(); ++column) roles[column] = typed[column];
    return roles;
  }
  if (rows.empty()) return roles;
  for (std::size_t column = 0; column < rows.front().size(); ++column) roles[column] = headingRole(rows.front()[column]);
  spreadRankings(roles);
  return roles;
}

std::string genderWord(std::string_view text) {
  // Only whole cell values count after trimming and lowering: "F" and " Dame " give women and "H"
  // gives men, but "Femme" or "M." give "".
  static const std::map<std::string, std::string, std::less<>> words{
      {"f", "women"},    {"w", "women"},  {"female", "women"}, {"women", "women"}, {"woman", "women"},
      {"girl", "women"}, {"girls", "women"}, {"d", "women"},   {"dame", "women"},  {"dames", "women"},
      {"m", "men"},      {"male", "men"}, {"men", "men"},      {"man", "men"},     {"boy", "men"},
      {"boys", "men"},   {"h", "men"},    {"homme", "men"},    {"hommes", "men"},
  };
  const auto found = words.find(facts::lowerCase(facts::trimmed(text)));
  return found == words.end() ? std::string() : found->second;
}

// No sign, decimal point or inner space is accepted, so "-3", "2.5" and "1 000" give nothing, as
// do "0" and "000"; leading zeros are allowed, so "007" is 7. The value is built as a double, so a
// very long run of digits loses precision rather than wrapping.
std::optional<double> positiveNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  double value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value > 0 ? std::optional<double>(value) : std::nullopt;
}

std::vector<ImportedEntry> rowsToEntries(std::span<const EntryRow> rows, std::span<const ColumnRole> roles,
                                         bool headed) {
  std::vector<ImportedEntry> entries;
  // Presence is judged on the roles alone, so a Given or Family column replaces that part of the
  // split name in every row, even where the row's own cell is missing or empty.
  const auto has = [&](ColumnRole role) { return std::find(roles.begin(), roles.end(), role) != roles.end(); };
  const bool hasGiven = has(ColumnRole::Given);
  const bool hasFamily = has(ColumnRole::Family);
  for (std::size_t index = headed ? 1 : 0; index < rows.size(); ++index) {
    const auto& row = rows[index];
    // When two columns share a role, the later column's cell is the one kept, since the map
    // assignment overwrites.
    std::map<ColumnRole, std::string_view> cells;
    for (std::size_t column = 0; column < roles.size() && column < row.size(); ++column) {
      if (roles[column] != ColumnRole::Ignore) cells[roles[column]] = row[column];
    }
    const auto cell = [&](ColumnRole role) {
      const auto found = cells.find(role);
      return found == cells.end() ? std::string_view() : found->second;
    };
    // With a Name column and a Family column both present, the family comes from its own column
    // and the given name from splitting the name cell.
    auto names = facts::splitName(cell(ColumnRole::Name));
    if (hasGiven) names.given = cell(ColumnRole::Given);
    if (hasFamily) names.family = cell(ColumnRole::Family);
    // Rows with neither name part, such as blank lines or a row holding only a club, give no
    // entry, so there can be fewer entries than rows.
    if (names.given.empty() && names.family.empty()) continue;
    ImportedEntry entry;
    entry.given = std::move(names.given);
    entry.family = std::move(names.family);
    entry.club = cell(ColumnRole::Club);
    // Nation is upper-cased so "fra" and "FRA" come out alike; a role with no column gives an
    // empty string or an empty optional.
    entry.nation = facts::upperCase(cell(ColumnRole::Nation));
    entry.licence = cell(ColumnRole::Licence);
    entry.rank = positiveNumber(cell(ColumnRole::Rank));
    entry.gender = genderWord(cell(ColumnRole::Gender));
    entry.second = positiveNumber(cell(ColumnRole::Second));
    entry.third = positiveNumber(cell(ColumnRole::Third));
    entry.fourth = positiveNumber(cell(ColumnRole::Fourth));
    entry.fifth = positiveNumber(cell(ColumnRole::Fifth));
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace varnel::engine
