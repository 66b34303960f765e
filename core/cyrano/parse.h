#pragma once

#include <optional>
#include <string_view>

#include "core/cyrano/message.h"

namespace varnel::cyrano {

// The message a datagram's text carries, or nothing when it is not one the system reads: the
// protocol must be exactly "EFP1" or "EFP1.1" and the command not empty. Values lose white space
// at both ends; missing fields are empty and surplus values are ignored.
// parseCyrano("|EFP1.1|INFO|3|")->piste == "3"; parseCyrano("|efp1|INFO|3|") == std::nullopt
std::optional<CyranoMessage> parseCyrano(std::string_view text);

}  // namespace varnel::cyrano
