#pragma once

#include "host/bridge/page_files.h"

namespace varnel {

// The page files compiled into the program, looked up as a page address resolves: the file
// itself, else the app's index page for a client-side route.
bridge::PageLookup embeddedPages();

}  // namespace varnel
