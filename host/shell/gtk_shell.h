#pragma once
// The shell on Linux: GTK 3 windows, each holding one WebKitGTK web view that shares one web
// context, pages served from the program under varnel://app/.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "host/bridge/dispatcher.h"
#include "host/bridge/open_url.h"
#include "host/bridge/page_files.h"
#include "host/shell/shell.h"
#include "host/shell/window_spec.h"

namespace varnel::shell {

struct ShellSetup {
  std::span<const WindowSpec> windows;
  bridge::PageLookup pages;
  bridge::Dispatcher& dispatcher;  // outlives the shell
  bridge::SystemOpener opener;     // for links the user opens outside the window
  // A test hook: once the main page has loaded and the splash window is closed, call
  // `cyrano_status` through the main page's bridge, save a snapshot of the main window as PNG
  // here, print one line with the answer and quit.
  std::optional<std::filesystem::path> windowCheck;
};

// Opens the display and creates the windows; the reason when there is no display to open.
// Call once, on the thread that will run the loop.
std::variant<std::unique_ptr<Shell>, std::string> openGtkShell(ShellSetup setup);

}  // namespace varnel::shell
