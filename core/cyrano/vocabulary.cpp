#include "core/cyrano/vocabulary.h"

namespace varnel::cyrano {

bool flagOn(std::string_view flag) { return !(flag.empty() || flag == "0" || flag == "N" || flag == "n"); }

PenaltyCard pcardOf(std::string_view pcard) {
  if (pcard == "1" || pcard == "Y" || pcard == "y") return PenaltyCard::Yellow;
  if (pcard == "2" || pcard == "R" || pcard == "r") return PenaltyCard::Red;
  if (pcard == "3" || pcard == "B" || pcard == "b") return PenaltyCard::Black;
  return PenaltyCard::None;
}

std::string_view pcardLabel(PenaltyCard card) {
  switch (card) {
    case PenaltyCard::Yellow: return "P-Y";
    case PenaltyCard::Red: return "P-R";
    case PenaltyCard::Black: return "P-B";
    case PenaltyCard::None: break;
  }
  return "";
}

std::optional<std::string_view> stateMessageKey(std::string_view state) {
  if (state == "F") return "fencing_be3454";
  if (state == "H") return "machine_halt";
  if (state == "P") return "machine_pause";
  if (state == "E") return "machine_ending";
  if (state == "W") return "machine_waiting";
  return std::nullopt;
}

}  // namespace varnel::cyrano
