#pragma once
// Comparing imported entries with the fencers an event already has.

#include <span>
#include <string>
#include <vector>

#include "core/engine/import/entry_import_delimited.h"

namespace varnel::engine {

struct ChangedFencer {
  std::string id;
  FencerRecord details;
  bool operator==(const ChangedFencer&) const = default;
};

// Same names as an entered fencer while not both carry a licence: the organiser decides.
struct DoubtfulEntry {
  std::string id;        // the entered fencer
  FencerRecord was;      // its record
  ImportedEntry adds;    // the imported entry
  FencerRecord merged;   // what to store if they are the same fencer
  bool operator==(const DoubtfulEntry&) const = default;
};

struct EntryMerge {
  std::vector<ImportedEntry> added;
  std::vector<ChangedFencer> changed;
  std::vector<DoubtfulEntry> doubtful;
  std::vector<std::string> same;  // "given family" of entries that change nothing or repeat
};

// Once pools are drawn `keepClubAndRanks` leaves an entered fencer's club and ranking columns as
// they were; an entered fencer's `hidden` always stays.
EntryMerge mergeEntries(std::span<const EventFencer> existing, std::span<const ImportedEntry> imported,
                        bool keepClubAndRanks);

}  // namespace varnel::engine
