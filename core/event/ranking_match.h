#pragma once
// Entered fencers matched to a fetched ranking by name, with the club telling apart fencers of one
// name, for one ranking column.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/fencers/fencer_record.h"
#include "core/event/event_contract.h"

namespace varnel::event {

// Accents removed, lower case, words split at anything but letters and digits, sorted:
//   rankingNameKey("SMITH, John") == rankingNameKey("John Smith") == "john smith"
std::string rankingNameKey(std::string_view name);

enum class RankingMatch { Found, Missing, Unsure };

struct MatchedFencer {
  RankingMatch match = RankingMatch::Missing;
  double rank = 0;  // when found
};

MatchedFencer matchFencer(const engine::FencerRecord& fencer, std::span<const RankingStanding> standings);

// The value of ranking column `at` (0 for `rank`, … 4 for `fifth`).
std::optional<double>& rankingColumn(engine::FencerRecord& record, int at);
std::optional<double> rankingColumn(const engine::FencerRecord& record, int at);

// How a ranking stands against the entered fencers: found out of all, and the names of those
// missing and of those unsure.
struct RankingStatus {
  int found = 0;
  int of = 0;
  std::vector<std::string> missing, unsure;
};

RankingStatus rankingStatus(std::span<const engine::EventFencer> fencers, std::span<const RankingStanding> standings);

}  // namespace varnel::event
