#pragma once
// The laptop's IPv4 addresses with the names people know their connections by.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/machines/network_addresses.h"

namespace varnel::machines {

// The folder where Linux describes each network device.
inline const std::filesystem::path systemNetworkDevices = "/sys/class/net";

// How an interface (or an address label such as "eth0:1") is shown, from what the system knows
// of the hardware behind it:
//   "Wi-Fi (wlp2s0)"          it has a radio (a `wireless` or `phy80211` entry)
//   "USB Ethernet (enx0c37)"  its `device` link resolves into a USB bus
//   "Ethernet (enp3s0)"       any other device with hardware behind it
//   "docker0"                 no hardware: bridges, tunnels, veth, loopback keep their own name
// The words in these names are what candidateAddresses sorts on, and a bare device name rarely
// contains any, so virtual devices fall out there.
std::string interfaceDisplayName(std::string_view label, const std::filesystem::path& devices = systemNetworkDevices);

// Every IPv4 address of every interface that is up and has a link, in the system's order;
// nothing when the system cannot list them.
std::vector<ListedAddress> listInterfaceAddresses(const std::filesystem::path& devices = systemNetworkDevices);

}  // namespace varnel::machines
