/*
 * Converts a bout's result to and from its `de` fact. writeTableauBout stores the two fencers, the
 * hits (null when unfenced), the winner as 0 or 1 and an optional out status. readTableauBout
 * reads that same shape back and caps counts through cappedCount.
 */
#include "core/engine/tableau/tableau_bout_fact.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace varnel::engine {
int cappedCount(const nlohmann::json& count) {
  constexpr int largest = std::numeric_limits<int>::max();
  // A float count at or above the int maximum, such as 1e12, becomes that maximum; a smaller one
  // is truncated toward zero.
  if (count.is_number_float()) {
    const double whole = count.get<double>();
    return whole >= static_cast<double>(largest) ? largest : static_cast<int>(whole);
  }
  // The min runs in 64 bits, so 3000000000 becomes the int maximum instead of wrapping.
  return static_cast<int>(std::min(count.get<std::uint64_t>(), static_cast<std::uint64_t>(largest)));
}

std::string_view boutSideName(BoutSide side) { return side == BoutSide::Top ? "top" : "bottom"; }

StoredTableauBout readTableauBout(const nlohmann::json& value) {
  StoredTableauBout stored;
  const auto& fencers = value.at("fencers");
  stored.fencers = {fencers.at(0).get<std::string>(), fencers.at(1).get<std::string>()};
  const auto& hits = value.at("hits");
  // Any hits value that is not an array leaves hits empty, which means the bout was decided
  // without fencing.
  if (hits.is_array()) stored.hits = std::array<int, 2>{cappedCount(hits.at(0)), cappedCount(hits.at(1))};
  // Any winner index other than 0 reads as the bottom side.
  stored.winner = value.at("winner").get<int>() == 0 ? BoutSide::Top : BoutSide::Bottom;
  // An out value that is absent or is not a string leaves the out status empty.
  if (const auto out = value.find("out"); out != value.end() && out->is_string())
    stored.out = outStatusFromName(out->get<std::string>());
  return stored;
}

facts::FactPair writeTableauBout(std::string_view event, std::string_view tableau, std::string_view key,
                                 const std::array<std::string, 2>& fencers, std::optional<std::array<int, 2>> hits,
                                 BoutSide winner, std::optional<OutStatus> out) {
  nlohmann::json value = nlohmann::json::object();
  value["fencers"] = nlohmann::json::array({fencers[0], fencers[1]});
  // Null here is what readTableauBout turns back into empty hits.
  value["hits"] = hits ? nlohmann::json::array({(*hits)[0], (*hits)[1]}) : nlohmann::json(nullptr);
  value["winner"] = winner == BoutSide::Top ? 0 : 1;
  if (out) value["out"] = std::string(outStatusName(*out));
  return {facts::factKeys::de(event, tableau, key), std::move(value)};
}

}  // namespace varnel::engine
