// Which addresses cyrano_status offers, and the names Linux devices are shown by.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/machines/cyrano_status.h"
#include "host/machines/interface_listing.h"
#include "host/machines/network_addresses.h"

namespace varnel::machines {
namespace {

std::vector<std::string> offered(const std::vector<ListedAddress>& listed) {
  std::vector<std::string> lines;
  for (const NetworkAddress& address : candidateAddresses(listed)) {
    lines.push_back(std::string(kindName(address.kind)) + " " + address.network + " " + address.ip);
  }
  return lines;
}

using Lines = std::vector<std::string>;

TEST(NetworkAddresses, offers_cable_before_wifi_then_names_in_byte_order) {
  struct Case {
    const char* what;
    std::vector<ListedAddress> listed;
    Lines offered;
  };
  const Case cases[] = {
      {"cable first",
       {{"Wi-Fi", {192, 168, 1, 20}}, {"Ethernet", {10, 0, 0, 5}}},
       {"cable Ethernet 10.0.0.5", "wifi Wi-Fi 192.168.1.20"}},
      {"a name before a longer one it begins",
       {{"Ethernet 2", {10, 0, 0, 2}}, {"Ethernet", {10, 0, 0, 1}}},
       {"cable Ethernet 10.0.0.1", "cable Ethernet 2 10.0.0.2"}},
      {"upper case before lower case",
       {{"ethernet", {10, 0, 0, 2}}, {"Ethernet", {10, 0, 0, 1}}},
       {"cable Ethernet 10.0.0.1", "cable ethernet 10.0.0.2"}},
      {"two addresses of one connection keep their order",
       {{"Wi-Fi (wlp2s0)", {192, 168, 1, 9}}, {"Ethernet", {10, 0, 0, 1}}, {"Wi-Fi (wlp2s0)", {192, 168, 1, 3}}},
       {"cable Ethernet 10.0.0.1", "wifi Wi-Fi (wlp2s0) 192.168.1.9", "wifi Wi-Fi (wlp2s0) 192.168.1.3"}},
      {"wifi words are tested before cable words",
       {{"Wireless LAN", {10, 1, 1, 1}}, {"USB Ethernet (enx1)", {10, 1, 1, 2}}, {"Planet LAN", {10, 1, 1, 3}}},
       {"cable Planet LAN 10.1.1.3", "cable USB Ethernet (enx1) 10.1.1.2", "wifi Wireless LAN 10.1.1.1"}},
      {"left out although they name a kind, or naming none",
       {{"Bluetooth Network Connection", {10, 2, 0, 1}},
        {"VirtualBox Host-Only Network", {10, 2, 0, 2}},
        {"VMware Network Adapter VMnet8", {10, 2, 0, 3}},
        {"Tailscale", {10, 2, 0, 4}},
        {"ZeroTier One", {10, 2, 0, 5}},
        {"vEthernet (WSL)", {10, 2, 0, 6}},
        {"vEthernet (Default Switch)", {10, 2, 0, 7}},
        {"Loopback Pseudo-Interface 1", {10, 2, 0, 8}},
        {"Ethernet Bridge", {10, 2, 0, 9}},
        {"iPhone USB", {10, 2, 0, 10}},
        {"Hyper-V LAN", {10, 2, 0, 11}},
        {"Wi-Fi VPN", {10, 2, 0, 12}},
        {"Local Area Connection", {10, 2, 0, 13}},
        {"Mobile broadband", {10, 2, 0, 14}},
        {"docker0", {172, 17, 0, 1}}},
       {}},
      {"loopback and link-local addresses",
       {{"Ethernet", {127, 0, 0, 1}}, {"Wi-Fi", {169, 254, 3, 4}}, {"Ethernet", {169, 253, 0, 1}}},
       {"cable Ethernet 169.253.0.1"}},
      {"words found whatever the case, in any script",
       {{"ETHERNET", {10, 3, 0, 1}}, {"WLAN-Verbindung", {10, 3, 0, 2}}, {"VIRTUAL ETHERNET", {10, 3, 0, 3}},
        {"ÉTHERNET", {10, 3, 0, 4}}},
       {"cable ETHERNET 10.3.0.1", "wifi WLAN-Verbindung 10.3.0.2"}},
      {"nothing listed", {}, {}},
  };
  for (const Case& each : cases) EXPECT_EQ(offered(each.listed), each.offered) << each.what;
}

TEST(NetworkAddresses, status_lists_members_in_order) {
  const std::vector<NetworkAddress> addresses{{ConnectionKind::Wifi, "Wi-Fi (wlp2s0)", "192.168.1.20"}};
  EXPECT_EQ(cyranoStatus(std::nullopt, addresses).dump(),
            R"json({"port":50100,"listening":true,"problem":null,)json"
            R"json("addresses":[{"kind":"wifi","network":"Wi-Fi (wlp2s0)","ip":"192.168.1.20"}]})json");
  EXPECT_EQ(cyranoStatus("Address already in use (os error 98)", {}).dump(),
            R"json({"port":50100,"listening":false,"problem":"Address already in use (os error 98)","addresses":[]})json");
}

class DisplayNames : public ::testing::Test {
 protected:
  // A small copy of the system's device folders: names link into a hardware tree.
  void SetUp() override {
    root_ = std::filesystem::path(::testing::TempDir()) / ("varnel_net_devices_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    devices_ = root_ / "class" / "net";
    std::filesystem::create_directories(devices_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  void device(const std::string& name, const std::string& hardware, const std::string& extra = "") {
    std::filesystem::create_directories(devices_ / name);
    if (!extra.empty()) std::filesystem::create_directories(devices_ / name / extra);
    if (hardware.empty()) return;
    std::filesystem::create_directories(root_ / hardware);
    std::filesystem::create_directory_symlink(root_ / hardware, devices_ / name / "device");
  }

  std::filesystem::path root_;
  std::filesystem::path devices_;
};

TEST_F(DisplayNames, follow_the_hardware_behind_each_device) {
  device("wlp2s0", "devices/pci0000:00/0000:02:00.0", "wireless");
  device("wlx00c0ca", "devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0", "phy80211");
  device("enx0c3796", "devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0");
  device("enp3s0", "devices/pci0000:00/0000:03:00.0");
  device("usbish0", "devices/platform/usbfake/net");
  device("docker0", "");
  device("lo", "");

  struct Case {
    const char* device;
    const char* shown;
  };
  const Case cases[] = {
      {"wlp2s0", "Wi-Fi (wlp2s0)"},
      {"wlx00c0ca", "Wi-Fi (wlx00c0ca)"},  // a USB radio is still Wi-Fi
      {"enx0c3796", "USB Ethernet (enx0c3796)"},
      {"enp3s0", "Ethernet (enp3s0)"},
      {"enp3s0:1", "Ethernet (enp3s0:1)"},  // an address label of that device
      {"usbish0", "Ethernet (usbish0)"},    // "usb" must be a bus, not part of a name
      {"docker0", "docker0"},
      {"lo", "lo"},
      {"gone0", "gone0"},
  };
  for (const Case& each : cases) EXPECT_EQ(interfaceDisplayName(each.device, devices_), each.shown) << each.device;
}

TEST(InterfaceListing, lists_this_machine_without_failing) {
  // What the machine has is not known here; every listed name must be well-formed and non-empty.
  for (const ListedAddress& address : listInterfaceAddresses()) {
    EXPECT_FALSE(address.network.empty());
    EXPECT_NO_THROW((void)nlohmann::json(address.network).dump());
  }
}

}  // namespace
}  // namespace varnel::machines
