// Which handles a page holds, so that what it leaves open is closed when it goes.
#include "host/bridge/page_handles.h"

#include <gtest/gtest.h>

namespace varnel::bridge {
namespace {

using nlohmann::json;
using Held = PageHandles::Held;

TEST(PageHandles, EachOpenedHandleIsClosedByItsOwnCommandWhenThePageGoes) {
  PageHandles handles;
  const auto note = [&](std::string_view command, const json& args, Outcome outcome) {
    return handles.noteCall("page", command, args, outcome);
  };
  EXPECT_EQ(note("store_open", {{"competition", "c"}}, Answer{{"handle", 4}, {"device", "local.1"}}), std::nullopt);
  EXPECT_EQ(note("store_open", {{"competition", "c"}}, Answer{{"handle", 5}}), std::nullopt);
  EXPECT_EQ(note("machines_open", {{"id", "c"}}, Answer{{"handle", 4}, {"rows", json::array()}}), std::nullopt);
  EXPECT_EQ(note("machines_open", {{"id", "c"}}, Answer{{"handle", 7}}), std::nullopt);
  // Refused or handle-less answers hold nothing; each close drops its own kind only.
  note("machines_open", {}, Refusal{"Malformed arguments for machines_open"});
  note("event_view", {}, Answer{{"handle", 9}});
  note("store_close", {{"handle", 5}}, Answer::object());
  note("machines_close", {{"handle", 7}}, Answer::object());
  EXPECT_EQ(handles.held("page"), 2u);

  EXPECT_EQ(handles.pageGone("page"), (std::vector<Held>{{"machines_close", 4}, {"store_close", 4}}));
  EXPECT_EQ(handles.held("page"), 0u);
  // An opening that finishes after its page went is handed back to be closed at once.
  EXPECT_EQ(note("machines_open", {}, Answer{{"handle", 8}}), (Held{"machines_close", 8}));
}

}  // namespace
}  // namespace varnel::bridge
