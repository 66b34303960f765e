#include "host/store/event_commands.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "host/store/local_records.h"
#include "host/store/store_commands.h"
#include "tests/host/store/store_test_support.h"

namespace varnel::store {
namespace {

using bridge::Answer;
using bridge::CommandTable;
using bridge::Refusal;
using fixture::competitionId;
using fixture::fixedClock;
using fixture::steppingRandom;
using varnel::testing::ScratchFolder;
using nlohmann::json;

constexpr const char* event = "3c9e7f1a-2b4d-4e6f-8a1c-5d7e9f0b2c4a";

std::string key(const std::string& rest) { return std::string("event/") + event + "/" + rest; }

std::set<std::string> partNames(const Answer& answer) {
  std::set<std::string> names;
  for (const auto& [name, part] : answer.at("parts").items()) names.insert(name);
  return names;
}

json versionsOf(const json& answer) {
  json versions = json::object();
  for (const auto& [name, part] : answer.at("parts").items()) versions[name] = part.at("version");
  return versions;
}

class EventCommandsTest : public ::testing::Test {
 protected:
  EventCommandsTest() { addCommands(); }

  void addCommands() {
    table = CommandTable();
    StoreObserver observer;
    observer.written = [this](StoreHandle) { ++written; };
    observer.status = [](StoreHandle) {
      return nlohmann::ordered_json{{"waiting", 1}, {"refused", 0}, {"events", nullptr}, {"problem", nullptr}, {"running", true}};
    };
    addStoreCommands(table, {.dataDir = directory.path(), .clock = fixedClock(), .random = steppingRandom(0x1a2b3c4d)},
                     observer);
    handle = answer("store_open", {{"competition", competitionId}})["handle"];
  }

  Answer answer(std::string_view command, const json& args) {
    auto outcome = table.call(command, args);
    if (auto* refusal = std::get_if<Refusal>(&outcome)) ADD_FAILURE() << command << ": " << refusal->text;
    return std::get<Answer>(outcome);
  }

  std::string refusal(std::string_view command, const json& args) {
    auto outcome = table.call(command, args);
    if (!bridge::refused(outcome)) return "answered " + std::get<Answer>(outcome).dump();
    return std::get<Refusal>(outcome).text;
  }

  // Three fencers, the first two checked in.
  void enterFencers() {
    json batch = json::array();
    for (const auto* id : {"f1", "f2", "f3"})
      batch.push_back({{"key", key(std::string("fencer/") + id)}, {"value", {{"given", "Ann"}, {"family", id}}}});
    batch.push_back({{"key", key("present/f1")}, {"value", true}});
    batch.push_back({{"key", key("present/f2")}, {"value", true}});
    answer("store_write", {{"handle", handle}, {"batch", batch}});
    written = 0;
  }

  Answer act(const json& act, const json& versions) {
    return answer("event_act", {{"handle", handle}, {"event", event}, {"act", act}, {"versions", versions}});
  }

  ScratchFolder directory;
  CommandTable table;
  std::int64_t handle = 0;
  int written = 0;
};

TEST_F(EventCommandsTest, AnActIsStoredAndAnsweredWithOnlyThePartsItChanged) {
  enterFencers();
  const auto whole = answer("event_view", {{"handle", handle}, {"event", event}});
  EXPECT_EQ(partNames(whole).size(), whole.at("order").size());  // a page holding nothing gets every part
  const auto versions = versionsOf(whole);
  EXPECT_EQ(answer("event_view", {{"handle", handle}, {"event", event}, {"versions", versions}}).at("parts"), nlohmann::ordered_json::object());

  const auto ticked = act({{"act", "here"}, {"fencer", "f3"}, {"here", true}}, versions);
  // The list, the frame's next step and the pools section's draw form (three here now), which
  // travels as the stage's texts alone; nothing else.
  EXPECT_EQ(partNames(ticked), (std::set<std::string>{"fencers", "frame", "stage/pools/screen"}));
  EXPECT_EQ(ticked.at("order"), whole.at("order"));
  EXPECT_EQ(ticked.at("undo").dump(),
            R"({"pairs":[{"key":")" + key("present/f3") + R"(","value":null}],"label":{"key":"undo_check_in","values":{"count":1}}})");
  EXPECT_EQ(ticked.at("status").at("waiting"), 1);
  EXPECT_EQ(written, 1);
  EXPECT_EQ(ticked.at("parts").at("frame").at("value").at("next").at("text").dump(),
            R"({"key":"next_draw","values":{"value1":3}})");

  // On disk: a new opening of the data folder reads the tick.
  table = CommandTable();
  addCommands();
  EXPECT_EQ(answer("store_facts", {{"handle", handle}, {"prefix", key("present/f3")}}).at(key("present/f3")), true);

  // Undo writes the record back and is not itself undoable.
  const auto undone = act({{"act", "undo"}, {"record", ticked.at("undo")}}, versionsOf(ticked));
  EXPECT_TRUE(undone.at("undo").is_null());
  EXPECT_EQ(answer("store_facts", {{"handle", handle}, {"prefix", key("present/f3")}}), nlohmann::ordered_json::object());
}

// The event's fencers are read again only when a fact they are read from was written: each view
// equals the one a fresh opening of the same folder gives.
TEST_F(EventCommandsTest, AViewReadsTheFencersAgainOnlyWhenTheirFactsChanged) {
  enterFencers();
  const auto fresh = [this] {
    const auto other = answer("store_open", {{"competition", competitionId}})["handle"];
    auto whole = answer("event_view", {{"handle", other}, {"event", event}});
    answer("store_close", {{"handle", other}});
    return whole.at("parts").at("fencers").at("value");
  };
  const auto write = [this](const std::string& factKey, const json& value) {
    answer("store_write", {{"handle", handle}, {"batch", json::array({{{"key", factKey}, {"value", value}}})}});
    return answer("event_view", {{"handle", handle}, {"event", event}}).at("parts").at("fencers").at("value");
  };
  const std::string otherEvent = "event/9d0e1f2a-3b4c-4d5e-8f6a-7b8c9d0e1f2a/fencer/f1";
  const std::pair<std::string, json> steps[] = {
      {otherEvent, {{"given", "Bo"}, {"family", "Else"}}},
      {key("present/f3"), true},
      {key("fencer/f1"), {{"given", "Ann"}, {"family", "Renamed"}}},
      {key("rounds"), json::array()},
      {key("fencer/f4"), {{"given", "Dee"}, {"family", "New"}}},
  };
  answer("event_view", {{"handle", handle}, {"event", event}});
  for (const auto& [factKey, value] : steps) {
    const auto seen = write(factKey, value);
    EXPECT_EQ(seen, fresh()) << "after " << factKey;
  }
}

// A card notes the name of the account signed in on the device when it is given, or nobody.
TEST_F(EventCommandsTest, ACardNotesWhoIsSignedIn) {
  enterFencers();
  const auto noteCard = [&] {
    const auto noted = act({{"act", "card_note"}, {"fencer", "f1"}, {"colour", "yellow"}, {"at", ""}}, json::object());
    // The undo button names the card, not the keys it wrote.
    EXPECT_EQ(noted.at("undo").at("label").dump(), R"({"key":"undo_card","values":{"count":1}})");
    return noted.at("parts").at("cards").at("value").at("cards").back().at("by").get<std::string>();
  };
  EXPECT_EQ(noteCard(), "");
  auto records = std::get<LocalRecords>(LocalRecords::open(directory.path()));
  ASSERT_FALSE(failed(records.write(localKeys::account, R"({"id":"a1","name":"Claire Martin","email":"c@example.org"})")));
  EXPECT_EQ(noteCard(), "Claire Martin");
}

TEST_F(EventCommandsTest, ARefusedOrEmptyActWritesNothing) {
  enterFencers();
  const auto before = answer("store_facts", {{"handle", handle}});
  EXPECT_EQ(refusal("event_act", {{"handle", handle}, {"event", event}, {"act", {{"act", "dance"}}}}),
            "This change can't be made: there is no act called dance.");
  EXPECT_EQ(refusal("event_act", {{"handle", handle}, {"event", event}, {"act", {{"act", "fencer_remove"}}}}),
            "This change can't be made: the act lacks fencer.");
  EXPECT_EQ(refusal("event_act", {{"handle", handle}, {"event", event}, {"act", "here"}}),
            "This change can't be made: the act is not an object.");
  // Refused by the event's rules rather than for its shape: answered with the reason beside the
  // view, so the page does not take it for a batch that could not be stored.
  const auto tooMany =
      answer("event_act", {{"handle", handle}, {"event", event}, {"act", {{"act", "round_hits"}, {"at", 0}, {"hits", "99"}}}});
  EXPECT_TRUE(tooMany.at("refused").is_string());
  EXPECT_TRUE(tooMany.at("undo").is_null());
  // Nobody to check in: an answer with no undo, and nothing stored.
  const auto empty = answer("event_act", {{"handle", handle}, {"event", event}, {"act", {{"act", "nobody_here"}}}});
  EXPECT_GT(partNames(empty).size(), 0u);
  EXPECT_EQ(answer("event_act", {{"handle", handle}, {"event", event}, {"act", {{"act", "names_show_all"}}}}).at("undo"),
            nullptr);
  EXPECT_EQ(answer("store_facts", {{"handle", handle}}).size(), before.size());
  EXPECT_EQ(written, 1);  // the nobody_here batch only
}

TEST_F(EventCommandsTest, RefusesMalformedArguments) {
  EXPECT_EQ(refusal("event_view", {{"handle", handle}}), "Malformed arguments for event_view");
  EXPECT_EQ(refusal("event_view", {{"handle", handle}, {"event", event}, {"versions", {{"frame", 1}}}}),
            "Malformed arguments for event_view");
  EXPECT_EQ(refusal("event_act", {{"handle", handle}, {"event", event}}), "Malformed arguments for event_act");
  EXPECT_EQ(refusal("event_act", {{"handle", handle}, {"event", event}, {"act", {{"act", "everyone_here"}}}, {"x", 1}}),
            "Malformed arguments for event_act");
  EXPECT_EQ(refusal("event_view", {{"handle", 99}, {"event", event}}), "Unknown store");
  EXPECT_EQ(refusal("event_act", {{"handle", handle}, {"event", "a/b"}, {"act", {{"act", "everyone_here"}}}}),
            "Not an event id");
}

}  // namespace
}  // namespace varnel::store
