#pragma once
// The page bridge in a web view: the page posts one JSON text {"cmd", "args"} to
// window.webkit.messageHandlers.bridge and gets a Promise of the JSON answer as a text, or an
// Error whose message is the refusal.

#include <string>

#include <webkit2/webkit2.h>

#include "host/bridge/dispatcher.h"
#include "host/bridge/page_handles.h"
#include "host/window/main_loop_poster.h"

namespace varnel::shell {

struct BridgeEndpoint {
  std::string window;  // whose permissions apply
  WebKitWebView* view;
  bridge::Dispatcher* dispatcher;
  const MainLoopPoster* poster;
  bridge::PageHandles* handles;  // the stores each page load opened
  std::string page;              // the page load now shown: each load gets a new id
};

// The endpoint must outlive the content manager's signal connection.
void attachPageBridge(WebKitUserContentManager* manager, BridgeEndpoint& endpoint);

}  // namespace varnel::shell
