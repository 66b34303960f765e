// Rehearsals without hardware: cyrano-sim's machines fence bout scripts against the real listener
// and machines session, and a recorded trace played again stores the same results.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/host/machines/session_rig.h"

namespace varnel::machines {
namespace {

using nlohmann::json;
using testing::Competition;
using testing::runSim;
using testing::SessionRig;

// A port the simulated machines listen on and are answered on, as real ones are on 50100.
std::uint16_t machinesPort() { return testing::loopbackSocket().localPort(); }

std::filesystem::path writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path) << text;
  return path;
}

std::string simArguments(const SessionRig& rig, std::uint16_t port, const std::string& more) {
  return "--port " + std::to_string(rig.port()) + " --bind-port " + std::to_string(port) + " " + more;
}

TEST(MachineRehearsal, MachinesOnTwoPistesFenceEveryBoutTheyAreShownAndEachResultIsStored) {
  Competition competition;
  competition.place("pool/d1/1", "3");
  competition.place("pool/d1/2", "4");
  const auto port = machinesPort();
  SessionRig rig("rehearsal-pistes", competition, port);
  ASSERT_FALSE(bridge::refused(rig.call("machines_open", json{{"id", testing::competitionId}})));

  const auto bout = writeFile(rig.folder() / "bout", "# a short bout\n0 fence\n0.01 touch right\n0.02 double\n"
                                                    "0.03 halt\n0.03 card yellow left\n0.04 fence\n0.05 score 5 3\n0.06 end\n");
  const auto run = runSim(rig.folder(), simArguments(rig, port, "--piste 3 --piste 4 --bind 127.0.1.1 --within 30 --bout " +
                                                                    bout.string()));
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("machines 2 for"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(", 2 with nothing left\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("bouts acknowledged 12, refused 0, unanswered 0\n"), std::string::npos) << run.out;
  // The keys of each report are those of the DISP the machine was shown.
  EXPECT_NE(run.out.find("[4] > INFO piste 4 bout 5f0c2a9e/1/2/1 state E"), std::string::npos) << run.out;
  for (const auto* piste : {"3", "4"}) {
    const auto stored = rig.results(piste);
    ASSERT_EQ(stored.size(), 6u) << piste;
    for (const auto& line : stored) EXPECT_TRUE(line.ends_with(" 5-3 right")) << piste << ": " << line;
  }
}

TEST(MachineRehearsal, TheEndOfABoutIsDecidedAsAMachineDecidesIt) {
  struct Case {
    const char* steps;
    int exitCode;
    const char* firstStored;
  };
  const Case cases[] = {
      {"0 score 4 4\n0 priority L\n0.01 end\n", 0, "1/1 4-4 left"},
      {"0 touch left\n0 touch left\n0.01 end\n", 0, "1/1 0-2 left"},
      // Equal and no priority: the software refuses it, and the machine stops there.
      {"0 score 2 2\n0.01 end\n", 1, "1/1 - -"},
  };
  for (const auto& each : cases) {
    Competition competition;
    competition.place("pool/d1/1", "3");
    const auto port = machinesPort();
    SessionRig rig("rehearsal-ends", competition, port);
    ASSERT_FALSE(bridge::refused(rig.call("machines_open", json{{"id", testing::competitionId}})));
    const auto bout = writeFile(rig.folder() / "bout", each.steps);
    const auto run = runSim(rig.folder(), simArguments(rig, port, "--piste 3 --within 20 --quiet --bout " + bout.string()));
    EXPECT_EQ(run.exitCode, each.exitCode) << each.steps << run.err << run.out;
    EXPECT_EQ(rig.results("3").front(), each.firstStored) << each.steps;
  }
}

TEST(MachineRehearsal, AMistakeInABoutScriptIsNamedWithItsLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"0 fence\n0.5 lunge right\n1 end\n", "line 2: unknown action lunge"},
      {"0 fence\n1 touch middle\n2 end\n", "line 2: touch: middle is not right|left"},
      {"1 fence\n0.5 end\n", "line 2: the steps must be in order of time"},
      {"0 fence\n1 halt\n", "the bout never reaches end"},
      {"0 end\n1 fence\n", "line 2: nothing may follow end"},
  };
  varnel::testing::ScratchFolder folder("rehearsal-script");
  for (const auto& [steps, problem] : cases) {
    const auto bout = writeFile(folder.path() / "bout", steps);
    const auto run = runSim(folder.path(), "--bind-port 0 --bout " + bout.string());
    EXPECT_EQ(run.exitCode, 2) << steps;
    EXPECT_NE(run.err.find(problem), std::string::npos) << run.err;
  }
}

TEST(MachineRehearsal, ARecordedSessionPlayedAgainStoresTheSameResults) {
  Competition competition;
  competition.place("pool/d1/1", "3");
  const auto port = machinesPort();
  SessionRig recorded("rehearsal-recorded", competition, port);
  const auto tracePath = recorded.folder() / "trace.jsonl";
  auto trace = DatagramTrace::open(tracePath);
  ASSERT_TRUE(std::holds_alternative<std::shared_ptr<DatagramTrace>>(trace));
  recorded.machines().setTrace(std::get<std::shared_ptr<DatagramTrace>>(trace));
  ASSERT_FALSE(bridge::refused(recorded.call("machines_open", json{{"id", testing::competitionId}})));
  const auto bout = writeFile(recorded.folder() / "bout", "0 fence\n0.01 touch left\n0.02 score 4 4\n0.03 priority R\n0.04 end\n");
  const auto fenced = runSim(recorded.folder(), simArguments(recorded, port, "--piste 3 --within 20 --bout " + bout.string()));
  ASSERT_EQ(fenced.exitCode, 0) << fenced.err << fenced.out;
  const auto results = recorded.results("3");
  ASSERT_EQ(results.size(), 6u);
  EXPECT_EQ(results.front(), "1/1 4-4 right");

  // Every datagram both ways, in order of time.
  std::ifstream lines(tracePath);
  std::size_t heard = 0, acks = 0;
  double last = 0;
  for (std::string line; std::getline(lines, line);) {
    const auto entry = json::parse(line);
    EXPECT_GE(entry["ms"].get<double>(), last);
    last = entry["ms"].get<double>();
    if (entry["way"] == "in") ++heard;
    if (entry["way"] == "out" && entry["text"] == "|EFP1|ACK|3||%|") ++acks;
  }
  EXPECT_EQ(acks, 6u);

  SessionRig replayed("rehearsal-replayed", competition, port);
  ASSERT_FALSE(bridge::refused(replayed.call("machines_open", json{{"id", testing::competitionId}})));
  ASSERT_EQ(replayed.results("3").front(), "1/1 - -");
  const auto again = runSim(replayed.folder(), simArguments(replayed, port, "--replay " + tracePath.string()));
  ASSERT_EQ(again.exitCode, 0) << again.err << again.out;
  EXPECT_NE(again.out.find("replayed " + std::to_string(heard) + " datagrams of 1 machine(s)"), std::string::npos)
      << again.out;
  EXPECT_EQ(replayed.results("3"), results);
}

}  // namespace
}  // namespace varnel::machines
