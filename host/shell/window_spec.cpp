#include "host/shell/window_spec.h"

#include <array>

namespace varnel::shell {

std::span<const WindowSpec> applicationWindows() {
  static constexpr std::array windows{
      WindowSpec{
          .label = "main",
          .page = "index.html",
          .title = "Varnel",
          .size = {1280, 800},
          .minimumSize = WindowSize{900, 600},
          .visibility = Visibility::Hidden,  // shown once the update step is over
          .placement = Placement::ByWindowManager,
          .resizing = Resizing::Resizable,
          .frame = Frame::Framed,
          .stacking = Stacking::Normal,
          .taskbar = Taskbar::Listed,
          .dragging = Dragging::ByFrame,
      },
      WindowSpec{
          .label = "splash",
          .page = "splash.html",
          .title = "Varnel",
          .size = {320, 180},
          .minimumSize = std::nullopt,
          .visibility = Visibility::Shown,
          .placement = Placement::Centred,
          .resizing = Resizing::Fixed,
          .frame = Frame::Frameless,
          .stacking = Stacking::AlwaysOnTop,
          .taskbar = Taskbar::Skipped,
          .dragging = Dragging::AnywhereOnThePage,
      },
  };
  return windows;
}

}  // namespace varnel::shell
