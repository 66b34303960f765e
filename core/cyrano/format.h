#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/cyrano/message.h"

namespace varnel::cyrano {

// A value as it may stand in a datagram: "|", "%", carriage return and line feed become spaces,
// then it is cut to `maxLength` UTF-16 code units without splitting a character (a character
// that would not fit whole is left out). Ill-formed UTF-8 becomes U+FFFD, one per bad sequence,
// so the result is always well-formed.
// cleanValue("A|B%C", 20) == "A B C"; cleanValue("1234", 3) == "123"
std::string cleanValue(std::string_view value, std::size_t maxLength);

// The datagram text of a message: "|", the head's values, "|%|", the right fencer's, "|%|", the
// left fencer's, "|%|". Empty values at the end of a part are left out (the head keeps at least
// protocol, command, piste and compe), and so are empty fencer parts at the end.
// formatCyrano({.protocol = "EFP1", .command = "ACK", .piste = "3"}) == "|EFP1|ACK|3||%|"
std::string formatCyrano(const CyranoMessage& message);

// The greeting sent to every machine heard: helloMessage("3") == "|EFP1|HELLO|3||%|"
std::string helloMessage(std::string_view piste, std::string_view protocol = "EFP1");

}  // namespace varnel::cyrano
