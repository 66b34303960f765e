#include "host/shell/link_policy.h"

#include <array>
#include <cctype>

#include "host/bridge/open_url.h"

namespace varnel::shell {
namespace {

bool startsWithScheme(std::string_view address, std::string_view scheme) {
  if (address.size() < scheme.size()) return false;
  for (std::size_t index = 0; index < scheme.size(); ++index) {
    if (std::tolower(static_cast<unsigned char>(address[index])) != scheme[index]) return false;
  }
  return true;
}

bool isOwnAddress(std::string_view address) {
  static constexpr std::array<std::string_view, 4> own{"varnel:", "about:", "blob:", "data:"};
  for (auto scheme : own) {
    if (startsWithScheme(address, scheme)) return true;
  }
  return false;
}

}  // namespace

Opening decideOpening(const Navigation& navigation) {
  if (isOwnAddress(navigation.address)) {
    return navigation.kind == NavigationKind::NewWindow ? Opening::Nowhere : Opening::InWindow;
  }
  const bool chosenByUser = navigation.kind != NavigationKind::Other && navigation.modifier == Modifier::None;
  if (chosenByUser && bridge::isOpenableAddress(navigation.address)) return Opening::InSystemBrowser;
  return Opening::Nowhere;
}

}  // namespace varnel::shell
