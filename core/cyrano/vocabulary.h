#pragma once
// What the values of a machine's fields mean to the system.

#include <optional>
#include <string_view>

namespace varnel::cyrano {

// A lamp or card flag (`yellow`, `red`, `light`, `white`) is off when empty, "0", "N" or "n".
bool flagOn(std::string_view flag);

enum class PenaltyCard { None, Yellow, Red, Black };

// "1"/"Y" P-yellow, "2"/"R" P-red, "3"/"B" P-black, letters in either case; anything else,
// "0" and the empty text included, is no card.
PenaltyCard pcardOf(std::string_view pcard);

// How a P-card is shown: "P-Y", "P-R", "P-B"; the empty text for none.
std::string_view pcardLabel(PenaltyCard card);

// The message key of a machine state's label: "F" fencing_be3454, "H" machine_halt,
// "P" machine_pause, "E" machine_ending, "W" machine_waiting; nothing for any other value.
std::optional<std::string_view> stateMessageKey(std::string_view state);

}  // namespace varnel::cyrano
