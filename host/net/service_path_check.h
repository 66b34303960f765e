#pragma once
// Which service paths the host will send anywhere. The path is glued to "{base}/api", so it must
// not be able to climb out of it (dot segments are folded by the HTTP client) or smuggle another
// address or request line into it.

#include <string_view>

namespace varnel::net {

// isServicePath("/competitions/abc?tab=1") is true; "competitions", "/a/../b", "/a b" are not.
bool isServicePath(std::string_view path);

// True for the paths the device answers itself while nobody is signed in: competitions, venues,
// and the fencer look-ups, which find nobody on the device.
bool isOnDevicePath(std::string_view path);

}  // namespace varnel::net
