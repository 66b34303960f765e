#include "core/sync/local_upload.h"

#include "core/service/competition_details.h"

#include <gtest/gtest.h>

namespace varnel::sync {
namespace {

using service::competitionDays;

using nlohmann::ordered_json;

TEST(SyncUpload, postsVenuesAndCompetitionsWithTheFieldsTheServiceReads) {
  const auto venue = ordered_json::parse(R"({"id": "v1", "name": "Hall", "country": null, "slug": "hall",
    "pistes": ["1", "2", "Finale"], "screens": [{"id": "s1", "name": "Door", "pistes": ["1"]}]})");
  EXPECT_EQ(venueUpload(venue),
            (FormPost{"/venues",
                      {{"id", "v1"},
                       {"name", "Hall"},
                       {"country", ""},
                       {"pistes", "1\n2\nFinale"},
                       {"screens", R"([{"id":"s1","name":"Door","pistes":["1"]}])"}}}));

  const auto competition = ordered_json::parse(R"({"name": "Open", "venue": "hall ", "country": "GBR",
    "starts": "2024-02-28", "ends": "2024-03-01", "id": "c1", "slug": "", "published": false, "test": false,
    "events": [{"id": "e1", "weapon": "foil", "gender": "men", "category": "Senior"}]})");
  EXPECT_EQ(competitionUpload(competition, {"1", "2"}),
            (FormPost{"/competitions",
                      {{"id", "c1"},
                       {"name", "Open"},
                       {"venue", "hall "},
                       {"starts", "2024-02-28"},
                       {"country", "GBR"},
                       {"days", "3"},
                       {"events", R"([{"id":"e1","weapon":"foil","gender":"men","category":"Senior"}])"},
                       {"pistes", "1\n2"}}}));
}

TEST(SyncUpload, decidesWhatLeavesTheDevice) {
  struct Case {
    PostStatus status;
    AfterUpload venue;
    AfterUpload competition;
  };
  constexpr auto off = AfterUpload::TakeOffDevice;
  constexpr auto keep = AfterUpload::KeepOnDevice;
  const Case cases[] = {
      {200, off, off}, {201, off, off}, {400, off, keep}, {401, keep, keep},
      {404, keep, keep}, {500, keep, keep}, {std::nullopt, keep, keep},
  };
  for (const auto& [status, venue, competition] : cases) {
    EXPECT_EQ(afterVenueUpload(status), venue) << status.value_or(0);
    EXPECT_EQ(afterCompetitionUpload(status), competition) << status.value_or(0);
  }
  EXPECT_EQ(accountRename("u42"), (PrefixRename{"local.", "u42."}));
  EXPECT_FALSE(hasLocalData(ordered_json::array(), ordered_json::array()));
  EXPECT_TRUE(hasLocalData(ordered_json::array(), ordered_json::parse(R"([{"id": "v1"}])")));
}

TEST(SyncUpload, countsTheDaysOfACompetition) {
  EXPECT_EQ(competitionDays("2025-03-01", "2025-03-01"), "1");
  EXPECT_EQ(competitionDays("2024-12-31", "2025-01-31"), "32");
  EXPECT_EQ(competitionDays("2025-02-28", "2025-02-30"), "1");  // no such day
  EXPECT_EQ(competitionDays("", "2025-01-31"), "1");
}

}  // namespace
}  // namespace varnel::sync
