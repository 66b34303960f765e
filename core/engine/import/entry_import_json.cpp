/*
 * Turns entry-import results into nlohmann JSON: single records, file inspections and merges.
 * Every record, whether alone, in an inspection's entries or inside a merge, goes through
 * recordToJson, so all share one shape, with optional fields written only when set.
 * inspectionToJson reads its entries through inspectionEntries, so they match the inspection's own
 * roles.
 */
#include "core/engine/import/entry_import_json.h"

#include <cmath>

namespace varnel::engine {

namespace {

using nlohmann::json;

// Positions are whole numbers and are written as such, not as 12.0.
json position(double value) {
  constexpr double exactInteger = 9007199254740992.0;  // 2^53
  // 12.0 becomes the integer 12 while 12.5 stays a double. NaN fails the floor test and infinities
  // fail the magnitude test, so both stay doubles, and the cast runs only on values an int64 holds
  // exactly.
  if (value == std::floor(value) && std::fabs(value) < exactInteger) return static_cast<std::int64_t>(value);
  return value;
}

json recordToJson(const FencerRecord& record) {
  json value = {{"given", record.given},     {"family", record.family},   {"club", record.club},
                {"nation", record.nation},   {"licence", record.licence}};
  // Each ranking column is paired with its JSON name so one loop writes all five, each only when
  // set.
  const std::pair<const char*, const std::optional<double>*> columns[] = {
      {"rank", &record.rank},     {"second", &record.second}, {"third", &record.third},
      {"fourth", &record.fourth}, {"fifth", &record.fifth}};
  for (const auto& [name, column] : columns) {
    if (*column) value[name] = position(**column);
  }
  if (!record.gender.empty()) value["gender"] = record.gender;
  if (record.hidden) value["hidden"] = true;
  return value;
}

json entriesToJson(const std::vector<ImportedEntry>& entries) {
  // Starting from json::array() makes an empty list serialise as [] rather than null.
  json list = json::array();
  for (const auto& entry : entries) list.push_back(recordToJson(entry));
  return list;
}

// Gives the delimiter as a one-character string for the "delimiter" field.
std::string delimiterText(char delimiter) { return std::string(1, delimiter); }

}  // namespace

json importedEntryToJson(const ImportedEntry& entry) { return recordToJson(entry); }

json inspectionToJson(const EntryFileInspection& inspection) {
  json value = {{"format", entryFormatName(inspection.format)}};
  if (inspection.format == EntryFormat::Xml) {
    // For XML the event object is always written, as {} when the file named neither weapon nor
    // gender.
    json event = json::object();
    if (!inspection.event.weapon.empty()) event["weapon"] = inspection.event.weapon;
    if (!inspection.event.gender.empty()) event["gender"] = inspection.event.gender;
    value["event"] = std::move(event);
  } else if (inspection.format != EntryFormat::Empty) {
    json columns = json::array();
    for (const auto role : inspection.columns) columns.push_back(columnRoleName(role));
    value["delimiter"] = delimiterText(inspection.delimiter);
    value["rows"] = inspection.rows;
    value["headed"] = inspection.headed;
    value["columns"] = std::move(columns);
    value["unsplit"] = inspection.unsplit;
  }
  value["entries"] = entriesToJson(inspectionEntries(inspection));
  return value;
}

json entryMergeToJson(const EntryMerge& merge) {
  json changed = json::array();
  for (const auto& [id, details] : merge.changed) changed.push_back({{"id", id}, {"details", recordToJson(details)}});
  json doubtful = json::array();
  for (const auto& entry : merge.doubtful) {
    doubtful.push_back({{"id", entry.id},
                        {"was", recordToJson(entry.was)},
                        {"adds", recordToJson(entry.adds)},
                        {"merged", recordToJson(entry.merged)}});
  }
  return {{"added", entriesToJson(merge.added)}, {"changed", std::move(changed)}, {"doubtful", std::move(doubtful)},
          {"same", merge.same}};
}

}  // namespace varnel::engine
