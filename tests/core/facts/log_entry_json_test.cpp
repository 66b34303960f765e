#include <gtest/gtest.h>

#include "core/facts/log_entry_json.h"

namespace varnel::facts {
namespace {

using nlohmann::json;

TEST(FactLogEntryJson, WritesFieldsInOrderAndReadsThemBack) {
  const LogEntry entry{"local.1a2b3c4d/000042", "event/e/bout/d/a:b", json{{"hits", {5, 3}}, {"winner", 0}},
                       {"local.1a2b3c4d/000041"}, "2025-03-01T09:30:00.000Z"};
  const auto written = logEntryToJson(entry);
  EXPECT_EQ(written.dump(),
            R"({"id":"local.1a2b3c4d/000042","key":"event/e/bout/d/a:b","value":{"hits":[5,3],"winner":0},)"
            R"("replaces":["local.1a2b3c4d/000041"],"at":"2025-03-01T09:30:00.000Z"})");
  EXPECT_EQ(logEntryFromJson(written), entry);
  EXPECT_EQ(parseLogEntry(written.dump()), entry);
}

TEST(FactLogEntryJson, ReadsNullValueAndMissingOptionalFields) {
  const auto read = parseLogEntry(R"({"id":"d/000001","key":"k","value":null,"extra":1})");
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->value->is_null());
  EXPECT_TRUE(read->replaces.empty());
  EXPECT_EQ(read->at, "");
}

TEST(FactLogEntryJson, RefusesWhatIsNotAnEntry) {
  for (const char* text : {
           "",
           "not json",
           "[]",
           "null",
           R"({"key":"k","value":1})",
           R"({"id":"","key":"k","value":1})",
           R"({"id":7,"key":"k","value":1})",
           R"({"id":"d/1","value":1})",
           R"({"id":"d/1","key":null,"value":1})",
           R"({"id":"d/1","key":"k"})",
           R"({"id":"d/1","key":"k","value":1,"replaces":"d/0"})",
           R"({"id":"d/1","key":"k","value":1,"replaces":["d/0",3]})",
           R"({"id":"d/1","key":"k","value":1,"at":12})",
       }) {
    EXPECT_EQ(parseLogEntry(text), std::nullopt) << text;
  }
}

TEST(FactLogEntryJson, ListIsRefusedWholeWhenOneEntryFails) {
  const auto good = json::parse(R"({"id":"d/1","key":"k","value":1})");
  EXPECT_EQ(logEntriesFromJson(json::array({good, good}))->size(), 2u);
  EXPECT_EQ(logEntriesFromJson(json::array({good, json::object()})), std::nullopt);
  EXPECT_EQ(logEntriesFromJson(good), std::nullopt);
}

}  // namespace
}  // namespace varnel::facts
