/*
 * Recognises and lays out FFF entry lists in two shapes. For rows already split on semicolons,
 * looksLikeFff samples the wide rows for a nation code, a birth date or a licence in fixed cells,
 * and fffColumns assigns fixed roles by position plus a gender column found by content. For the
 * licence-database shape, hasFffCommaGroups checks for commas inside the first semicolon group,
 * and readFffGroups splits each line on semicolons and then commas, pads the groups to equal
 * widths and places roles by group and position. Cell splitting and gender words come from the
 * delimited reader.
 */
#include "core/engine/import/entry_import_fff.h"

#include <algorithm>
#include <array>

namespace varnel::engine {

namespace {

// Both the sample of wide rows in looksLikeFff and the sample of lines in hasFffCommaGroups stop
// at this many.
constexpr std::size_t rowsLookedAt = 20;
// Rows narrower than this are left out of the sample and count against the majority that
// looksLikeFff needs.
constexpr std::size_t fffMinimumCells = 5;

std::size_t halfRoundedUp(std::size_t count) { return (count + 1) / 2; }

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Exactly three ASCII letters in either case: "FRA" and "fra" pass, "FR" and "FRA1" do not.
bool isNationCode(std::string_view cell) {
  return cell.size() == 3 && std::all_of(cell.begin(), cell.end(), isAsciiLetter);
}

std::size_t digitRun(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && isDigit(text[end])) ++end;
  return end - at;
}

// A year alone, or day, month and year as 1–2, 1–2 and 2–4 digits joined by '.', '/' or '-'.
bool isDate(std::string_view cell) {
  // "24/09/2011" passes as 2, 2 and 4 digits between separators; "1-9-11" passes as well, and
  // separators may be mixed, but "24/09/2011x" fails because the year must end the cell.
  if (cell.size() == 4 && digitRun(cell, 0) == 4) return true;
  constexpr std::array<std::pair<std::size_t, std::size_t>, 3> parts{{{1, 2}, {1, 2}, {2, 4}}};
  std::size_t at = 0;
  for (std::size_t part = 0; part < parts.size(); ++part) {
    const auto length = digitRun(cell, at);
    if (length < parts[part].first || length > parts[part].second) return false;
    at += length;
    if (part + 1 == parts.size()) return at == cell.size();
    if (at >= cell.size() || (cell[at] != '.' && cell[at] != '/' && cell[at] != '-')) return false;
    ++at;
  }
  return false;
}

// At least four characters, one of them a digit, made only of letters, digits and hyphens: "A123"
// and "1234" pass, "ABCD" and "12 34" do not.
bool isLicence(std::string_view cell) {
  return cell.size() >= 4 && std::any_of(cell.begin(), cell.end(), isDigit) &&
         std::all_of(cell.begin(), cell.end(), [](char c) { return isAsciiLetter(c) || isDigit(c) || c == '-'; });
}

std::string_view cellAt(const EntryRow& row, std::size_t index) {
  return index < row.size() ? std::string_view(row[index]) : std::string_view();
}

// Every filled cell must be a gender word and at least one must be filled, so an all-empty column
// is not taken; every row passed in, a heading row included, is tested alike.
bool isGenderColumn(std::span<const EntryRow> rows, std::size_t column) {
  bool any = false;
  for (const auto& row : rows) {
    const auto cell = cellAt(row, column);
    if (cell.empty()) continue;
    if (genderWord(cell).empty()) return false;
    any = true;
  }
  return any;
}

// The first semicolon group of a licence-database line: family, given, birth date, sex, nation.
std::string_view firstGroup(std::string_view line) { return line.substr(0, line.find(';')); }

// The line must go on past the first group, and the group must hold two commas or more:
// "DUPONT,Jean,1990;x" qualifies, the same text without ";x" does not.
bool hasCommaGroup(std::string_view line) {
  const auto group = firstGroup(line);
  return group.size() < line.size() && std::count(group.begin(), group.end(), ',') >= 2;
}

// The date line under the marker (`24/09/2011;;;;`) is not a fencer.
std::span<const std::string_view> withoutDateLine(std::span<const std::string_view> lines) {
  // Only the first line is looked at, and it is dropped whenever it holds no comma, whatever else
  // it contains.
  return !lines.empty() && lines.front().find(',') == std::string_view::npos ? lines.subspan(1) : lines;
}

// Where the licence database puts what an entry needs, by group and place within it.
struct GroupRole {
  std::size_t group;
  std::size_t place;
  ColumnRole role;
};
// Group 1, the `,,` group, carries no role; places count from 0 within a group, and readFffGroups
// turns them into columns by adding the widths of earlier groups.
constexpr std::array<GroupRole, 7> groupRoles{{
    {0, 0, ColumnRole::Family},
    {0, 1, ColumnRole::Given},
    {0, 3, ColumnRole::Gender},
    {0, 4, ColumnRole::Nation},
    {2, 0, ColumnRole::Licence},
    {2, 2, ColumnRole::Club},
    {2, 3, ColumnRole::Rank},
}};

}  // namespace

// Example: 10 rows of which 6 have five cells or more pass the first test (6 ≥ 5); then 3 of those
// 6 must show a nation code, a date or a licence. No rows, or too few wide rows, give false.
bool looksLikeFff(std::span<const EntryRow> rows) {
  if (rows.empty()) return false;
  std::vector<const EntryRow*> wide;
  for (const auto& row : rows) {
    if (row.size() >= fffMinimumCells) wide.push_back(&row);
  }
  if (wide.size() < halfRoundedUp(rows.size())) return false;
  wide.resize(std::min(wide.size(), rowsLookedAt));
  const auto matching = std::count_if(wide.begin(), wide.end(), [](const EntryRow* row) {
    return isNationCode(cellAt(*row, 3)) || isDate(cellAt(*row, 2)) || isLicence(cellAt(*row, 6));
  });
  return static_cast<std::size_t>(matching) >= halfRoundedUp(wide.size());
}

// Columns past the ninth are Ignore unless picked as the gender; with columnCount below 9 the
// fixed layout is cut short.
std::vector<ColumnRole> fffColumns(std::span<const EntryRow> rows, std::size_t columnCount) {
  constexpr std::array byPosition{ColumnRole::Family, ColumnRole::Given,   ColumnRole::Ignore,
                                  ColumnRole::Nation, ColumnRole::Club,    ColumnRole::Ignore,
                                  ColumnRole::Licence, ColumnRole::Ignore, ColumnRole::Rank};
  std::vector<ColumnRole> roles(columnCount, ColumnRole::Ignore);
  for (std::size_t column = 0; column < columnCount && column < byPosition.size(); ++column) {
    roles[column] = byPosition[column];
  }
  // Only the first of these columns whose filled cells are all gender words becomes Gender, so at
  // most one gender column is set.
  for (const std::size_t column : {7, 9, 10}) {
    if (column < columnCount && roles[column] == ColumnRole::Ignore && isGenderColumn(rows, column)) {
      roles[column] = ColumnRole::Gender;
      break;
    }
  }
  return roles;
}

// An empty list left after the date line gives false; otherwise at least half of the first 20
// lines, rounded up, must pass hasCommaGroup.
bool hasFffCommaGroups(std::span<const std::string_view> lines) {
  const auto fencers = withoutDateLine(lines);
  const auto looked = fencers.first(std::min(fencers.size(), rowsLookedAt));
  if (looked.empty()) return false;
  const auto grouped = std::count_if(looked.begin(), looked.end(), hasCommaGroup);
  return static_cast<std::size_t>(grouped) >= halfRoundedUp(looked.size());
}

// Trace of the header's example line: its groups hold 5, 3, 5 and 1 cells (the trailing ';' adds
// one empty group), so rows have 14 columns, group 2 starts at column 8, and licence, club and
// rank land at columns 8, 10 and 11.
FffGroups readFffGroups(std::span<const std::string_view> lines) {
  lines = withoutDateLine(lines);
  std::vector<std::vector<EntryRow>> grouped;
  std::vector<std::size_t> widths;
  for (const auto line : lines) {
    std::vector<EntryRow> groups;
    for (const auto& group : splitCsvLine(line, ';')) groups.push_back(splitCsvLine(group, ','));
    // Widths keep the most cells any line had at each group position, so every group's start
    // column is fixed before any row is built.
    if (widths.size() < groups.size()) widths.resize(groups.size(), 0);
    for (std::size_t index = 0; index < groups.size(); ++index) {
      widths[index] = std::max(widths[index], groups[index].size());
    }
    grouped.push_back(std::move(groups));
  }
  FffGroups result;
  for (auto& groups : grouped) {
    EntryRow row;
    for (std::size_t index = 0; index < widths.size(); ++index) {
      if (index < groups.size()) {
        for (auto& cell : groups[index]) row.push_back(std::move(cell));
      }
      // Padding follows each group, including groups a line lacks entirely, so every row has the
      // same width and group k starts at the same column in all of them.
      row.resize(row.size() + widths[index] - (index < groups.size() ? groups[index].size() : 0));
    }
    result.rows.push_back(std::move(row));
  }
  std::size_t width = 0;
  for (const auto groupWidth : widths) width += groupWidth;
  result.columns.assign(width, ColumnRole::Ignore);
  for (const auto& [group, place, role] : groupRoles) {
    // A role whose place lies beyond its group's widest line, or whose group no line has, is
    // skipped and its column stays Ignore.
    if (group >= widths.size() || place >= widths[group]) continue;
    std::size_t offset = place;
    for (std::size_t before = 0; before < group; ++before) offset += widths[before];
    result.columns[offset] = role;
  }
  return result;
}

}  // namespace varnel::engine
