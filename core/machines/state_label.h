#pragma once
// The words shown for a machine's state letter on the Machines panel and the strips.

#include <string>
#include <string_view>

#include "core/i18n/translator.h"

namespace varnel::machines {

// "F" Fencing, "H" Halt, "P" Break, "E" Ended, "W" Waiting, in the translator's language; the
// empty text for any other letter, which shows nothing.
std::string stateLabel(const i18n::Translator& translator, std::string_view state);

}  // namespace varnel::machines
