#pragma once
// The requests under /venues: the list, a new venue, one venue with its actions (details,
// pistes, hall screens, deletion).

#include <span>
#include <string>

#include "core/service/on_device_call.h"

namespace varnel::service {

// `segments` are the path's, starting with "venues".
void answerVenues(OnDeviceCall& call, std::span<const std::string> segments);

}  // namespace varnel::service
