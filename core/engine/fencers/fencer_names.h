#pragma once
// How a fencer's name is split, capitalised and shown.

#include <string>
#include <string_view>

#include "core/engine/fencers/fencer_record.h"
#include "core/facts/split_name.h"

namespace varnel::engine {

// The fact readers split names too, so the splitting lives beside them.
using facts::SplitName;
using facts::splitName;

// Text entirely in lower case, or in upper case with two letters in a row, is lower-cased and
// given a capital on its first letter and after each hyphen or apostrophe; any other text
// (McDonald, de Vries) is left as typed.
//   capitaliseName("jean-pierre") == "Jean-Pierre";  capitaliseName("O'NEILL") == "O'Neill"
std::string capitaliseName(std::string_view text);

// Given names capitalised, then the family name in capitals: "Jean-Pierre DUPONT". With no given
// name, the family name alone, capitalised only when typed all in lower case.
std::string displayName(const FencerRecord& record);

}  // namespace varnel::engine
