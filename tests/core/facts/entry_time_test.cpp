#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/facts/entry_time.h"

namespace varnel::facts {
namespace {

// Every text reads back exactly as it came; only the usual form is held as a number, so anything
// that would not come back byte for byte from the number stays text.
TEST(EntryTime, ReadsBackEveryTextAndHoldsOnlyTheUsualFormAsANumber) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> millis;
  };
  const Case cases[] = {
      {"2025-03-01T09:30:00.250Z", 1740821400250},
      {"1970-01-01T00:00:00.000Z", 0},
      {"1969-12-31T23:59:59.999Z", -1},
      {"2024-02-29T12:00:00.000Z", 1709208000000},  // a leap day
      {"2025-02-29T12:00:00.000Z", std::nullopt},   // not a day
      {"2025-03-01T09:30:60.000Z", std::nullopt},   // a leap second
      {"2025-03-01T24:00:00.000Z", std::nullopt},
      {"2025-03-01T09:30:00.25Z", std::nullopt},
      {"2025-03-01T09:30:00.250z", std::nullopt},
      {"2025-03-01T09:30:00.250+01:00", std::nullopt},
      {"2025-03-01 09:30:00.250Z", std::nullopt},
      {"+025-03-01T09:30:00.250Z", std::nullopt},
      {"t", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& each : cases) {
    const EntryTime time(each.text);
    EXPECT_EQ(time.millis(), each.millis) << each.text;
    EXPECT_EQ(time.text(), each.text);
    EXPECT_EQ(time, EntryTime(std::string(each.text))) << each.text;
  }
  EXPECT_TRUE(EntryTime("").empty());
  EXPECT_FALSE(EntryTime("1970-01-01T00:00:00.000Z").empty());
  EXPECT_NE(EntryTime("2025-03-01T09:30:00.250Z"), EntryTime("2025-03-01T09:30:00.251Z"));
}

}  // namespace
}  // namespace varnel::facts
