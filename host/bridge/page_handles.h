#pragma once
// The handles each loaded page holds, so that a page that goes (its window reloaded or closed, its
// event stream ended) leaves none open behind it: a store handle keeps a competition's log in
// memory until it is closed, a machines session goes on answering the machines.
//
// A transport gives every page load an id of its own and tells this which page made each call
// and when a page has gone. Safe from any thread.

#include <compare>
#include <cstdint>
#include <optional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/bridge/command_table.h"
#include "host/bridge/dispatcher.h"

namespace varnel::bridge {

class PageHandles {
 public:
  using Handle = std::int64_t;

  // A handle and the command that closes it: {"store_close", 3}.
  struct Held {
    std::string closer;
    Handle handle = 0;
    auto operator<=>(const Held&) const = default;
  };

  // The command that closes what `command` opens ("store_open": "store_close"), or nothing when
  // `command` opens nothing that needs tracking.
  static std::optional<std::string_view> closerOf(std::string_view command);
  // Whether the call opens or closes a tracked handle.
  static bool tracked(std::string_view command);

  // Looks at a finished call of `page`: the handle of a store_open (or machines_open) answer is
  // the page's from now on, a closed one no longer is. Gives the handle back when the page has
  // already gone, for it to be closed at once.
  std::optional<Held> noteCall(const std::string& page, std::string_view command, const nlohmann::json& args,
                               const Outcome& outcome);

  // The handles the page still holds, which it no longer does; the page is gone from now on.
  std::vector<Held> pageGone(const std::string& page);

  std::size_t held(const std::string& page);

 private:
  std::mutex mutex_;
  std::map<std::string, std::set<Held>, std::less<>> held_;
  std::set<std::string, std::less<>> gone_;
};

// Closes every handle the page left behind, through the dispatcher, as its own store_close (or
// machines_close) would.
void closeLeftHandles(Dispatcher& dispatcher, PageHandles& handles, const std::string& page);

// Runs the page's call as submitPageCall does, noting what it opened and closed.
void submitTrackedCall(Dispatcher& dispatcher, PageHandles& handles, std::string page, std::string_view window,
                       std::string command, nlohmann::json args, Dispatcher::Completion done);

}  // namespace varnel::bridge
