#pragma once
// The program's windows, fixed in the program: created in this order when the shell starts.

#include <optional>
#include <span>
#include <string_view>

namespace varnel::shell {

struct WindowSize {
  int width;
  int height;
};

enum class Visibility { Hidden, Shown };
enum class Placement { ByWindowManager, Centred };
enum class Resizing { Resizable, Fixed };
enum class Frame { Framed, Frameless };
enum class Stacking { Normal, AlwaysOnTop };
enum class Taskbar { Listed, Skipped };
// A frameless window is moved by dragging its page anywhere.
enum class Dragging { ByFrame, AnywhereOnThePage };

struct WindowSpec {
  std::string_view label;
  std::string_view page;  // a page file's name, such as "index.html"
  std::string_view title;
  WindowSize size;
  std::optional<WindowSize> minimumSize;
  Visibility visibility;
  Placement placement;
  Resizing resizing;
  Frame frame;
  Stacking stacking;
  Taskbar taskbar;
  Dragging dragging;
};

// The hidden main window and the splash window that is shown while the update step runs.
std::span<const WindowSpec> applicationWindows();

}  // namespace varnel::shell
