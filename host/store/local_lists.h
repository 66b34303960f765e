#pragma once
// The lists kept among the local records: on-device competitions (`varnel-local`) and venues
// (`varnel-local-venues-v2`), as JSON lists whose records keep their member order.

#include <functional>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/store/local_records.h"
#include "host/store/store_sources.h"

namespace varnel::store {

using RecordList = nlohmann::ordered_json;
// Given a record, returns its replacement, or nothing to remove it.
using RecordUpdate = std::function<std::optional<nlohmann::ordered_json>(const nlohmann::ordered_json&)>;

// A missing list, a text that is not JSON, or JSON that is not a list all read as an empty list;
// the next write replaces it.
RecordList readCompetitions(LocalRecords& records);
Result<Done> writeCompetitions(LocalRecords& records, const RecordList& competitions);

// Reads the venues. When the list is not there yet but the older form is (an object from venue
// name to pistes), the older form becomes the list once: each venue gets a new random id, and the
// list is written under the new key. The older key stays and is never read again while the new key
// holds a list.
RecordList readVenues(LocalRecords& records, const RandomSource& random);
Result<Done> writeVenues(LocalRecords& records, const RecordList& venues);

// Replaces the record whose `id` is the given one by what `update` returns for it, or removes it;
// the other records keep their place. Nothing is written when no record has that id.
Result<Done> updateCompetition(LocalRecords& records, std::string_view id, const RecordUpdate& update);
Result<Done> updateVenue(LocalRecords& records, const RandomSource& random, std::string_view id,
                         const RecordUpdate& update);

}  // namespace varnel::store
