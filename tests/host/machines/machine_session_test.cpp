// The machines' session as a value: timers driven by the time given, what one message sends and
// stores in a real competition store, the post throttle, and the panel's view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cyrano/format.h"
#include "core/engine/pools/pool_results.h"
#include "core/machines/display_message.h"
#include "host/machines/machine_session.h"
#include "host/machines/post_throttle.h"
#include "tests/host/machines/session_fixture.h"
#include "tests/support/scratch_folder.h"

namespace varnel::machines {
namespace {

using nlohmann::ordered_json;
using testing::Competition;
using testing::report;
using testing::text;

constexpr std::int64_t start = 1'000'000;

struct Sent {
  std::string piste;
  std::string text;
  bool operator==(const Sent&) const = default;
};

// A session on the competition's own store, with every effect noted.
class Session {
 public:
  explicit Session(std::string id = testing::competitionId, bool signedIn = true, bool withStore = true)
      : store_(testing::openStore(folder_.path())), signedIn_(signedIn) {
    competition.place("pool/d1/1", "3", "Martin");
    competition.place("pool/d1/2", "10");
    testing::copyFacts(competition, store_);
    SessionEffects effects{
        .send = [this](const std::string& piste, const std::string& sent) { sends.push_back({piste, sent}); },
        .sync = [this] { ++syncs; },
        .written = [this] { ++writes; },
        .signedIn = [this] { return signedIn_; },
        .post = [this](const ordered_json& body) { posts.push_back(body); },
        .changed = [this] { ++changes; }};
    session.emplace(SessionInputs{.id = std::move(id), .venuePistes = {"A", "B"}}, ordered_json{{"port", 50100}},
                    withStore ? &store_ : nullptr, std::move(effects), start);
  }

  std::vector<MachineBout> bouts(const std::string& piste) const {
    return boutsOnPiste(store_.log().map(), machineEventsInFacts(store_.log().map()), piste);
  }
  store::CompetitionStore& store() { return store_; }
  // A later opening of the competition's file.
  store::CompetitionStore reopened() const { return testing::openStore(folder_.path()); }

  Competition competition;
  std::optional<MachineSession> session;
  std::vector<Sent> sends;
  std::vector<ordered_json> posts;
  int syncs = 0;
  int writes = 0;
  int changes = 0;

 private:
  varnel::testing::ScratchFolder folder_{"machine-session"};
  store::CompetitionStore store_;
  bool signedIn_;
};

cyrano::CyranoMessage command(std::string name, std::string piste = "3", std::string protocol = "EFP1") {
  return testing::command(std::move(name), std::move(piste), std::move(protocol));
}

// A report that changes nothing the hall screens show at once: only the clock moves.
std::string running(const std::string& stopwatch, const std::string& piste = "3") {
  auto message = command("INFO", piste);
  message.state = "F";
  message.stopwatch = stopwatch;
  message.right.score = "1";
  message.left.score = "0";
  return text(message);
}

TEST(MachineSession, GreetsEveryMachineHeardEveryFifteenSecondsInItsOwnProtocol) {
  Session fixture;
  auto& session = *fixture.session;
  session.receive("3", text(command("NEXT", "3", "EFP1.1")), start + 100);
  session.receive("4", text(command("HELLO", "4")), start + 200);
  session.receive("5", "|not a datagram|", start + 300);
  fixture.sends.clear();

  struct Tick {
    std::int64_t at;
    std::vector<Sent> greetings;
  };
  const std::vector<Sent> both{{"3", "|EFP1.1|HELLO|3||%|"}, {"4", "|EFP1|HELLO|4||%|"}};
  const Tick ticks[] = {{start + 14'999, {}}, {start + 15'000, both}, {start + 20'000, {}},
                        {start + 29'999, {}}, {start + 30'000, both},
                        // A domain thread held up for a minute greets once, then every 15 s from then.
                        {start + 95'000, both}, {start + 105'000, {}}, {start + 110'000, both}};
  for (const auto& [at, greetings] : ticks) {
    SCOPED_TRACE(at - start);
    fixture.sends.clear();
    session.tick(at);
    EXPECT_EQ(fixture.sends, greetings);
  }
  // Machines that only greeted or asked for a bout are not in the table.
  EXPECT_EQ(session.view()["rows"], ordered_json::array());
}

TEST(MachineSession, TheClockMovesEveryFiveSecondsAndTheStoreSyncsEveryThree) {
  Session fixture;
  auto& session = *fixture.session;
  EXPECT_EQ(session.view()["clock"], start);
  session.tick(start + 2'999);
  EXPECT_EQ(fixture.syncs, 0);
  session.tick(start + 3'000);
  EXPECT_EQ(fixture.syncs, 1);
  EXPECT_EQ(session.view()["clock"], start);
  const int before = fixture.changes;
  session.tick(start + 5'000);
  EXPECT_EQ(session.view()["clock"], start + 5'000);
  EXPECT_EQ(fixture.changes, before + 1);
  session.tick(start + 6'000);
  EXPECT_EQ(fixture.syncs, 2);

  // Listening only: nothing to synchronise.
  Session listening("");
  listening.session->tick(start + 9'000);
  EXPECT_EQ(listening.syncs, 0);
}

TEST(MachineSession, MessagesAreHandledOneAtATimeInArrivalOrder) {
  Session fixture;
  const auto onThree = fixture.bouts("3");
  const auto onTen = fixture.bouts("10");
  // A message that comes in while another is being answered (here: while its answer is sent)
  // waits for that answer to leave.
  bool once = true;
  auto effects = SessionEffects{};
  std::vector<Sent> sends;
  MachineSession* self = nullptr;
  effects.send = [&](const std::string& piste, const std::string& sent) {
    if (once) {
      once = false;
      self->receive("10", text(command("NEXT", "10")), start + 2);
    }
    sends.push_back({piste, sent});
  };
  MachineSession nested(SessionInputs{.id = testing::competitionId}, nullptr,
                        &fixture.store(), std::move(effects), start);
  self = &nested;
  nested.receive("3", text(command("NEXT")), start + 1);
  nested.receive("3", text(command("NEXT")), start + 3);
  const std::vector<Sent> expected{{"3", displayMessage("3", "EFP1", &onThree[0])},
                                   {"10", displayMessage("10", "EFP1", &onTen[0])},
                                   {"3", displayMessage("3", "EFP1", &onThree[1])}};
  EXPECT_EQ(sends, expected);
  EXPECT_EQ(nested.piste("3")->shown, onThree[1].key());
  EXPECT_EQ(nested.piste("10")->shown, onTen[0].key());
}

TEST(MachineSession, AnEndedBoutIsStoredThenAcknowledged) {
  Session fixture;
  auto& session = *fixture.session;
  const auto bout = fixture.bouts("3")[0];
  session.receive("3", text(command("NEXT")), start + 10);
  ASSERT_EQ(session.piste("3")->shown, bout.key());
  fixture.sends.clear();

  struct Case {
    const char* name;
    cyrano::CyranoMessage message;
    std::vector<Sent> sent;
    bool stored;
  };
  auto unknown = report(bout, "E", {bout.right.id, "5", "V"}, {bout.left.id, "3", "D"});
  unknown.poultab = "7";
  const Case cases[] = {
      {"a bout not on the piste", unknown, {{"3", "|EFP1|NAK|3||%|"}}, false},
      {"still fencing", report(bout, "F", {bout.right.id, "2", "U"}, {bout.left.id, "1", "U"}), {}, false},
      {"nobody won", report(bout, "E", {bout.right.id, "4", "U"}, {bout.left.id, "4", "U"}), {{"3", "|EFP1|NAK|3||%|"}}, false},
      {"ended", report(bout, "E", {bout.right.id, "5", "V"}, {bout.left.id, "3", "D"}), {{"3", "|EFP1|ACK|3||%|"}}, true},
  };
  const auto fact = engine::writePoolBout(fixture.competition.event, "d1", bout.right.id, bout.left.id, {5, 3}, engine::Side::Right);
  for (const auto& [name, message, sent, stored] : cases) {
    SCOPED_TRACE(name);
    fixture.sends.clear();
    session.receive("3", text(message), start + 20);
    EXPECT_EQ(fixture.sends, sent);
    const auto* value = fixture.store().log().map().current(fact.key);
    EXPECT_EQ(value != nullptr && *value == fact.value, stored);
  }
  EXPECT_EQ(session.piste("3")->shown, std::nullopt);
  EXPECT_EQ(fixture.writes, 1);  // sent on once stored

  // The fact is on disk: a later opening of the competition reads it.
  const auto later = fixture.reopened();
  const auto* onDisk = later.log().map().current(fact.key);
  ASSERT_NE(onDisk, nullptr);
  EXPECT_EQ(*onDisk, fact.value);
}

TEST(MachineSession, ASwitchOfCompetitionKeepsTheMachinesButNotWhatTheyWereShown) {
  Session fixture;
  auto& before = *fixture.session;
  before.receive("3", text(command("NEXT", "3", "EFP1.1")), start + 1);
  auto info = command("INFO", "3", "EFP1.1");
  info.state = "H";
  before.receive("3", text(info), start + 2);
  ASSERT_TRUE(before.piste("3")->shown.has_value());

  std::vector<Sent> sends;
  MachineSession after(SessionInputs{}, nullptr, nullptr,
                       SessionEffects{.send = [&](const std::string& piste, const std::string& sent) {
                         sends.push_back({piste, sent});
                       }},
                       start + 10);
  after.takeMachines(before);
  const auto* kept = after.piste("3");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->shown, std::nullopt);
  EXPECT_EQ(kept->heard, start + 2);
  EXPECT_EQ(kept->report, before.piste("3")->report);
  EXPECT_EQ(after.view()["rows"][0]["state"], "H");
  after.tick(start + 10 + MachineSession::greetingPeriod);
  EXPECT_EQ(sends, (std::vector<Sent>{{"3", "|EFP1.1|HELLO|3||%|"}}));
}

TEST(MachineSession, ListeningOnlyAnswersNothingAndRecordsNothing) {
  for (const bool withStore : {true, false}) {
    SCOPED_TRACE(withStore ? "no competition" : "no store");
    Session fixture(withStore ? "" : testing::competitionId, true, withStore);
    auto& session = *fixture.session;
    const auto bout = fixture.bouts("3")[0];
    session.receive("3", text(command("NEXT")), start);
    session.receive("3", text(report(bout, "E", {bout.right.id, "5", "V"}, {bout.left.id, "3", "D"})), start + 1);
    EXPECT_TRUE(fixture.sends.empty());
    EXPECT_FALSE(fixture.bouts("3")[0].hits.has_value());
    // Still listed with what it shows.
    EXPECT_EQ(session.view()["rows"].size(), 1u);
  }
}

TEST(PostThrottle, PostsAtOnceWhenForcedOrAfterTheGapElseOncePlanned) {
  struct Step {
    char what;  // 'a' ask, 'f' ask forced, 't' the time passes
    std::int64_t at;
    bool postsNow;
  };
  const Step steps[] = {
      {'a', 0, true},     // never posted: at once
      {'a', 100, false},  // planned for 500
      {'a', 150, false},  // already planned: not moved
      {'t', 499, false}, {'t', 500, true},  // the planned post
      {'t', 900, false},                    // taken once
      {'f', 600, true},                     // forced: at once
      {'a', 1200, true},                    // the gap has passed
  };
  PostThrottle throttle;
  for (const auto& [what, at, postsNow] : steps) {
    SCOPED_TRACE(std::string(1, what) + " at " + std::to_string(at));
    const bool posts = what == 't' ? throttle.due(at) : throttle.ask(what == 'f', at);
    EXPECT_EQ(posts, postsNow);
    if (posts) throttle.posted(at);
  }
  // A forced post cancels the planned one.
  throttle.ask(false, 1300);
  ASSERT_EQ(throttle.planned(), 1700);
  EXPECT_TRUE(throttle.ask(true, 1400));
  EXPECT_EQ(throttle.planned(), std::nullopt);
}

TEST(MachineSession, FiveReportsThatChangeNothingMakeTwoPostsCarryingTheLatest) {
  Session fixture;
  auto& session = *fixture.session;
  session.receive("3", running("2:59"), start);  // the first report: at once
  ASSERT_EQ(fixture.posts.size(), 1u);
  session.tick(start + 499);
  for (int n = 1; n <= 5; ++n) session.receive("3", running("2:5" + std::to_string(9 - n)), start + 500 + n * 40);
  EXPECT_EQ(fixture.posts.size(), 2u);  // the first of them: the gap had passed
  session.tick(start + 999);
  EXPECT_EQ(fixture.posts.size(), 2u);
  session.tick(start + 1'040);
  ASSERT_EQ(fixture.posts.size(), 3u);
  const auto& pistes = fixture.posts.back()["pistes"];
  ASSERT_EQ(pistes.size(), 1u);
  EXPECT_EQ(pistes[0]["stopwatch"], "2:54");
  EXPECT_EQ(pistes[0]["source"], "machine");
  EXPECT_EQ(pistes[0]["updatedAt"], start + 700);

  // A score that changes goes at once, whatever the gap.
  auto scored = command("INFO");
  scored.right.score = "2";
  session.receive("3", text(scored), start + 1'050);
  EXPECT_EQ(fixture.posts.size(), 4u);
  EXPECT_EQ(fixture.posts.back()["pistes"][0]["right"]["score"], "2");
}

TEST(MachineSession, NothingIsPostedSignedOutOrWithoutACompetition) {
  for (const auto& [id, signedIn] : {std::pair{testing::competitionId, false}, std::pair{std::string(), true}}) {
    Session fixture(id, signedIn);
    fixture.session->receive("3", running("1:00"), start);
    fixture.session->tick(start + 10'000);
    EXPECT_TRUE(fixture.posts.empty());
    // The strips still show the machine.
    EXPECT_EQ(fixture.session->view()["strips"][0]["source"], "machine");
  }
}

TEST(MachineSession, TheViewListsReportsInNaturalPisteOrderWithTheSetUpData) {
  Session fixture;
  auto& session = *fixture.session;
  for (const auto* piste : {"10", "2", "1"}) {
    auto info = command("INFO", piste);
    info.state = "H";
    info.right.name = "E. DURAND";
    info.right.score = "4";
    info.stopwatch = "1:23";
    session.receive(piste, text(info), start + 5);
  }
  session.receive("2", text(command("NEXT", "2")), start + 6);
  const auto view = session.view();
  ASSERT_EQ(view["rows"].size(), 3u);
  EXPECT_EQ(view["rows"][0]["piste"], "1");
  EXPECT_EQ(view["rows"][1]["piste"], "2");
  EXPECT_EQ(view["rows"][2]["piste"], "10");
  EXPECT_EQ(view["rows"][2], (ordered_json{{"piste", "10"},
                                           {"state", "H"},
                                           {"stateKey", "machine_halt"},
                                           {"right", {{"name", "E. DURAND"}, {"score", "4"}}},
                                           {"left", {{"name", ""}, {"score", ""}}},
                                           {"stopwatch", "1:23"},
                                           {"heard", start + 5},
                                           {"noBouts", false}}));
  // Piste 2 asked for a bout and has none.
  EXPECT_EQ(view["rows"][1]["noBouts"], true);
  EXPECT_EQ(view["rows"][1]["heard"], start + 6);
  EXPECT_EQ(view["status"], (ordered_json{{"port", 50100}}));
  // The competition's pistes, not the venue's.
  EXPECT_EQ(view["setup"], (ordered_json{{"pistes", {"3", "10"}}, {"hallUrl", nullptr}}));
  EXPECT_EQ(view["competition"], "");
  // The schedule's strips for 3 and 10, the machines' for 1 and 2, the machine on 10 in the
  // schedule's place with the schedule's context.
  std::vector<std::string> strips;
  for (const auto& strip : view["strips"]) strips.push_back(strip["piste"].get<std::string>() + " " + strip["source"].get<std::string>());
  EXPECT_EQ(strips, (std::vector<std::string>{"1 machine", "2 machine", "3 log", "10 machine"}));
  EXPECT_EQ(view["strips"][3]["context"], "Pool 2 · 1/6");
  // Each strip's state comes with the words the board shows for it.
  EXPECT_EQ(view["strips"][3]["stateKey"], "machine_halt");
  EXPECT_EQ(view["strips"][2]["stateKey"], "machine_waiting");

  // The record read from the service names the competition and gives the hall link.
  session.setCompetition({{"competition", {{"name", "Open de Paris"}, {"published", true}, {"slug", "open"}}},
                          {"events", {{{"id", fixture.competition.event}, {"weapon", "epee"}}}}});
  EXPECT_EQ(session.view()["competition"], "Open de Paris");
  EXPECT_EQ(session.view()["setup"]["hallUrl"], nullptr);  // no service to link to
}

TEST(MachineSession, TheHallLinkIsTheVenuesOrThePublishedCompetitions) {
  struct Case {
    const char* venueHallUrl;
    bool published;
    ordered_json expected;
  };
  const Case cases[] = {{"https://hall.example/screen", true, "https://hall.example/screen"},
                        {"", true, "https://varnel.example/fr/live/open/pistes"},
                        {"", false, nullptr}};
  for (const auto& [venueHallUrl, published, expected] : cases) {
    MachineSession session(SessionInputs{.id = testing::competitionId,
                                         .venueHallUrl = venueHallUrl,
                                         .serviceBase = "https://varnel.example",
                                         .language = "fr"},
                           nullptr, nullptr, {}, start);
    session.setCompetition({{"competition", {{"name", "Open"}, {"published", published}, {"slug", "open"}}}});
    EXPECT_EQ(session.view()["setup"]["hallUrl"], expected) << venueHallUrl << published;
    // Without a store the venue's pistes are named.
    EXPECT_EQ(session.view()["setup"]["pistes"], ordered_json::array());
  }
  MachineSession venue(SessionInputs{.venuePistes = {"A", "B"}}, nullptr, nullptr, {}, start);
  EXPECT_EQ(venue.view()["setup"]["pistes"], (ordered_json{"A", "B"}));
}

}  // namespace
}  // namespace varnel::machines
