/*
 * Works out what kind of entry text it is given and reads it into an inspection. A leading
 * byte-order mark is dropped, and text whose first non-blank character is '<' goes to the XML
 * readers. Everything else is cut into non-blank lines. Lines that open with an "fff" marker and
 * hold comma groups are read as licence-database groups before any separator is guessed. Otherwise
 * the guessed delimiter splits each line, blank rows and trailing blank columns are removed, and
 * column roles come from a heading row, the fff layout or the cells themselves; inspectionEntries
 * then turns an inspection into entries.
 */
#include "core/engine/import/entry_import_file.h"

#include <algorithm>

#include "core/engine/import/entry_import_fff.h"
#include "core/facts/unicode_text.h"

namespace varnel::engine {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
// Compared with a cell's UTF-16 length in looksUnsplit: a single-column cell longer than this that
// also holds a digit counts as unsplit.
constexpr std::size_t unsplitLength = 35;

bool isBlank(std::string_view text) { return facts::trimmed(text).empty(); }

// The views point into `text`, which must outlive them. Whitespace-only lines are dropped, and a
// trailing '\r' is cut so CRLF text splits like LF text. When `at` reaches text.size() the last,
// empty slice is taken and skipped as blank, and `at` then passes the end to stop the loop.
std::vector<std::string_view> nonBlankLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at <= text.size()) {
    const auto end = std::min(text.find('\n', at), text.size());
    auto line = text.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!isBlank(line)) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// A line holding a tab is split on tabs even when a comma was guessed. Each cell is trimmed and a
// trailing tab gives a trailing empty cell: "a\t b\t" gives "a", "b", "". Every other line goes to
// splitCsvLine with the guessed delimiter.
EntryRow splitLine(std::string_view line, char delimiter) {
  if (delimiter == '\t' || (delimiter == ',' && line.find('\t') != std::string_view::npos)) {
    EntryRow cells;
    std::size_t at = 0;
    while (true) {
      const auto end = std::min(line.find('\t', at), line.size());
      cells.push_back(facts::trimmed(line.substr(at, end - at)));
      if (end >= line.size()) break;
      at = end + 1;
    }
    return cells;
  }
  return splitCsvLine(line, delimiter);
}

bool allEmpty(const EntryRow& row) {
  return std::all_of(row.begin(), row.end(), [](const std::string& cell) { return cell.empty(); });
}

// Columns blank in every row are dropped from the right; every row gets the same width.
void evenColumns(std::vector<EntryRow>& rows) {
  std::size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.size());
  const auto blankColumn = [&](std::size_t column) {
    return std::all_of(rows.begin(), rows.end(),
                       [&](const EntryRow& row) { return column >= row.size() || row[column].empty(); });
  };
  while (width > 1 && blankColumn(width - 1)) --width;
  // The narrowing loop stops at one column even when that column is blank. Resizing pads short
  // rows with empty cells and cuts cells past the kept width, so rows {"a","",""} and {"b"} end as
  // {"a"} and {"b"}.
  for (auto& row : rows) row.resize(width);
}

bool hasNameRole(const std::vector<ColumnRole>& roles) {
  return std::any_of(roles.begin(), roles.end(), [](ColumnRole role) {
    return role == ColumnRole::Name || role == ColumnRole::Family || role == ColumnRole::Given;
  });
}

// One column whose cells mostly hold a separator or a long text with digits: the separator
// was not the one guessed.
bool looksUnsplit(const std::vector<EntryRow>& rows, bool headed) {
  // Only a one-column table can be unsplit, and the heading row, when there is one, is left out of
  // the count.
  if (rows.empty() || rows.front().size() != 1) return false;
  const auto data = std::span(rows).subspan(headed ? 1 : 0);
  if (data.empty()) return false;
  const auto unsplitRows = std::count_if(data.begin(), data.end(), [](const EntryRow& row) {
    const auto& cell = row.front();
    const bool separator = cell.find_first_of(";|") != std::string::npos;
    const bool longWithDigit = facts::utf16Length(cell) > unsplitLength &&
                               std::any_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; });
    return separator || longWithDigit;
  });
  // At least half the data rows, rounded up, must look unsplit: 5 data rows need 3, and 4 need 2.
  return static_cast<std::size_t>(unsplitRows) >= (data.size() + 1) / 2;
}

bool startsWithFffMarker(std::string_view line) {
  // The marker is the first ';'-separated cell of the line compared in lower case, so "FFF;..."
  // and "fff;..." both match.
  return facts::lowerCase(splitCsvLine(line, ';').front()) == "fff";
}

// Rows from readFffGroups lose their all-empty rows and are evened like delimited rows. The roles
// are padded with Ignore, or cut, to the row width so each cell has one. With no rows left the
// inspection stays Empty.
EntryFileInspection fffGroupsInspection(std::span<const std::string_view> lines) {
  auto groups = readFffGroups(lines);
  EntryFileInspection inspection;
  std::erase_if(groups.rows, allEmpty);
  if (groups.rows.empty()) return inspection;
  evenColumns(groups.rows);
  groups.columns.resize(groups.rows.front().size(), ColumnRole::Ignore);
  inspection.format = EntryFormat::Fff;
  inspection.delimiter = ';';
  inspection.rows = std::move(groups.rows);
  inspection.columns = std::move(groups.columns);
  return inspection;
}

}  // namespace

// Empty, and any value outside the listed ones, gives "empty".
std::string_view entryFormatName(EntryFormat format) {
  switch (format) {
    case EntryFormat::Xml: return "xml";
    case EntryFormat::Fff: return "fff";
    case EntryFormat::Tsv: return "tsv";
    case EntryFormat::Csv: return "csv";
    case EntryFormat::Empty: break;
  }
  return "empty";
}

EntryFileInspection readEntryFile(std::string_view text) {
  EntryFileInspection inspection;
  // The mark is removed first so it can neither hide a leading '<' nor end up in the first cell.
  if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
  const auto content = facts::trimmed(text);
  if (content.empty()) return inspection;
  // The XML readers get the whole text, not the trimmed view.
  if (content.front() == '<') {
    inspection.format = EntryFormat::Xml;
    inspection.entries = readXmlEntries(text);
    inspection.event = readXmlEvent(text);
    return inspection;
  }

  const auto lines = nonBlankLines(text);
  if (lines.empty()) return inspection;
  // The licence database's lists hold more commas than semicolons, so they must be known
  // before the separator is guessed.
  if (startsWithFffMarker(lines.front()) && hasFffCommaGroups(std::span(lines).subspan(1))) {
    // Only the lines after the marker line are read as groups.
    return fffGroupsInspection(std::span(lines).subspan(1));
  }

  const char delimiter = guessDelimiter(lines);
  std::vector<EntryRow> rows;
  for (const auto line : lines) {
    auto row = splitLine(line, delimiter);
    // Rows whose cells are all empty, such as ";;;" lines, are dropped before the marker check and
    // the column evening.
    if (!allEmpty(row)) rows.push_back(std::move(row));
  }
  // The marker row is known only after the ';' split, and it is removed so it is neither heading
  // nor data; rows.front() is read only once rows is known non-empty.
  const bool marked = delimiter == ';' && !rows.empty() && facts::lowerCase(rows.front().front()) == "fff";
  if (marked) rows.erase(rows.begin());
  if (rows.empty()) return inspection;
  evenColumns(rows);

  // Roles are first guessed with the top row as a heading. The text counts as headed only when
  // that heading yields a name, family or given role and no marker was seen.
  const auto headingRoles = guessColumns(rows, true);
  const bool headed = !marked && hasNameRole(headingRoles);
  const bool fff = delimiter == ';' && !headed && (marked || looksLikeFff(rows));
  inspection.format = fff ? EntryFormat::Fff : delimiter == '\t' ? EntryFormat::Tsv : EntryFormat::Csv;
  inspection.delimiter = delimiter;
  inspection.headed = headed;
  // Columns come from the fff layout, from the heading, or from a guess over all rows as data, in
  // that order of preference.
  inspection.columns = fff ? fffColumns(rows, rows.front().size()) : headed ? headingRoles : guessColumns(rows, false);
  // Judged on the evened rows, so a single column here means no row had a non-empty cell past its
  // first.
  inspection.unsplit = looksUnsplit(rows, headed);
  inspection.rows = std::move(rows);
  return inspection;
}

// Xml inspections already hold their entries. Delimited ones are read from the stored rows with
// the stored roles and heading flag, so changing `columns` before this call changes the entries.
std::vector<ImportedEntry> inspectionEntries(const EntryFileInspection& inspection) {
  switch (inspection.format) {
    case EntryFormat::Empty: return {};
    case EntryFormat::Xml: return inspection.entries;
    default: return rowsToEntries(inspection.rows, inspection.columns, inspection.headed);
  }
}

std::vector<ImportedEntry> readEntries(std::string_view text) { return inspectionEntries(readEntryFile(text)); }

}  // namespace varnel::engine
