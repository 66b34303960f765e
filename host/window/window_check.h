#pragma once
// A test hook for the headless window check: proves that the main page's bridge reaches the host
// and that the window draws, then quits. Never active unless asked for (VARNEL_WINDOW_CHECK).

#include <filesystem>
#include <functional>

#include <webkit2/webkit2.h>

namespace varnel::shell {

enum class CheckResult { Passed, Failed };

// Calls `cyrano_status` (and `updater_install`, which must be refused) from inside the page
// through window.webkit.messageHandlers.bridge, waits until the page shows its text, saves a
// snapshot of the view as PNG at `snapshot`, prints one line
// "Window check: cyrano_status answered {json}; snapshot {width}x{height}" (or why it failed, on
// stderr) and calls `finished`.
void runWindowCheck(WebKitWebView* view, std::filesystem::path snapshot, std::function<void(CheckResult)> finished);

}  // namespace varnel::shell
