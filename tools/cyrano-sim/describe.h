#pragma once

#include <string>
#include <string_view>

namespace varnel::sim {

// One line about a received datagram for people: its command, piste, bout and fencers.
// "DISP piste 3 bout 5f0c2a9e/1/2/5 | right a1b2c3d4 E. DURAND FRA 0 U | left ..."
std::string describeDatagram(std::string_view text);

}  // namespace varnel::sim
