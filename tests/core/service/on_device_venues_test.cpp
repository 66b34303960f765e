// The device's venue service under /venues: venues, their pistes and hall screens.

#include <string>

#include <gtest/gtest.h>

#include "on_device_fixture.h"

namespace varnel::service {
namespace {

using OnDeviceVenues = OnDeviceFixture;

std::vector<std::string> names(const Json& venues) {
  std::vector<std::string> list;
  for (const auto& venue : venues) list.push_back(venue["name"]);
  return list;
}

TEST_F(OnDeviceVenues, NewVenueAndTheSortedList) {
  const auto made = ask("/venues", {{"name", "  zèbre hall "}, {"country", " fra "}, {"pistes", "1-3\nFinal"}});
  EXPECT_EQ(made.status, 200);
  EXPECT_EQ(made.body.dump(), Json({{"id", lastId()},
                                    {"venue", {{"id", lastId()}, {"name", "zèbre hall"}, {"country", "FRA"}, {"slug", "zebre-hall"},
                                               {"pistes", {"1", "2", "3", "Final"}}, {"screens", Json::array()}}}})
                                  .dump());
  for (const char* name : {"Épée Club", "beta", "Alpha", "Ecole"}) newVenue(name);
  EXPECT_EQ(records.venues.size(), 5u);

  // Locale-aware, ignoring case and accents; names that compare alike keep their stored order.
  EXPECT_EQ(names(read("/venues").body["venues"]),
            (std::vector<std::string>{"Alpha", "beta", "Ecole", "Épée Club", "zèbre hall"}));
  EXPECT_EQ(read("/venues").venuesChanged, Change::No);
}

TEST_F(OnDeviceVenues, NewVenueRefusals) {
  newVenue("City Hall");
  const struct {
    const char* name;
    const char* trimmed;
    const char* problem;
  } cases[] = {
      {"   ", "", "Give the venue a name."},
      {"", "", "Give the venue a name."},
      {" CITY hall  ", "CITY hall", "You already have a venue with that name."},
  };
  for (const auto& row : cases) {
    const auto answer = ask("/venues", {{"name", row.name}, {"country", "gbr"}, {"pistes", "1-2"}});
    EXPECT_EQ(answer.status, 400) << row.name;
    EXPECT_EQ(answer.body.dump(),
              Json({{"name", row.trimmed}, {"country", "GBR"}, {"pistes", {"1", "2"}}, {"problem", row.problem}}).dump());
  }
  EXPECT_EQ(ask("/venues", {{"name", std::string(201, 'v')}}).body["problem"], "Give the venue a name.");
  EXPECT_EQ(ask("/venues", {{"name", std::string(200, 'v')}}).status, 200);
  // A country that is no nation code is not kept.
  EXPECT_EQ(ask("/venues", {{"name", "Annex"}, {"country", "France"}}).body["venue"]["country"], nullptr);
}

TEST_F(OnDeviceVenues, ReadShowsCompetitionsHeldThereFirst) {
  const std::string hall = newVenue("City Hall");
  const std::string elsewhere = newCompetition({{"name", "Elsewhere"}, {"venue", "Gym"}});
  const std::string here = newCompetition({{"name", "Here"}, {"venue", "CITY HALL"}});

  const auto answer = read("/venues/" + hall);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body["venue"]["name"], "City Hall");
  const Json& competitions = answer.body["competitions"];
  ASSERT_EQ(competitions.size(), 2u);
  EXPECT_EQ(competitions[0]["id"], here);
  EXPECT_EQ(competitions[0]["place"], hall);
  EXPECT_EQ(competitions[1]["id"], elsewhere);
  EXPECT_EQ(competitions[1]["place"], nullptr);
}

TEST_F(OnDeviceVenues, MissingVenueIsGone) {
  newVenue("City Hall");
  for (const char* path : {"/venues/0badc0de-0000-4000-8000-000000000000", "/venues/City%20Hall", "/venues/..%2f"}) {
    for (const char* method : {"GET", "POST"}) {
      const auto answer = ask(path, {{"action", "delete"}, {"sure", "yes"}}, method);
      EXPECT_EQ(answer.status, 404) << path;
      EXPECT_EQ(answer.body, Json({{"gone", true}}));
    }
  }
  EXPECT_EQ(records.venues.size(), 1u);
}

TEST_F(OnDeviceVenues, DetailsAndPistes) {
  const std::string id = newVenue("City Hall");
  newVenue("Annex");
  const std::string path = "/venues/" + id;

  const auto ownName = ask(path, {{"action", "details"}, {"name", "CITY HALL"}, {"country", "ita"}});
  EXPECT_EQ(ownName.body["done"], "changed");
  EXPECT_EQ(ownName.body["venue"]["name"], "CITY HALL");
  EXPECT_EQ(ownName.body["venue"]["country"], "ITA");
  EXPECT_EQ(records.venues[0]["name"], "CITY HALL");

  const auto taken = ask(path, {{"action", "details"}, {"name", " annex"}});
  EXPECT_EQ(taken.status, 400);
  EXPECT_EQ(taken.body, Json({{"problem", "You already have a venue with that name."}}));
  EXPECT_EQ(ask(path, {{"action", "details"}, {"name", ""}}).body["problem"], "Give the venue a name.");

  const auto pistes = ask(path, {{"action", "pistes"}, {"pistes", "1-4, A, a, 7–5"}});
  EXPECT_EQ(pistes.body["done"], "pistes");
  EXPECT_EQ(pistes.body["venue"]["pistes"], Json({"1", "2", "3", "4", "A", "7–5"}));
  EXPECT_EQ(records.venues[0]["pistes"], pistes.body["venue"]["pistes"]);

  const auto unknown = ask(path, {{"action", "rename"}});
  EXPECT_EQ(unknown.status, 400);
  EXPECT_EQ(unknown.body, Json({{"problem", "Not found"}}));
}

TEST_F(OnDeviceVenues, ScreensUpToTwenty) {
  const std::string path = "/venues/" + newVenue("City Hall", "1-8");
  const auto first = ask(path, {{"action", "add_screen"}, {"name", "Wall TV"}, {"pistes", "1-4"}, {"mirror", "yes"}});
  EXPECT_EQ(first.body["done"], "screen_added");
  EXPECT_EQ(first.body["venue"]["screens"][0].dump(),
            Json({{"id", lastId().substr(0, 8)}, {"name", "Wall TV"}, {"pistes", {"1", "2", "3", "4"}}, {"mirror", true}}).dump());

  EXPECT_EQ(ask(path, {{"action", "add_screen"}, {"name", " "}}).body["problem"], "Give this screen a name.");
  EXPECT_EQ(ask(path, {{"action", "add_screen"}, {"name", "wall tv "}}).body["problem"],
            "This venue already has a screen named Wall TV.");
  EXPECT_EQ(ask(path, {{"action", "add_screen"}, {"name", "Side"}, {"pistes", "7-10, Final"}}).body["problem"],
            "This venue has no piste 9, 10, Final. Save its pistes first, under Details & pistes.");
  for (int screen = 2; screen <= 20; ++screen) {
    ASSERT_EQ(ask(path, {{"action", "add_screen"}, {"name", "TV " + std::to_string(screen)}}).status, 200);
  }
  const auto twentyFirst = ask(path, {{"action", "add_screen"}, {"name", "TV 21"}});
  EXPECT_EQ(twentyFirst.status, 400);
  EXPECT_EQ(twentyFirst.body, Json({{"problem", "A venue can have up to twenty saved screens."}}));
  EXPECT_EQ(records.venues[0]["screens"].size(), 20u);

  const std::string firstId = records.venues[0]["screens"][0]["id"];
  const auto removed = ask(path, {{"action", "remove_screen"}, {"id", firstId}});
  EXPECT_EQ(removed.body["done"], "screen_removed");
  EXPECT_EQ(records.venues[0]["screens"].size(), 19u);
  const auto none = ask(path, {{"action", "remove_screen"}, {"id", firstId}});
  EXPECT_EQ(none.body["done"], "screen_removed");
  EXPECT_EQ(none.venuesChanged, Change::No);
}

TEST_F(OnDeviceVenues, DeletingNeedsSure) {
  const std::string id = newVenue("City Hall");
  EXPECT_EQ(ask("/venues/" + id, {{"action", "delete"}}).body, Json({{"problem", "Tick the box to say you’re sure."}}));
  EXPECT_EQ(records.venues.size(), 1u);
  const auto sure = ask("/venues/" + id, {{"action", "delete"}, {"sure", "yes"}});
  EXPECT_EQ(sure.status, 200);
  EXPECT_EQ(sure.body, Json({{"gone", true}}));
  EXPECT_TRUE(records.venues.empty());
}

// The competitions held at a venue keep their pistes whatever becomes of the venue: a rename
// takes them along, a deletion leaves them the pistes as their own.
TEST_F(OnDeviceVenues, CompetitionsKeepTheirPistesThroughRenameAndDelete) {
  const std::string boston = newCompetition({{"venue", "Salle Boston, Cambridge"}});
  const std::string elsewhere = newCompetition({{"name", "Elsewhere Open"}, {"venue", "Town Hall"}});
  ask("/competitions/" + boston, {{"action", "pistes"}, {"pistes", "Piste A, Piste B"}});
  ASSERT_EQ(records.venues.size(), 1u);
  const std::string venue = records.venues[0]["id"];
  const auto shown = [&](const std::string& id) { return read("/competitions/" + id).body["competition"]; };

  const auto renamed = ask("/venues/" + venue, {{"action", "details"}, {"name", "Salle Boston"}});
  EXPECT_EQ(renamed.body["done"], "changed");
  EXPECT_EQ(shown(boston)["venue"], "Salle Boston");
  EXPECT_EQ(shown(boston)["place"], venue);
  EXPECT_EQ(shown(boston)["pistes"], Json({"Piste A", "Piste B"}));
  EXPECT_EQ(shown(elsewhere)["venue"], "Town Hall");
  // A change of case only is a rename too.
  ask("/venues/" + venue, {{"action", "details"}, {"name", "SALLE BOSTON"}});
  EXPECT_EQ(shown(boston)["pistes"], Json({"Piste A", "Piste B"}));

  ask("/venues/" + venue, {{"action", "pistes"}, {"pistes", "1-3"}});
  EXPECT_EQ(ask("/venues/" + venue, {{"action", "delete"}, {"sure", "yes"}}).body, Json({{"gone", true}}));
  EXPECT_TRUE(records.venues.empty());
  EXPECT_EQ(shown(boston)["place"], nullptr);
  EXPECT_EQ(shown(boston)["pistes"], Json({"1", "2", "3"}));
  EXPECT_EQ(shown(elsewhere)["pistes"], Json::array());

  // Its pistes belong to that place: moving the competition elsewhere leaves them behind.
  const auto moved = ask("/competitions/" + boston, {{"action", "change"}, {"name", "Spring Open"}, {"venue", "Annex"},
                                                    {"starts", "2026-03-14"}, {"days", "1"}});
  EXPECT_EQ(moved.body["done"], "changed");
  EXPECT_EQ(shown(boston)["pistes"], Json::array());
}

TEST_F(OnDeviceVenues, RefusalsInFrench) {
  const std::string id = newVenue("City Hall");
  EXPECT_EQ(ask("/venues", {{"name", "city hall"}}, "POST", "fr").body["problem"], "Vous avez déjà un lieu portant ce nom.");
  EXPECT_EQ(ask("/venues/" + id, {{"action", "add_screen"}}, "POST", "fr").body["problem"], "Donnez un nom à cet écran.");
}

}  // namespace
}  // namespace varnel::service
