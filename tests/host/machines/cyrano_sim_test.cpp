// cyrano-sim, run as built, against a real listener answering it the way the pages do.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/cyrano/format.h"
#include "core/cyrano/parse.h"
#include "host/machines/machines.h"
#include "host/machines/machines_state.h"
#include "tests/host/machines/loopback.h"

namespace varnel::machines {
namespace {

using cyrano::CyranoMessage;

struct SimRun {
  int exitCode;
  std::string out;
  std::string err;
};

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

class CyranoSim : public ::testing::Test {
 protected:
  void SetUp() override {
    // The simulator is answered on a port fixed before it starts, as a real machine on 50100 is.
    simPort_ = testing::loopbackSocket().localPort();
    listener_ = openListener({.listen = 0, .machines = simPort_});
    ASSERT_TRUE(listener_.machines);
    addMachineCommands(commands_, listener_);
    startReceiving(listener_.machines, [this](std::string_view event, const nlohmann::ordered_json& payload) {
      recorded_.sink()(event, payload);
      answer(payload["piste"], payload["text"]);
    });
  }
  void TearDown() override { listener_.machines->stopReceiving(); }

  // A small stand-in for the machine dialogue: a greeting back, one bout to show, results acknowledged.
  void answer(const std::string& piste, const std::string& text) {
    const auto message = cyrano::parseCyrano(text);
    if (!message) return;
    CyranoMessage reply{.protocol = message->protocol, .piste = piste};
    if (message->command == "HELLO") {
      reply.command = "HELLO";
    } else if (message->command == "NEXT") {
      reply = {.protocol = message->protocol, .command = "DISP", .piste = piste, .compe = "5f0c2a9e", .phase = "1",
               .poultab = "2", .match = "5", .type = "I", .weapon = "E", .priority = "N", .refName = "Martin"};
      reply.right = {.id = "a1b2c3d4", .name = "E. DURAND", .nation = "FRA", .status = "U"};
      reply.left = {.id = "9f8e7d6c", .name = "A. PEREZ", .nation = "ESP", .status = "U"};
    } else if (message->command == "INFO" && message->state == "E") {
      reply.command = "ACK";
    } else {
      return;
    }
    commands_.call("cyrano_send", {{"piste", piste}, {"text", cyrano::formatCyrano(reply)}});
  }

  SimRun runScript(const std::string& script) {
    // One folder per test, so that tests run in parallel do not share files.
    const auto folder = std::filesystem::path(::testing::TempDir()) /
                        ("cyrano_sim_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "script") << script;
    const std::string command = std::string(VARNEL_BINARY_DIR) + "/bin/cyrano-sim --piste 3 --port " +
                                std::to_string(listener_.machines->listeningPort()) + " --bind-port " +
                                std::to_string(simPort_) + " --script " + (folder / "script").string() + " > " +
                                (folder / "out").string() + " 2> " + (folder / "err").string() + " < /dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(folder / "out"), readFile(folder / "err")};
  }

  testing::EventRecorder recorded_;
  bridge::CommandTable commands_;
  std::uint16_t simPort_ = 0;
  Listener listener_;
};

TEST_F(CyranoSim, greets_takes_a_bout_and_reports_its_result) {
  const SimRun run = runScript(
      "hello\nexpect HELLO 5\n# ask for a bout, then end it 5-3\nnext\nexpect DISP 5\n"
      "info state E score 5 3 status V D\nexpect ACK 5\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("\n< DISP piste 3 bout 5f0c2a9e/1/2/5 | right a1b2c3d4 E. DURAND FRA score - U | "
                         "left 9f8e7d6c A. PEREZ ESP score - U\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\n< ACK piste 3\n"), std::string::npos) << run.out;

  // The result names the bout the machine was given.
  const auto events = recorded_.waitFor(3);
  ASSERT_EQ(events.size(), 3u);
  const auto info = nlohmann::json::parse(events[2].substr(events[2].find('{')));
  const auto result = cyrano::parseCyrano(info["text"].get<std::string>());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->command, "INFO");
  EXPECT_EQ(result->compe + "/" + result->phase + "/" + result->poultab + "/" + result->match, "5f0c2a9e/1/2/5");
  EXPECT_EQ(result->right.id + " " + result->right.score + " " + result->right.status, "a1b2c3d4 5 V");
  EXPECT_EQ(result->left.id + " " + result->left.score + " " + result->left.status, "9f8e7d6c 3 D");
}

TEST_F(CyranoSim, scripts_stop_at_a_missed_expectation_or_a_mistake) {
  EXPECT_EQ(runScript("info state H\nexpect ACK 0.2\nhello\n").exitCode, 1);
  // Nothing after the missed expectation was sent.
  EXPECT_EQ(recorded_.waitFor(2, std::chrono::milliseconds(300)).size(), 1u);
  EXPECT_EQ(runScript("info scor 5 3\n").exitCode, 2);
  EXPECT_EQ(runScript("frobnicate\n").exitCode, 2);
}

}  // namespace
}  // namespace varnel::machines
