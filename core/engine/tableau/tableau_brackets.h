#pragma once
// Every bracket of a tableau played together, and the stored results applied to them until they
// settle.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/engine/tableau/placement_tables.h"
#include "core/engine/tableau/repechage.h"
#include "core/engine/tableau/tableau_bout_fact.h"
#include "core/engine/tableau/tableau_settings.h"
#include "core/facts/fact_map.h"

namespace varnel::engine {

struct TableauBrackets {
  RepechageOutcome play;  // the main tables, and the repechage and final when one applies
  std::optional<PlacementOutcome> placement;

  void forEachBout(const std::function<void(const BracketBout&)>& visit) const;
};

// The brackets with one winners map.
TableauBrackets playBrackets(std::span<const std::string> seeds, const Winners& winners,
                             const TableauSettings& settings);

// A tableau's stored results by bout key.
using StoredResults = std::unordered_map<std::string, StoredTableauBout>;

StoredResults storedResults(const facts::FactMap& facts, std::string_view event, std::string_view tableau);

// The stored result of a bout, when it was scored with the fencers the bout has now.
const StoredTableauBout* matchingResult(const StoredResults& results, const BracketBout& bout);

// Deeper than any bracket: the 128-line table, a repechage from 64, the final and its placements.
inline constexpr int mostPasses = 24;

// Plays the brackets, applies every result that fits, and plays them again while that changes
// a winner, at most `mostPasses` times.
TableauBrackets settleBrackets(std::span<const std::string> seeds, const TableauSettings& settings,
                               const StoredResults& results);

}  // namespace varnel::engine
