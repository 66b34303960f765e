// The device's competition service under /competitions, asked as the pages ask it.

#include <string>

#include <gtest/gtest.h>

#include "on_device_fixture.h"

namespace varnel::service {
namespace {

using OnDeviceCompetitions = OnDeviceFixture;

// A well-formed id that no record in these tests holds, used wherever a lookup must find nothing.
constexpr const char* unknownId = "0badc0de-0000-4000-8000-000000000000";

TEST_F(OnDeviceCompetitions, NewCompetitionIsStoredAndListed) {
  const std::string venue = newVenue("City Hall", "1-3");
  // Fields given here replace those of the fixture's default form, whose name and start appear in
  // the stored record below. Here the lowercase country is stored as null, the venue is trimmed
  // but keeps its case, and 3 days from 14 March end on the 16th.
  const std::string id = newCompetition({{"country", "fra"}, {"days", "3"}, {"venue", " city hall "}});

  ASSERT_EQ(records.competitions.size(), 1u);
  // Comparing dump() output checks the order of the fields as well as their values.
  EXPECT_EQ(records.competitions[0].dump(),
            Json({{"name", "Spring Open"}, {"venue", "city hall"}, {"country", nullptr}, {"starts", "2026-03-14"},
                  {"ends", "2026-03-16"}, {"id", id}, {"slug", ""}, {"published", false}, {"test", false},
                  {"events", Json::array()}})
                .dump());

  // A plain read reports no change to the stored competitions.
  const auto list = read("/competitions");
  EXPECT_EQ(list.competitionsChanged, Change::No);
  EXPECT_EQ(list.body["competitions"][0]["place"], venue);  // found by name, ignoring case and spaces
  EXPECT_EQ(list.body["refereeing"], Json::array());
}

TEST_F(OnDeviceCompetitions, NewCompetitionRefusedWithDetailsRead) {
  // A refused new competition answers 400 with the details as they were read, so the page can show
  // the form again. The name is trimmed to empty, the venue trimmed and the end computed, with the
  // English problem added.
  const auto answer = ask("/competitions", {{"name", "  "}, {"venue", " Hall "}, {"starts", "2026-03-14"}, {"days", "2"}});
  EXPECT_EQ(answer.status, 400);
  EXPECT_EQ(answer.body.dump(), Json({{"name", ""}, {"venue", "Hall"}, {"country", nullptr}, {"starts", "2026-03-14"},
                                      {"ends", "2026-03-15"}, {"problem", "Give the competition a name, up to 100 letters."}})
                                    .dump());
  EXPECT_EQ(answer.competitionsChanged, Change::No);

  // With no days given, the start alone is checked against the fixture's today and refused.
  // Neither refusal stores anything.
  const auto past = ask("/competitions", {{"name", "Open"}, {"starts", "2026-03-09"}});
  EXPECT_EQ(past.body["problem"], "That day has gone. Check the date, and the year.");
  EXPECT_TRUE(records.competitions.empty());
}

TEST_F(OnDeviceCompetitions, ProblemsAreInThePagesLanguage) {
  // The fifth argument to ask is the page language, and the problem comes back translated into it.
  const auto answer = ask("/competitions", {{"name", "Open"}, {"starts", "demain"}}, "POST", "fr");
  EXPECT_EQ(answer.body["problem"], "Choisissez le jour où elle commence.");

  const std::string id = newCompetition();
  ask("/competitions/" + id, {{"action", "add"}, {"weapon", "foil"}, {"gender", "men"}, {"category", "Senior"}});
  // The second, identical add is refused. Its message gives the event's title in French word
  // order.
  const auto again = ask("/competitions/" + id, {{"action", "add"}, {"weapon", "foil"}, {"gender", "men"}, {"category", "Senior"}},
                         "POST", "fr");
  EXPECT_EQ(again.body["problem"], "Cette compétition comporte déjà l’épreuve Fleuret Hommes Senior.");
}

TEST_F(OnDeviceCompetitions, MissingCompetitionIsGone) {
  const std::string id = newCompetition();
  const std::string paths[] = {
      std::string("/competitions/") + unknownId,
      std::string("/competitions/") + unknownId + "/log",
      std::string("/competitions/") + unknownId + "/events/" + id,
      "/competitions/../" + id,  // an id from the path must be a record id
      "/competitions/" + id + "x",
  };
  // Every path is tried with both methods, carrying a sure delete. Each answers 404 with gone and
  // deletes nothing, so the one real competition is still stored afterwards.
  for (const auto& path : paths) {
    for (const char* method : {"GET", "POST"}) {
      const auto answer = ask(path, {{"action", "delete"}, {"sure", "yes"}}, method);
      EXPECT_EQ(answer.status, 404) << method << " " << path;
      EXPECT_EQ(answer.body, Json({{"gone", true}})) << path;
      EXPECT_FALSE(answer.deletedCompetition);
    }
  }
  EXPECT_EQ(records.competitions.size(), 1u);
}

TEST_F(OnDeviceCompetitions, ReadOfOneCompetition) {
  newVenue("City Hall", "1-4, Final");
  const std::string id = newCompetition();
  const std::string event =
      ask("/competitions/" + id, {{"action", "add"}, {"weapon", "epee"}, {"gender", "women"}, {"category", "Under 14"}})
          .body["id"];

  // A trailing slash or a query string still reads the same competition.
  for (const std::string& path : {"/competitions/" + id, "/competitions/" + id + "?tab=events", "/competitions/" + id + "/"}) {
    const auto answer = read(path);
    EXPECT_EQ(answer.status, 200) << path;
    const Json& body = answer.body;
    // Events are sent beside the competition rather than inside it.
    EXPECT_FALSE(body["competition"].contains("events"));
    EXPECT_EQ(body["competition"]["place"], records.venues[0]["id"]);
    // The venue's pistes "1-4, Final" come back expanded into five names.
    EXPECT_EQ(body["competition"]["pistes"], Json({"1", "2", "3", "4", "Final"}));
    EXPECT_EQ(body["events"], Json::array({{{"id", event}, {"weapon", "epee"}, {"gender", "women"}, {"category", "Under 14"},
                                            {"uploaded", false}}}));
    EXPECT_EQ(body["organisers"], Json::array());
    EXPECT_EQ(body["referees"], Json::array());
    EXPECT_EQ(body["categories"].size(), 9u);
    EXPECT_EQ(body["categories"][0], "Senior");
  }
}

TEST_F(OnDeviceCompetitions, EventDescriptionAndLog) {
  // This venue matches no saved venue, so the competition has no place and no pistes.
  const std::string id = newCompetition({{"venue", "Nowhere saved"}});
  const std::string foil =
      ask("/competitions/" + id, {{"action", "add"}, {"weapon", "foil"}, {"gender", "men"}, {"category", "Senior"}}).body["id"];
  const std::string sabre =
      ask("/competitions/" + id, {{"action", "add"}, {"weapon", "sabre"}, {"gender", "mixed"}, {"category", "Cadet"}})
          .body["id"];

  const auto event = read("/competitions/" + id + "/events/" + sabre);
  EXPECT_EQ(event.status, 200);
  EXPECT_EQ(event.body["event"]["weapon"], "sabre");
  EXPECT_EQ(event.body["events"].size(), 2u);
  EXPECT_EQ(event.body["competition"]["place"], nullptr);
  EXPECT_EQ(event.body["competition"]["pistes"], Json::array());
  EXPECT_EQ(event.body["bf"], true);
  EXPECT_EQ(event.body["referees"], Json::array());

  // A missing event inside an existing competition answers 404 with an empty object, unlike a
  // missing competition, which answers gone.
  const auto missing = read("/competitions/" + id + "/events/" + unknownId);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, Json::object());

  // What the device wrote is never sent anywhere while nobody is signed in.
  const auto log = ask("/competitions/" + id + "/log", {{"versions", "[...]"}});
  EXPECT_EQ(log.status, 200);
  // The log answer lists the competition's event ids in the order they were added.
  EXPECT_EQ(log.body.dump(), Json({{"entries", Json::array()}, {"next", 0}, {"events", {foil, sabre}}}).dump());
  EXPECT_EQ(log.competitionsChanged, Change::No);

  // An unknown path under an existing competition answers the general Not found.
  const auto elsewhere = read("/competitions/" + id + "/machines");
  EXPECT_EQ(elsewhere.status, 404);
  EXPECT_EQ(elsewhere.body["problem"], "Not found");
}

TEST_F(OnDeviceCompetitions, AddingEvents) {
  const std::string id = newCompetition();
  const auto add = [&](Form form) {
    form["action"] = "add";
    return ask("/competitions/" + id, std::move(form));
  };
  // The category is stored trimmed, and the answer carries the new event's id.
  const auto first = add({{"weapon", "foil"}, {"gender", "men"}, {"category", "  Senior "}});
  EXPECT_EQ(first.body.dump(), Json({{"done", "added"}, {"id", lastId()}}).dump());
  EXPECT_EQ(records.competitions[0]["events"][0]["category"], "Senior");

  // Each refusal answers 400 with only the problem and changes nothing. A results file needs an
  // account, an unknown weapon or a blank gender is one problem, and a category is refused when
  // blank or over 40 characters. A duplicate is found even when the category differs only in case
  // and spaces.
  const struct {
    Form form;
    const char* problem;
  } refusals[] = {
      {{{"weapon", "foil"}, {"gender", "men"}, {"category", "Junior"}, {"results", "results.xml"}}, "Sign in to do this."},
      {{{"weapon", "sword"}, {"gender", "men"}, {"category", "Junior"}}, "Choose a weapon, and who the event is for."},
      {{{"weapon", "foil"}, {"gender", ""}, {"category", ""}}, "Choose a weapon, and who the event is for."},
      {{{"weapon", "foil"}, {"gender", "women"}, {"category", " "}}, "Give the age category, like Senior or Under 14."},
      {{{"weapon", "foil"}, {"gender", "women"}, {"category", std::string(41, 'c')}},
       "Give the age category, like Senior or Under 14."},
      {{{"weapon", "foil"}, {"gender", "men"}, {"category", "Senior"}}, "This competition already has Senior Men’s Foil."},
      {{{"weapon", "foil"}, {"gender", "men"}, {"category", " sENIOR"}}, "This competition already has Senior Men’s Foil."},
  };
  for (const auto& row : refusals) {
    const auto answer = add(row.form);
    EXPECT_EQ(answer.status, 400) << row.problem;
    EXPECT_EQ(answer.body, Json({{"problem", row.problem}}));
    EXPECT_EQ(answer.competitionsChanged, Change::No);
  }
  // Forty characters is still accepted.
  EXPECT_EQ(add({{"weapon", "foil"}, {"gender", "women"}, {"category", std::string(40, 'c')}}).status, 200);
  EXPECT_EQ(records.competitions[0]["events"].size(), 2u);
}

TEST_F(OnDeviceCompetitions, RemovingAnEventWithFactsNeedsSure) {
  const std::string id = newCompetition();
  const auto add = [&](const char* weapon) {
    return ask("/competitions/" + id, {{"action", "add"}, {"weapon", weapon}, {"gender", "men"}, {"category", "Senior"}})
        .body["id"]
        .get<std::string>();
  };
  const std::string fenced = add("foil");
  const std::string empty = add("epee");
  // Marking the event as holding facts in the fixture is what makes its removal ask to be sure.
  withFacts.insert(fenced);

  // Without sure, removing an event that has facts answers 400 and names the event under removing.
  // The event stays, and the fixture records that the event was asked about.
  const auto unsure = ask("/competitions/" + id, {{"action", "remove"}, {"id", fenced}});
  EXPECT_EQ(unsure.status, 400);
  EXPECT_EQ(unsure.body["removing"], fenced);
  EXPECT_EQ(unsure.body["problem"], "Tick the box to say you’re sure.");
  EXPECT_EQ(records.competitions[0]["events"].size(), 2u);
  EXPECT_TRUE(asked.contains({id, fenced}));

  const auto sure = ask("/competitions/" + id, {{"action", "remove"}, {"id", fenced}, {"sure", "yes"}});
  EXPECT_EQ(sure.body, Json({{"done", "removed"}}));
  // An event without facts is removed without the box being ticked.
  const auto unfenced = ask("/competitions/" + id, {{"action", "remove"}, {"id", empty}});
  EXPECT_EQ(unfenced.body, Json({{"done", "removed"}}));
  EXPECT_EQ(records.competitions[0]["events"], Json::array());

  // Removing an unknown event still reports removed, yet nothing changes.
  const auto nothing = ask("/competitions/" + id, {{"action", "remove"}, {"id", unknownId}});
  EXPECT_EQ(nothing.body, Json({{"done", "removed"}}));
  EXPECT_EQ(nothing.competitionsChanged, Change::No);
}

TEST_F(OnDeviceCompetitions, RenamingAnEvent) {
  const std::string id = newCompetition();
  const auto add = [&](const char* category) {
    return ask("/competitions/" + id, {{"action", "add"}, {"weapon", "sabre"}, {"gender", "women"}, {"category", category}})
        .body["id"]
        .get<std::string>();
  };
  const std::string senior = add("Senior");
  add("Junior");
  const auto rename = [&](std::string event, std::string category) {
    return ask("/competitions/" + id, {{"action", "rename"}, {"id", std::move(event)}, {"category", std::move(category)}});
  };

  // Renaming an unknown event reports done as well.
  EXPECT_EQ(rename(unknownId, "").body, Json({{"done", "changed"}}));
  EXPECT_EQ(rename(senior, "").body["problem"], "Give the age category, like Senior or Under 14.");
  EXPECT_EQ(rename(senior, "Junior").body["problem"], "This competition already has Junior Women’s Sabre.");
  // Renaming to its own category is no clash.
  EXPECT_EQ(rename(senior, "Senior").body, Json({{"done", "changed"}}));  // its own title is no clash

  // The new category is trimmed, and the weapon is left as it was.
  const auto renamed = rename(senior, " Veteran ");
  EXPECT_EQ(renamed.body, Json({{"done", "changed"}}));
  EXPECT_EQ(renamed.competitionsChanged, Change::Yes);
  EXPECT_EQ(records.competitions[0]["events"][0]["category"], "Veteran");
  EXPECT_EQ(records.competitions[0]["events"][0]["weapon"], "sabre");
}

TEST_F(OnDeviceCompetitions, AFencedCompetitionMayHaveStartedAnyDay) {
  const Form lastYear{{"name", "Old Open"}, {"starts", "2025-03-08"}, {"days", "2"}};
  EXPECT_EQ(ask("/competitions", lastYear).body["problem"], "That day has gone. Check the date, and the year.");
  Form over = lastYear;
  // Ticking over lets a start in the past through; without it, or with "no", the same form is
  // refused.
  over["over"] = "yes";
  const auto made = ask("/competitions", over);
  EXPECT_EQ(made.status, 200) << made.body.dump();
  ASSERT_EQ(records.competitions.size(), 1u);
  EXPECT_EQ(records.competitions[0]["ends"], "2025-03-09");
  over["over"] = "no";
  EXPECT_EQ(ask("/competitions", over).status, 400);
  // The box does not excuse other problems.
  EXPECT_EQ(ask("/competitions", {{"name", "Old Open"}, {"starts", "2025-02-30"}, {"over", "yes"}}).body["problem"],
            "Choose the day it starts.");
}

TEST_F(OnDeviceCompetitions, ChangingDetailsOfARunningCompetition) {
  // The fixture's today is set before creating and moved a week later before changing.
  sources.today = "2026-03-03";
  const std::string id = newCompetition({{"starts", "2026-03-03"}});
  sources.today = "2026-03-10";  // a week later
  const auto change = [&](std::string starts) {
    return ask("/competitions/" + id,
               {{"action", "change"}, {"name", "Spring Open II"}, {"venue", "Annex"}, {"starts", std::move(starts)}, {"days", "2"}});
  };

  // The earliest allowed start is the earlier of the stored start (3 March) and today (10 March).
  // So 2 March is refused, and the refusal returns the read details under changing.
  const auto earlier = change("2026-03-02");
  EXPECT_EQ(earlier.status, 400);
  EXPECT_EQ(earlier.body.dump(), Json({{"changing", {{"name", "Spring Open II"}, {"venue", "Annex"}, {"country", nullptr},
                                                     {"starts", "2026-03-02"}, {"ends", "2026-03-03"}}},
                                       {"problem", "That day has gone. Check the date, and the year."}})
                                     .dump());

  // 3 March is allowed because it is the stored start; two days from it end on the 4th.
  EXPECT_EQ(change("2026-03-03").body, Json({{"done", "changed"}}));
  const Json& stored = records.competitions[0];
  EXPECT_EQ(stored["name"], "Spring Open II");
  EXPECT_EQ(stored["ends"], "2026-03-04");
  EXPECT_EQ(stored["id"], id);
  EXPECT_EQ(stored.begin().key(), "name");  // fields keep their places

  // Once the competition is moved to the future, the past is closed again.
  change("2026-03-20");
  EXPECT_EQ(change("2026-03-03").body["problem"], "That day has gone. Check the date, and the year.");
}

TEST_F(OnDeviceCompetitions, SavingPistesOnTheVenue) {
  // A blank venue has no name to save pistes under.
  const std::string bare = newCompetition({{"venue", "  "}});
  EXPECT_EQ(ask("/competitions/" + bare, {{"action", "pistes"}, {"pistes", "1-4"}}).body["problem"],
            "Give the competition its venue first, under its name and dates.");

  // No saved venue of that name: one is made from the competition.
  const std::string id = newCompetition({{"venue", " Salle Île-de-France "}, {"country", "FRA"}});
  // With no saved venue of that name, one is made from the trimmed name and the competition's
  // country. Its slug is lowercase and unaccented, and its pistes are expanded from the typed
  // list.
  const auto made = ask("/competitions/" + id, {{"action", "pistes"}, {"pistes", "1-3, Final"}});
  EXPECT_EQ(made.venuesChanged, Change::Yes);
  // The organiser is told that a venue was saved too.
  EXPECT_EQ(made.body, Json({{"done", "pistes"}, {"newVenue", {{"id", records.venues[0]["id"]}, {"name", "Salle Île-de-France"}}}}));
  ASSERT_EQ(records.venues.size(), 1u);
  EXPECT_EQ(records.venues[0].dump(), Json({{"id", records.venues[0]["id"]}, {"name", "Salle Île-de-France"}, {"country", "FRA"},
                                            {"slug", "salle-ile-de-france"}, {"pistes", {"1", "2", "3", "Final"}},
                                            {"screens", Json::array()}})
                                          .dump());

  // Saved again: the same venue, found by name, gets the new list.
  EXPECT_EQ(ask("/competitions/" + id, {{"action", "pistes"}, {"pistes", "A, B"}}).body, Json({{"done", "pistes"}}));
  ASSERT_EQ(records.venues.size(), 1u);
  EXPECT_EQ(records.venues[0]["pistes"], Json({"A", "B"}));
  EXPECT_EQ(read("/competitions/" + id).body["competition"]["pistes"], Json({"A", "B"}));
}

TEST_F(OnDeviceCompetitions, DeletingNeedsSure) {
  const std::string id = newCompetition();
  // A sure of anything but yes refuses and deletes nothing.
  const auto unsure = ask("/competitions/" + id, {{"action", "delete"}, {"sure", "no"}});
  EXPECT_EQ(unsure.status, 400);
  EXPECT_EQ(unsure.body, Json({{"problem", "Tick the box to say you’re sure."}}));
  EXPECT_FALSE(unsure.deletedCompetition);

  // A confirmed delete answers gone and names the deleted competition; afterwards, reading it
  // answers 404.
  const auto sure = ask("/competitions/" + id, {{"action", "delete"}, {"sure", "yes"}});
  EXPECT_EQ(sure.status, 200);
  EXPECT_EQ(sure.body, Json({{"gone", true}}));
  EXPECT_EQ(sure.deletedCompetition, id);
  EXPECT_TRUE(records.competitions.empty());
  EXPECT_EQ(read("/competitions/" + id).status, 404);
}

TEST_F(OnDeviceCompetitions, ActionsThatNeedAnAccount) {
  const std::string id = newCompetition();
  // Nobody is signed in to the fixture, so each of these actions, and an empty one, is refused
  // with the same problem.
  for (const char* action : {"publish", "invite", "referee", ""}) {
    const auto answer = ask("/competitions/" + id, {{"action", action}, {"email", "ann@example.com"}});
    EXPECT_EQ(answer.status, 400) << action;
    EXPECT_EQ(answer.body, Json({{"problem", "Sign in to do this."}})) << action;
  }
}

TEST_F(OnDeviceCompetitions, DamagedListsReadAsLessData) {
  // Entries that are not objects, or that lack an id, are left out of the list. The one with an id
  // is still listed despite its wrongly typed fields, and with venues not being a list, its place
  // is null.
  records.competitions = Json::parse(R"([
    7, "text", {"name": "no id"},
    {"id": "00000000-0000-4000-8000-0000000000aa", "name": 5, "venue": ["x"], "starts": null, "events": {"x": 1}}
  ])");
  records.venues = Json::parse(R"({"not": "a list"})");
  const auto list = read("/competitions");
  EXPECT_EQ(list.status, 200);
  ASSERT_EQ(list.body["competitions"].size(), 1u);
  EXPECT_EQ(list.body["competitions"][0]["place"], nullptr);

  const std::string id = "00000000-0000-4000-8000-0000000000aa";
  EXPECT_EQ(read("/competitions/" + id).body["events"], Json::array());
  // The damaged record's events field is an object, yet an event can still be added. All four
  // stored entries are kept afterwards.
  const auto added =
      ask("/competitions/" + id, {{"action", "add"}, {"weapon", "foil"}, {"gender", "men"}, {"category", "Senior"}});
  EXPECT_EQ(added.body["done"], "added");
  EXPECT_EQ(records.competitions.size(), 4u);  // what cannot be read is kept, not dropped
}

TEST_F(OnDeviceCompetitions, UnknownPathsAreNotFound) {
  // Paths are matched exactly, so a longer word than competitions is not found.
  for (const char* path : {"/", "/competitionsx", "/payouts"}) {
    const auto answer = read(path);
    EXPECT_EQ(answer.status, 404) << path;
    EXPECT_EQ(answer.body, Json({{"problem", "Not found"}})) << path;
  }
}

}  // namespace
}  // namespace varnel::service
