#include "host/shell/window_library.h"

#include <dlfcn.h>

#include <system_error>

namespace varnel::shell {

std::filesystem::path windowLibraryFor(const std::filesystem::path& program) {
  return (program.parent_path() / ".." / "lib" / "varnel" / "varnel-window.so").lexically_normal();
}

OpenedShell openWindows(ShellSetup setup) {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "the program's own file could not be found: " + error.message();
  const auto library = windowLibraryFor(program);
  // Never closed: the shell's objects, and the event sinks other threads keep, run its code.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    return "the window library could not be loaded: " + std::string(reason != nullptr ? reason : library.string());
  }
  auto* entry = reinterpret_cast<OpenWindowsEntry>(dlsym(handle, openWindowsSymbol));
  if (entry == nullptr) return "the window library " + library.string() + " has no " + openWindowsSymbol;
  OpenedShell opened = std::string("the window library opened nothing");
  entry(&setup, &opened);
  return opened;
}

}  // namespace varnel::shell
