#include "host/store/local_lists.h"

#include <string>

#include "core/i18n/slug.h"
#include "core/json/bounded_json.h"

namespace varnel::store {
namespace {

std::optional<RecordList> parsedList(LocalRecords& records, std::string_view key) {
  const auto text = records.read(key);
  if (!text) return std::nullopt;
  auto parsed = bounded::parse<RecordList>(*text);
  if (parsed.is_discarded() || !parsed.is_array()) return std::nullopt;
  return parsed;
}

Result<Done> writeList(LocalRecords& records, std::string_view key, const RecordList& list) {
  return records.write(key, list.dump(-1, ' ', false, RecordList::error_handler_t::replace));
}

bool hasId(const nlohmann::ordered_json& record, std::string_view id) {
  if (!record.is_object()) return false;
  const auto found = record.find("id");
  return found != record.end() && found->is_string() && found->get_ref<const std::string&>() == id;
}

// Rebuilds the list with the record of that id replaced or removed; nothing when no record has it.
std::optional<RecordList> updated(const RecordList& list, std::string_view id, const RecordUpdate& update) {
  RecordList result = RecordList::array();
  bool found = false;
  for (const auto& record : list) {
    if (!found && hasId(record, id)) {
      found = true;
      if (auto replacement = update(record)) result.push_back(std::move(*replacement));
      continue;
    }
    result.push_back(record);
  }
  if (!found) return std::nullopt;
  return result;
}

RecordList migratedVenues(const nlohmann::ordered_json& older, const RandomSource& random) {
  RecordList venues = RecordList::array();
  for (auto venue = older.begin(); venue != older.end(); ++venue) {
    RecordList pistes = RecordList::array();
    if (venue.value().is_array()) {
      for (const auto& piste : venue.value()) {
        if (piste.is_string()) pistes.push_back(piste);
      }
    }
    auto slug = i18n::slugify(venue.key());
    nlohmann::ordered_json record;
    record["id"] = randomUuid(random);
    record["name"] = venue.key();
    record["country"] = nullptr;
    record["slug"] = slug.empty() ? std::string("venue") : slug;
    record["pistes"] = std::move(pistes);
    record["screens"] = RecordList::array();
    venues.push_back(std::move(record));
  }
  return venues;
}

}  // namespace

RecordList readCompetitions(LocalRecords& records) {
  return parsedList(records, localKeys::competitions).value_or(RecordList::array());
}

Result<Done> writeCompetitions(LocalRecords& records, const RecordList& competitions) {
  return writeList(records, localKeys::competitions, competitions);
}

RecordList readVenues(LocalRecords& records, const RandomSource& random) {
  if (auto venues = parsedList(records, localKeys::venues)) return *venues;
  const auto olderText = records.read(localKeys::olderVenues);
  if (!olderText) return RecordList::array();
  const auto older = bounded::parse<nlohmann::ordered_json>(*olderText);
  if (older.is_discarded() || !older.is_object()) return RecordList::array();
  auto venues = migratedVenues(older, random);
  // Should the write fail, the venues are still shown; the next read migrates again.
  writeVenues(records, venues);
  return venues;
}

Result<Done> writeVenues(LocalRecords& records, const RecordList& venues) {
  return writeList(records, localKeys::venues, venues);
}

Result<Done> updateCompetition(LocalRecords& records, std::string_view id, const RecordUpdate& update) {
  auto list = updated(readCompetitions(records), id, update);
  if (!list) return Done{};
  return writeCompetitions(records, *list);
}

Result<Done> updateVenue(LocalRecords& records, const RandomSource& random, std::string_view id,
                         const RecordUpdate& update) {
  auto list = updated(readVenues(records, random), id, update);
  if (!list) return Done{};
  return writeVenues(records, *list);
}

}  // namespace varnel::store
