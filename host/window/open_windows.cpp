// The window library's only exported symbol, found by the program with dlsym.

#include <type_traits>
#include <utility>

#include "host/shell/window_library.h"
#include "host/window/gtk_shell.h"

extern "C" __attribute__((visibility("default"))) void varnel_open_windows(varnel::shell::ShellSetup* setup,
                                                                          varnel::shell::OpenedShell* opened) {
  *opened = varnel::shell::openGtkShell(std::move(*setup));
}

static_assert(std::is_same_v<decltype(&varnel_open_windows), varnel::shell::OpenWindowsEntry>,
              "the program calls the entry through OpenWindowsEntry");
