#pragma once
// The JSON shapes of entry import for the pages and the command line.

#include <nlohmann/json.hpp>

#include "core/engine/import/entry_import_file.h"
#include "core/engine/import/entry_import_merge.h"

namespace varnel::engine {

// given, family, club, nation, licence; rank only when ranked; gender and the further ranking
// columns only when read; hidden only when true.
nlohmann::json importedEntryToJson(const ImportedEntry& entry);

// `format`, then `entries` and `event` for XML or `delimiter`, `rows`, `headed`, `columns`,
// `unsplit`; `entries` is always there (what the inspection's own roles read).
nlohmann::json inspectionToJson(const EntryFileInspection& inspection);

// `added`, `changed` ({id, details}), `doubtful` ({id, was, adds, merged}), `same`.
nlohmann::json entryMergeToJson(const EntryMerge& merge);

}  // namespace varnel::engine
