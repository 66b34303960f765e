/*
 * Writes the results spreadsheet: a header row, then a row for each placed fencer with the place
 * number, then the unplaced fencers with an empty place. Every cell goes through csvCell and every
 * row ends with CR LF.
 */
#include "core/exports/results_csv.h"

#include <initializer_list>

namespace varnel::exports {
namespace {

void row(std::string& out, std::initializer_list<std::string_view> cells) {
  bool first = true;
  for (const auto cell : cells) {
    // Commas go only between cells, so a row of seven cells has six.
    if (!first) out += ',';
    first = false;
    out += csvCell(cell);
  }
  out += "\r\n";
}

void fencerRow(std::string& out, std::string_view place, const engine::FencerRecord& fencer, std::string_view note) {
  row(out, {place, fencer.family, fencer.given, fencer.club, fencer.nation, fencer.licence, note});
}

}  // namespace

std::string csvCell(std::string_view text) {
  if (text.find_first_of("\",\n\r") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string resultsCsv(const engine::EventResults& results) {
  std::string out;
  row(out, {"Place", "Family name", "Given name", "Club", "Nation", "Licence", "Note"});
  // Rows keep the order of results.places as stored, and each fencer's note fills the last column.
  for (const auto& place : results.places) fencerRow(out, std::to_string(place.place), place.fencer, place.note);
  for (const auto& fencer : results.unplaced) fencerRow(out, "", fencer.fencer, fencer.note);
  return out;
}

}  // namespace varnel::exports
