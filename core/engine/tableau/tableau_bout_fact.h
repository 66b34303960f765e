#pragma once
// The `de` fact of a tableau bout: written when a bout is scored, read back when it still fits.

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/engine/pools/pool_round_fencers.h"  // OutStatus
#include "core/engine/tableau/tableau.h"
#include "core/facts/fact_keys.h"

namespace varnel::engine {

// A stored result. It applies only while the bout has these two fencers, top and bottom.
struct StoredTableauBout {
  std::array<std::string, 2> fencers;      // top, bottom when it was scored
  std::optional<std::array<int, 2>> hits;  // none: decided without fencing
  BoutSide winner = BoutSide::Top;
  std::optional<OutStatus> out;
  bool operator==(const StoredTableauBout&) const = default;

  const std::string& winnerId() const { return fencers[winner == BoutSide::Top ? 0 : 1]; }
};

// A count that passed its reader (a whole number, 0 or more, of any size) as an int; those
// beyond an int are capped, since no score or setting of that size means anything.
int cappedCount(const nlohmann::json& count);

// A value that passed the `de` reader.
StoredTableauBout readTableauBout(const nlohmann::json& value);

// The fact to write for a bout's result; `out` says the loser withdrew or was excluded, usually
// with no hits.
//   writeTableauBout(event, "1a2b3c4d", "8/2", {"f04", "f05"}, {{15, 9}}, BoutSide::Top, std::nullopt)
facts::FactPair writeTableauBout(std::string_view event, std::string_view tableau, std::string_view key,
                                 const std::array<std::string, 2>& fencers, std::optional<std::array<int, 2>> hits,
                                 BoutSide winner, std::optional<OutStatus> out);

}  // namespace varnel::engine
