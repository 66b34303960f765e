#pragma once

#include <optional>
#include <string>

namespace varnel::shell {

// Opens an address with the system's default program for it (browser, mail, phone); the
// system's text when that failed. The caller decides which addresses may be opened.
std::optional<std::string> openWithSystem(const std::string& address);

}  // namespace varnel::shell
