#pragma once
// Which Host header names this server: only the names it is reached by on this computer, with
// its port. A page of another site that rebinds its own name to 127.0.0.1 arrives with its own
// name, and is turned away.

#include <cstdint>
#include <string_view>

namespace varnel::serve {

// "127.0.0.1:{port}" or "localhost:{port}", in any case.
bool isServedHost(std::string_view host, std::uint16_t port);

}  // namespace varnel::serve
