#pragma once
// Where an address a page navigates to is opened. The windows only ever show the program's own
// pages: a page from elsewhere would be handed the bridge to the host's commands.

#include <string_view>

namespace varnel::shell {

enum class NavigationKind {
  LinkClick,  // the user followed a link in the page
  NewWindow,  // a link with target "_blank", a Ctrl/Shift click, or window.open()
  Other,      // the first load, a reload, a form, a script setting location
};

enum class Modifier { None, AltOrMeta };

struct Navigation {
  std::string_view address;
  NavigationKind kind;
  Modifier modifier;
};

enum class Opening {
  InWindow,         // the web view follows it as usual
  InSystemBrowser,  // not followed; handed to the system's default program
  Nowhere,          // not followed at all
};

// The program's own addresses (varnel:, and about:, blob:, data: that pages make) stay in the
// window, except that none opens a second window. An "http:", "https:", "mailto:" or "tel:"
// address the user clicked (without Alt or Meta) goes to the system's program; anything else,
// such as "ftp:", goes nowhere.
Opening decideOpening(const Navigation& navigation);

}  // namespace varnel::shell
