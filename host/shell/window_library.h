#pragma once
// The windows live in a library of their own, loaded only when windows are opened, so that serve
// mode never maps the window toolkit and the web view (tens of megabytes of code and their data).
// The package installs it at lib/varnel/ beside the program's bin/, as the build folder does.

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "host/shell/shell.h"
#include "host/shell/shell_setup.h"

namespace varnel::shell {

using OpenedShell = std::variant<std::unique_ptr<Shell>, std::string>;

// The one symbol the window library exports: opens the display and the windows into `opened`,
// or puts there the reason it could not. The library is built with the same compiler and flags as
// the program, so C++ types may cross.
using OpenWindowsEntry = void (*)(ShellSetup* setup, OpenedShell* opened);
inline constexpr const char* openWindowsSymbol = "varnel_open_windows";

// Where the window library is for the program at `program`: ../lib/varnel/ from its folder.
std::filesystem::path windowLibraryFor(const std::filesystem::path& program);

// Loads the window library beside the running program (once; it stays loaded until the program
// ends, since the shell's code and callbacks live in it) and opens the windows; the reason when
// the library cannot be loaded or no display can be opened. Call on the thread that will run the
// loop.
OpenedShell openWindows(ShellSetup setup);

}  // namespace varnel::shell
