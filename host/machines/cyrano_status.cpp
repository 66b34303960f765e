#include "host/machines/cyrano_status.h"

namespace varnel::machines {

bridge::Answer cyranoStatus(const Unheard& unheard, std::span<const NetworkAddress> addresses) {
  bridge::Answer status;
  status["port"] = cyranoPort;
  // Reports how start-up went: a receive loop that ended later still reads as listening.
  status["listening"] = !unheard.has_value();
  status["problem"] = unheard ? bridge::Answer(*unheard) : bridge::Answer(nullptr);
  status["addresses"] = bridge::Answer::array();
  for (const NetworkAddress& address : addresses) {
    bridge::Answer entry;
    entry["kind"] = kindName(address.kind);
    entry["network"] = address.network;
    entry["ip"] = address.ip;
    status["addresses"].push_back(std::move(entry));
  }
  return status;
}

}  // namespace varnel::machines
