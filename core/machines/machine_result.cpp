/*
 * Turns a machine's final report into a bout result. The report's fencer ids are matched against
 * the bout's in either order, and its scores, statuses and priority are then read from the bout's
 * point of view. resultFromInfo decides the winner and gives nothing for any report it cannot read
 * as a single result.
 */
#include "core/machines/machine_result.h"

#include <algorithm>
#include <string_view>

namespace varnel::machines {

namespace {

constexpr std::size_t codeLength = 8;
// No bout is fenced to more; a longer run of digits is a damaged field, not a score.
constexpr int mostHits = 999;

// Reads a score field digit by digit and caps the value at mostHits at every step: "12" gives 12,
// "12345" gives 999, and an empty field or one with any non-digit gives 0.
int hitsOf(std::string_view score) {
  if (score.empty()) return 0;
  int hits = 0;
  for (const char digit : score) {
    if (digit < '0' || digit > '9') return 0;
    hits = std::min(mostHits, hits * 10 + (digit - '0'));
  }
  return hits;
}

std::optional<engine::OutStatus> outOf(std::string_view status) {
  if (status == "A") return engine::OutStatus::Withdrew;
  if (status == "E") return engine::OutStatus::Excluded;
  return std::nullopt;
}

}  // namespace

std::optional<MachineResult> resultFromInfo(const cyrano::CyranoMessage& message, const MachineBout& bout) {
  // Only the first codeLength characters of the bout's ids are compared with the machine's ids.
  const auto rightId = bout.right.id.substr(0, codeLength);
  const auto leftId = bout.left.id.substr(0, codeLength);
  const bool swapped = message.right.id == leftId && message.left.id == rightId;
  if (!swapped && (message.right.id != rightId || message.left.id != leftId)) return std::nullopt;

  const auto& r = swapped ? message.left : message.right;
  const auto& l = swapped ? message.right : message.left;
  MachineResult result;
  result.hits = {hitsOf(r.score), hitsOf(l.score)};

  const auto rOut = outOf(r.status);
  const auto lOut = outOf(l.status);
  if (rOut && lOut) return std::nullopt;
  // An out side settles the bout by itself: the other side wins whatever the hits, and this return
  // comes before the check on a winner who is behind.
  if (rOut || lOut) {
    result.winner = rOut ? MachineSide::Left : MachineSide::Right;
    result.out = rOut ? rOut : lOut;
    return result;
  }

  const bool rWon = r.status == "V";
  const bool lWon = l.status == "V";
  const auto [rHits, lHits] = result.hits;
  if (rWon != lWon) {
    result.winner = rWon ? MachineSide::Right : MachineSide::Left;
  } else if (rHits != lHits) {
    result.winner = rHits > lHits ? MachineSide::Right : MachineSide::Left;
  } else if (message.priority == "R" || message.priority == "L") {
    const bool machineRight = message.priority == "R";
    // The priority names the machine's side, so it is flipped when the ids came swapped: "R" with
    // swapped ids gives Left.
    result.winner = machineRight != swapped ? MachineSide::Right : MachineSide::Left;
  } else {
    return std::nullopt;
  }
  const bool winnerBehind = result.winner == MachineSide::Right ? rHits < lHits : lHits < rHits;
  if (winnerBehind) return std::nullopt;
  return result;
}

}  // namespace varnel::machines
