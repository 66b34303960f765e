#pragma once
// The desktop shell: the program's windows, each showing one page, found by label ("main",
// "splash"). This interface is all the rest of the host sees, so another platform's web view
// can stand behind it.

#include <string_view>

#include <nlohmann/json.hpp>

#include "host/bridge/command_table.h"

namespace varnel::shell {

class Shell {
 public:
  virtual ~Shell() = default;

  // These may be called from any thread; they take effect on the shell's loop, in the order
  // called. A label without a window is ignored, as is every failure of a window operation.
  virtual void show(std::string_view label) = 0;
  virtual void focus(std::string_view label) = 0;
  virtual void close(std::string_view label) = 0;
  virtual void emitTo(std::string_view label, std::string_view event, const nlohmann::ordered_json& payload) = 0;
  virtual void emitToAll(std::string_view event, const nlohmann::ordered_json& payload) = 0;
  virtual void quit() = 0;

  // Host events routed by name (`updating` to the splash window, every other to every window).
  // The sink may be kept and called from any thread even after the shell is gone; events then
  // go nowhere. The machine receive thread, which is never stopped, relies on that.
  virtual bridge::EventSink eventSink() = 0;

  // Runs the loop on the calling thread until the last window closes or quit(); returns the
  // program's exit code.
  virtual int run() = 0;
};

}  // namespace varnel::shell
