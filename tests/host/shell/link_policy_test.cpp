#include "host/shell/link_policy.h"

#include <gtest/gtest.h>

namespace varnel::shell {
namespace {

TEST(LinkPolicy, keepsOwnPagesInTheWindowAndHandsUserChosenWebLinksToTheSystem) {
  using enum NavigationKind;
  using enum Opening;
  struct Case {
    std::string_view address;
    NavigationKind kind;
    Modifier modifier;
    Opening expected;
  };
  const Case cases[] = {
      // The pages' own routes, followed in the window whichever way they are reached.
      {"varnel://app/competitions/1/machines", LinkClick, Modifier::None, InWindow},
      {"varnel://app/", Other, Modifier::None, InWindow},
      {"about:blank", Other, Modifier::None, InWindow},
      {"blob:varnel://app/5f0c", LinkClick, Modifier::None, InWindow},
      // ...but never in a second window.
      {"varnel://app/index.html", NewWindow, Modifier::None, Nowhere},
      // target="_blank" or Ctrl/Shift: web, mail and phone addresses go to the system's program.
      {"https://example.org/rules.pdf", NewWindow, Modifier::None, InSystemBrowser},
      {"http://example.org", NewWindow, Modifier::None, InSystemBrowser},
      {"mailto:organiser@example.org", NewWindow, Modifier::None, InSystemBrowser},
      {"tel:+33123456789", NewWindow, Modifier::None, InSystemBrowser},
      {"ftp://example.org/results.csv", NewWindow, Modifier::None, Nowhere},
      {"file:///etc/passwd", NewWindow, Modifier::None, Nowhere},
      {"https://example.org", NewWindow, Modifier::AltOrMeta, Nowhere},
      // A plain click on an outside address is not loaded into the window with the bridge in it.
      {"https://example.org", LinkClick, Modifier::None, InSystemBrowser},
      {"ftp://example.org", LinkClick, Modifier::None, Nowhere},
      {"javascript:alert(1)", LinkClick, Modifier::None, Nowhere},
      // Nor is a page sent there by a script or a form, and the system is not asked to open it.
      {"https://example.org", Other, Modifier::None, Nowhere},
  };
  for (const auto& [address, kind, modifier, expected] : cases) {
    SCOPED_TRACE(address);
    EXPECT_EQ(decideOpening({address, kind, modifier}), expected);
  }
}

}  // namespace
}  // namespace varnel::shell
