#include "host/machines/interface_listing.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <unicode/unistr.h>

#include <cstring>
#include <memory>
#include <system_error>

namespace varnel::machines {

namespace {

bool entryExists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

bool onUsbBus(const std::filesystem::path& deviceLink) {
  std::error_code failed;
  const std::filesystem::path hardware = std::filesystem::canonical(deviceLink, failed);
  if (failed) return false;
  // USB devices sit below a host controller's root hub, named "usb1", "usb2", ...
  for (const auto& component : hardware) {
    const std::string name = component.string();
    if (name.size() > 3 && name.starts_with("usb") &&
        name.find_first_not_of("0123456789", 3) == std::string::npos) {
      return true;
    }
  }
  return false;
}

// Device names are bytes to the kernel; what reaches the pages must be well-formed UTF-8.
std::string wellFormed(std::string_view name) {
  std::string text;
  icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size()))).toUTF8String(text);
  return text;
}

}  // namespace

std::string interfaceDisplayName(std::string_view label, const std::filesystem::path& devices) {
  // An address label such as "eth0:1" belongs to the device "eth0".
  const std::string device(label.substr(0, label.find(':')));
  const std::string name = wellFormed(label);
  const std::filesystem::path entry = devices / device;
  if (device.empty() || device == "." || device == "..") return name;
  if (entryExists(entry / "wireless") || entryExists(entry / "phy80211")) return "Wi-Fi (" + name + ")";
  if (!entryExists(entry / "device")) return name;
  if (onUsbBus(entry / "device")) return "USB Ethernet (" + name + ")";
  return "Ethernet (" + name + ")";
}

std::vector<ListedAddress> listInterfaceAddresses(const std::filesystem::path& devices) {
  ifaddrs* first = nullptr;
  if (::getifaddrs(&first) != 0) return {};
  const std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> owned(first, &::freeifaddrs);

  std::vector<ListedAddress> listed;
  for (const ifaddrs* each = first; each != nullptr; each = each->ifa_next) {
    if (each->ifa_addr == nullptr || each->ifa_addr->sa_family != AF_INET) continue;
    // An address on a device that is down or has no link cannot reach a machine.
    if ((each->ifa_flags & IFF_UP) == 0 || (each->ifa_flags & IFF_RUNNING) == 0) continue;
    ListedAddress address;
    address.network = interfaceDisplayName(each->ifa_name, devices);
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(each->ifa_addr);
    std::memcpy(address.ipv4.data(), &ipv4->sin_addr.s_addr, 4);
    listed.push_back(std::move(address));
  }
  return listed;
}

}  // namespace varnel::machines
