/*
 * Checks how findVenueByName matches a name: whitespace around it, including a non-breaking space,
 * and letter case are ignored, while accents still count.
 */
#include "core/service/venue_details.h"

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace varnel::service {
namespace {

using nlohmann::ordered_json;

TEST(VenueDetails, findsAVenueByItsTrimmedLowerCaseName) {
  const auto venues = ordered_json::parse(R"([
    {"id": "v1", "name": "Hall"}, {"id": "v2", "name": " Salle ÎLE\u00a0"}, {"id": "v3", "name": "salle île"}, 7
  ])");
  struct Case {
    std::string_view name;
    std::optional<std::string> id;
  };
  // Both v2 and v3 trim and lower to "salle île", so expecting v2 shows that the earlier array
  // entry wins; an empty name finds nothing.
  const Case cases[] = {{"salle île", "v2"}, {"\tSALLE Île ", "v2"}, {"hall", "v1"}, {"salle ile", std::nullopt},
                        {"", std::nullopt}};
  for (const auto& test : cases) {
    const auto found = findVenueByName(venues, test.name);
    EXPECT_EQ(found ? std::optional((*found)["id"].get<std::string>()) : std::nullopt, test.id) << test.name;
  }
}

}  // namespace
}  // namespace varnel::service
