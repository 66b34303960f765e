#pragma once
// The "DISP" text that tells a machine which bout to show, or clears it.

#include <string>
#include <string_view>

#include "core/engine/fencers/fencer_record.h"
#include "core/machines/machine_bout.h"

namespace varnel::machines {

// The name a machine shows: "E. DURAND" for a fencer with given and family names, else the
// display name; accents removed (decomposed, combining marks dropped), since the machines' font
// and the datagrams' Latin-1 bytes have no room for most accented letters.
//   machineName({given "Élodie", family "Durand"}) == "E. DURAND"
std::string machineName(const engine::EventFencer& fencer);

// Without a bout: protocol, "DISP" and the piste only. With one: its keys, type "I", its weapon,
// priority "N", the referee unless it is an e-mail address, and both fencers with their hits and
// "V"/"D" once decided, "U" before.
std::string displayMessage(std::string_view piste, std::string_view protocol, const MachineBout* bout);

}  // namespace varnel::machines
