#pragma once
// The shell on Linux: GTK 3 windows, each holding one WebKitGTK web view that shares one web
// context, pages served from the program under varnel://app/.

#include <memory>
#include <string>
#include <variant>

#include "host/shell/shell.h"
#include "host/shell/shell_setup.h"

namespace varnel::shell {

// Opens the display and creates the windows; the reason when there is no display to open.
// Call once, on the thread that will run the loop.
std::variant<std::unique_ptr<Shell>, std::string> openGtkShell(ShellSetup setup);

}  // namespace varnel::shell
