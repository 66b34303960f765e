#pragma once
// Delimited text (spreadsheet CSV, tab-separated paste, typed lines): the separator, the cells,
// what each column holds, and the entries the rows give.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/fencers/fencer_record.h"

namespace varnel::engine {

// An imported entry has the fields of a fencer record; `hidden` is left to the page.
using ImportedEntry = FencerRecord;

// One line of a file as trimmed cells.
using EntryRow = std::vector<std::string>;

enum class ColumnRole { Ignore, Name, Given, Family, Club, Nation, Licence, Gender, Rank, Second, Third, Fourth, Fifth };

// "" for Ignore, else the lower-case word the page and the command line use ("name", "rank", …).
std::string_view columnRoleName(ColumnRole role);
std::optional<ColumnRole> columnRoleFromName(std::string_view name);

// Tab, ';' or ',' from the first 20 lines: tab when more than half hold one; ';' when semicolons
// outside double quotes outnumber commas and half the lines (rounded up) hold one; else ','.
char guessDelimiter(std::span<const std::string_view> lines);

// Fields separated by `delimiter`, a double-quoted field running to its closing quote ("" is
// one quote); every field trimmed.
//   splitCsvLine("a; \"b;\"\"c\"\" \" ;d", ';') == {"a", "b;\"c\"", "d"}
std::vector<std::string> splitCsvLine(std::string_view line, char delimiter);

// A role per column of the widest row. With headings, by the words of the first row (a later
// ranking heading takes the next free ranking column); without, name, club, rank.
std::vector<ColumnRole> guessColumns(std::span<const EntryRow> rows, bool headed);

// "men", "women", or "" for a cell that is neither word list's.
std::string genderWord(std::string_view text);

// A cell of digits only whose value is above 0.
std::optional<double> positiveNumber(std::string_view text);

// One entry per row with a given or family name, the heading row skipped when `headed`.
std::vector<ImportedEntry> rowsToEntries(std::span<const EntryRow> rows, std::span<const ColumnRole> roles, bool headed);

}  // namespace varnel::engine
