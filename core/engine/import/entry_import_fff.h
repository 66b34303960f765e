#pragma once
// The French federation's FFF entry lists: one value per semicolon cell, or, as its licence
// database exports them, three semicolon groups whose values are separated by commas.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "core/engine/import/entry_import_delimited.h"

namespace varnel::engine {

// Most rows have five cells or more, and most of the first 20 of those show a nation code in the
// 4th cell, a birth date in the 3rd or a licence number in the 7th.
bool looksLikeFff(std::span<const EntryRow> rows);

// Family, given, -, nation, club, -, licence, -, rank; then the 8th, 10th or 11th column becomes
// the gender when all its filled cells are gender words.
std::vector<ColumnRole> fffColumns(std::span<const EntryRow> rows, std::size_t columnCount);

// The licence database's layout, read from the lines after the marker line:
//   FAMILY,Given,birth date,sex,nation;,,;licence,region,club,rank,points;
// Read by its separators alone it would pass for a comma file, so it is recognised first.
struct FffGroups {
  std::vector<EntryRow> rows;  // each group's values side by side, groups padded to equal widths
  std::vector<ColumnRole> columns;
};

// True when most of these lines hold commas inside their first semicolon group.
bool hasFffCommaGroups(std::span<const std::string_view> lines);

// The rows and roles of those lines; a date line right after the marker is skipped.
FffGroups readFffGroups(std::span<const std::string_view> lines);

}  // namespace varnel::engine
