#pragma once

#include <string_view>

namespace varnel::serve {

// Whether an Accept-Encoding header value admits Brotli ("br", not given with q=0).
bool acceptsBrotli(std::string_view acceptEncoding);

}  // namespace varnel::serve
