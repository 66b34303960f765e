#pragma once
// The result a machine's final report gives a bout.

#include <array>
#include <optional>

#include "core/cyrano/message.h"
#include "core/engine/pools/pool_round_fencers.h"
#include "core/machines/machine_bout.h"

namespace varnel::machines {

struct MachineResult {
  std::array<int, 2> hits{};  // the bout's right fencer's, left fencer's
  MachineSide winner = MachineSide::Right;
  std::optional<engine::OutStatus> out;  // the loser withdrew ("A") or was excluded ("E")
  bool operator==(const MachineResult&) const = default;
};

// The report's result for the bout, reading the machine's sides swapped when its fencer ids are
// the bout's the other way round. Nothing when the ids are not the bout's fencers, when both are
// out, when nobody won (level, no "V", no priority), or when the winner scored fewer hits than
// the loser without the loser being out (a result no pool sheet or table accepts).
std::optional<MachineResult> resultFromInfo(const cyrano::CyranoMessage& message, const MachineBout& bout);

}  // namespace varnel::machines
