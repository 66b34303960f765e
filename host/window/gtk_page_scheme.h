#pragma once
// Serves the page files to the web views under varnel://app/{path}.

#include <webkit2/webkit2.h>

#include "host/bridge/page_files.h"

namespace varnel::shell {

inline constexpr const char* pageScheme = "varnel";
inline constexpr const char* pageOrigin = "varnel://app/";

// The lookup must outlive the context.
void registerPageScheme(WebKitWebContext* context, const bridge::PageLookup& pages);

}  // namespace varnel::shell
