// The machines' session in the host, end to end on the loopback interface: a page opens it through
// the command table, a stand-in machine speaks to the real listener, and what it is answered,
// what is stored in the competition's SQLite file and what the real varnel-service keeps are read
// back.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

#include "core/engine/pools/pool_results.h"
#include "host/bridge/dispatcher.h"
#include "host/bridge/page_handles.h"
#include "host/bridge/permissions.h"
#include "host/machines/machines.h"
#include "host/machines/machines_state.h"
#include "host/machines/session_commands.h"
#include "host/sync/sync_commands.h"
#include "tests/host/machines/loopback.h"
#include "tests/host/machines/session_fixture.h"
#include "host/store/local_records.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/service_program.h"

namespace varnel::machines {
namespace {

using nlohmann::json;
using testing::Competition;
using testing::loopbackSocket;
using testing::receiveText;
using testing::report;
using testing::sendText;
using testing::text;

class MachineSessionLoopback : public ::testing::Test {
 protected:
  MachineSessionLoopback() {
    competition.place("pool/d1/1", "3", "Martin");
    {
      auto store = testing::openStore(folder.path());
      testing::copyFacts(competition, store);
    }
    bridge::CommandTable table;
    addMachineCommands(table, listener);
    sync::OwnStores own;
    sync::addSyncCommands(table, store::StoreSettings{folder.path()}, sync::SyncSettings{sync::deviceOrOnline(folder.path())},
                          link, &own);
    addSessionCommands(table, listener,
                       {.dataDir = folder.path(), .serviceBase = service.base(), .link = link, .stores = std::move(own), .tick = std::chrono::milliseconds(20)});
    dispatcher.emplace(std::move(table));
    onDomain.emplace(link->attach(*dispatcher));
    toPages.emplace(link->attach(events.sink()));
    startReceiving(listener.machines, events.sink());
  }

  bridge::Outcome call(const std::string& command, const json& args) {
    std::promise<bridge::Outcome> outcome;
    dispatcher->post(command, args, [&outcome](bridge::Outcome done) { outcome.set_value(std::move(done)); });
    return outcome.get_future().get();
  }

  // The answer to the machine's text.
  std::optional<std::string> say(const std::string& said) {
    sendText(machine, listener.machines->listeningPort(), said);
    return receiveText(answers);
  }

  // The first event named `name` from the `from`th on whose payload `matches`, waiting for it.
  std::optional<json> eventWhere(std::string_view name, std::size_t from, const std::function<bool(const json&)>& matches) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    const std::string prefix = std::string(name) + " ";
    for (std::size_t looked = from;;) {
      const auto heard = events.waitFor(looked + 1, std::chrono::milliseconds(100));
      for (; looked < heard.size(); ++looked) {
        if (!heard[looked].starts_with(prefix)) continue;
        auto payload = json::parse(heard[looked].substr(prefix.size()));
        if (matches(payload)) return payload;
      }
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    }
  }

  // True when the machine's text gets no answer: once the page has heard it, the session has been
  // handed it, and once a command has gone through the domain thread after that, any answer
  // would already be waiting.
  bool unanswered(const std::string& said) {
    const auto from = events.waitFor(0).size();
    sendText(machine, listener.machines->listeningPort(), said);
    if (!eventWhere("cyrano", from, [&](const json& payload) { return payload["text"] == said; })) return false;
    call("store_status", json{{"handle", 0}});
    return !receiveText(answers, std::chrono::milliseconds(0));
  }

  std::vector<MachineBout> bouts() const {
    // The map borrows the log's entries: the store stays open while it is read.
    const auto store = testing::openStore(folder.path());
    const auto& map = store.log().map();
    return boutsOnPiste(map, machineEventsInFacts(map), "3");
  }

  Competition competition;
  varnel::testing::ScratchFolder folder{"machine-loopback"};
  testing::EventRecorder events;
  varnel::testing::ServiceProgram service{folder.path() / "service"};
  const UdpSocket machine = loopbackSocket();
  const UdpSocket answers = loopbackSocket();
  Listener listener = openListener({.listen = 0, .machines = answers.localPort()});
  std::shared_ptr<sync::DomainLink> link = std::make_shared<sync::DomainLink>();
  std::optional<bridge::Dispatcher> dispatcher;
  std::optional<sync::DomainLink::Attachment> onDomain;
  std::optional<sync::DomainLink::Attachment> toPages;
};

TEST_F(MachineSessionLoopback, AMachineIsGivenItsBoutAndItsResultIsStoredAndAcknowledged) {
  ASSERT_TRUE(listener.machines);
  const auto opened = call("machines_open", json{{"id", testing::competitionId}, {"venuePistes", {"A"}}});
  ASSERT_FALSE(bridge::refused(opened)) << std::get<bridge::Refusal>(opened).text;
  const auto view = json::parse(std::get<bridge::Answer>(opened).dump());
  EXPECT_EQ(view["handle"], 1);
  EXPECT_EQ(view["setup"]["pistes"], json{"3"});
  EXPECT_EQ(view["rows"], json::array());

  const auto bout = bouts()[0];
  const auto shown = say("|EFP1.1|NEXT|3|%|");
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->starts_with("|EFP1.1|DISP|3|5f0c2a9e|1|1|1||||I|")) << *shown;

  // The machine fences, then reports the end in a partial message (scores unchanged, so empty).
  auto fencing = report(bout, "F", {bout.right.id, "5", "U"}, {bout.left.id, "3", "U"}, "N", "EFP1.1");
  EXPECT_TRUE(unanswered(text(fencing)));
  auto ended = report(bout, "E", {bout.right.id, "", "V"}, {bout.left.id, "", "D"}, "N", "EFP1.1");
  EXPECT_EQ(say(text(ended)), "|EFP1.1|ACK|3||%|");
  const auto fact = engine::writePoolBout(competition.event, "d1", bout.right.id, bout.left.id, {5, 3}, engine::Side::Right);
  const auto stored = testing::openStore(folder.path());
  ASSERT_NE(stored.log().map().current(fact.key), nullptr);
  EXPECT_EQ(*stored.log().map().current(fact.key), fact.value);

  auto unknown = ended;
  unknown.poultab = "9";
  EXPECT_EQ(say(text(unknown)), "|EFP1.1|NAK|3||%|");

  // The page hears the session's view: the machine's row with its last report.
  EXPECT_TRUE(eventWhere("machines_state", 0, [](const json& payload) {
    return payload["handle"] == 1 && payload["rows"].size() == 1 && payload["rows"][0]["state"] == "E";
  }));

  EXPECT_EQ(std::get<bridge::Answer>(call("machines_close", json{{"handle", 1}})), bridge::Answer::object());
  EXPECT_EQ(std::get<bridge::Refusal>(call("machines_close", json{{"handle", 1}})).text, "Unknown machines session");
  EXPECT_TRUE(unanswered("|EFP1.1|NEXT|3|%|"));
}

TEST_F(MachineSessionLoopback, ListeningOnlyAnswersNobody) {
  ASSERT_FALSE(bridge::refused(call("machines_open", json::object())));
  EXPECT_TRUE(unanswered("|EFP1|NEXT|3|%|"));
  const auto bout = bouts()[0];
  EXPECT_TRUE(unanswered(text(report(bout, "E", {bout.right.id, "5", "V"}, {bout.left.id, "3", "D"}))));
  EXPECT_FALSE(bouts()[0].hits.has_value());
  for (const auto* args : {R"({"id":3})", R"({"venuePistes":"A"})", "[]"})
    EXPECT_EQ(std::get<bridge::Refusal>(call("machines_open", json::parse(args))).text,
              "Malformed arguments for machines_open")
        << args;
}

TEST_F(MachineSessionLoopback, ASessionReplacedOnASwitchOfCompetitionHandsOverItsMachines) {
  ASSERT_FALSE(bridge::refused(call("machines_open", json{{"id", testing::competitionId}})));
  ASSERT_TRUE(say("|EFP1|NEXT|3|%|").has_value());
  EXPECT_TRUE(unanswered("|EFP1|INFO|3|||||||||||H|"));

  // Switched to listening only.
  const auto opened = call("machines_open", json{{"id", ""}, {"replacing", 1}});
  ASSERT_FALSE(bridge::refused(opened));
  const auto view = json::parse(std::get<bridge::Answer>(opened).dump());
  EXPECT_EQ(view["handle"], 2);
  ASSERT_EQ(view["rows"].size(), 1u);
  EXPECT_EQ(view["rows"][0]["state"], "H");
  EXPECT_EQ(std::get<bridge::Refusal>(call("machines_close", json{{"handle", 1}})).text, "Unknown machines session");
  EXPECT_TRUE(unanswered("|EFP1|NEXT|3|%|"));
}

// Signs the owner in to the service with the code it prints, as a person types it in, and
// leaves the laptop signed in: its records hold the token and the account.
void signInForReal(varnel::testing::ServiceProgram& service, const std::filesystem::path& dataDir,
                   httplib::Client& client, std::string& token) {
  const std::string email = "owner@club.fr";
  ASSERT_EQ(client.Post("/api/sign-in", json{{"email", email}}.dump(), "application/json")->status, 200);
  const auto line = service.nextLine();
  ASSERT_TRUE(line.starts_with("sign-in code for " + email + ": ")) << line;
  const auto confirmed = client.Post("/api/sign-in/code", json{{"email", email}, {"code", line.substr(line.rfind(' ') + 1)}}.dump(),
                                     "application/json");
  ASSERT_EQ(confirmed->status, 200) << confirmed->body;
  const auto answer = json::parse(confirmed->body);
  token = answer["token"].get<std::string>();
  auto records = std::get<store::LocalRecords>(store::LocalRecords::open(dataDir));
  ASSERT_FALSE(store::failed(records.write(store::localKeys::token, token)));
  ASSERT_FALSE(store::failed(records.write(store::localKeys::account, answer["account"].dump())));
}

TEST_F(MachineSessionLoopback, SignedInTheMachinesStateIsPostedForTheHallScreens) {
  ASSERT_GT(service.port(), 0);
  httplib::Client client("127.0.0.1", service.port());
  std::string token;
  signInForReal(service, folder.path(), client, token);
  ASSERT_FALSE(HasFatalFailure());
  const httplib::Headers bearer{{"authorization", "Bearer " + token}};
  // The competition as the laptop uploads it, with its own ids, then published.
  const std::string path = "/api/competitions/" + testing::competitionId;
  const json uploadedEvents = {{{"id", competition.event}, {"weapon", "epee"}, {"gender", "women"}, {"category", "Senior"}}};
  const auto uploaded = client.Post("/api/competitions", bearer,
                                    httplib::Params{{"id", testing::competitionId}, {"name", "Open de Paris"},
                                                    {"starts", "2026-12-14"}, {"days", "1"}, {"events", uploadedEvents.dump()}});
  ASSERT_EQ(uploaded->status, 200) << uploaded->body;
  ASSERT_EQ(client.Post(path, bearer, httplib::Params{{"action", "publish"}, {"published", "yes"}})->status, 200);
  const auto slug = json::parse(client.Get(path, bearer)->body)["competition"]["slug"].get<std::string>();

  ASSERT_FALSE(bridge::refused(call("machines_open", json{{"id", testing::competitionId}})));
  auto fencing = testing::command("INFO");
  fencing.state = "F";
  fencing.stopwatch = "2:51";
  fencing.right.name = "E. DURAND";
  fencing.right.score = "4";
  EXPECT_TRUE(unanswered(text(fencing)));

  // The read competition names the view and links the hall screen.
  EXPECT_TRUE(eventWhere("machines_state", 0, [&](const json& payload) {
    return payload["competition"] == "Open de Paris" &&
           payload["setup"]["hallUrl"] == service.base() + "/live/" + slug + "/pistes";
  }));
  // What the service keeps for the hall screens, once the post has reached it.
  json kept;
  for (int tries = 0; tries < 100 && kept.empty(); ++tries) {
    const auto answer = client.Get(path + "/machines", bearer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    if (const auto pistes = json::parse(answer->body)["pistes"]; !pistes.empty()) kept = pistes;
    if (kept.empty()) events.waitFor(events.waitFor(0).size() + 1, std::chrono::milliseconds(50));
  }
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]["piste"], "3");
  EXPECT_EQ(kept[0]["stopwatch"], "2:51");
  EXPECT_EQ(kept[0]["right"]["score"], "4");
  EXPECT_EQ(kept[0]["right"]["name"], "E. DURAND");
}

TEST_F(MachineSessionLoopback, APageThatGoesLeavesNoSessionAnswering) {
  bridge::PageHandles handles;
  std::promise<bridge::Outcome> opened;
  bridge::submitTrackedCall(*dispatcher, handles, "page-1", bridge::mainWindow, "machines_open",
                            json{{"id", testing::competitionId}},
                            [&opened](bridge::Outcome outcome) { opened.set_value(std::move(outcome)); });
  ASSERT_FALSE(bridge::refused(opened.get_future().get()));
  EXPECT_EQ(handles.held("page-1"), 1u);
  ASSERT_TRUE(say("|EFP1|NEXT|3|%|").has_value());

  bridge::closeLeftHandles(*dispatcher, handles, "page-1");
  EXPECT_EQ(handles.held("page-1"), 0u);
  EXPECT_TRUE(unanswered("|EFP1|NEXT|3|%|"));
}

}  // namespace
}  // namespace varnel::machines
