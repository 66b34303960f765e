#pragma once
// The one thing the host reads in a datagram: which piste's machine sent it.

#include <optional>
#include <string>
#include <string_view>

namespace varnel::cyrano {

// The fourth "|"-separated piece (the text before the first "|" is the first), trimmed of
// white space; nothing when it is missing or blank. Nothing else of the text matters, so a
// datagram that is not Cyrano at all still names a piste if it has such a piece.
// pisteKey("|EFP1|INFO|  B  |x") == "B"; pisteKey("|EFP1|INFO") == std::nullopt
std::optional<std::string> pisteKey(std::string_view text);

}  // namespace varnel::cyrano
