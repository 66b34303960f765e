#pragma once
// What the windows are opened with: the program's side of the shell, free of any window library.

#include <filesystem>
#include <optional>
#include <span>

#include "host/bridge/dispatcher.h"
#include "host/bridge/open_url.h"
#include "host/bridge/page_files.h"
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

}  // namespace varnel::shell
