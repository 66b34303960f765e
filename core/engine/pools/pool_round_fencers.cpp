/*
 * Converts an out status to and from its stored name: any status other than Withdrew is named
 * excluded, and an unknown name gives nothing.
 */
#include "core/engine/pools/pool_round_fencers.h"

namespace varnel::engine {

std::string_view outStatusName(OutStatus status) { return status == OutStatus::Withdrew ? "withdrew" : "excluded"; }

std::optional<OutStatus> outStatusFromName(std::string_view name) {
  if (name == "withdrew") return OutStatus::Withdrew;
  if (name == "excluded") return OutStatus::Excluded;
  return std::nullopt;
}

}  // namespace varnel::engine
