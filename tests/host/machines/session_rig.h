#pragma once
// A laptop's machines bridge for tests that run cyrano-sim against it, working on its own (no
// online service): a data folder with the machines tests' competition stored, the real listener on an ephemeral port answering machines on
// `machinesPort`, the session commands on a domain thread, and the bouts stored read back.

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <sys/wait.h>

#include "host/bridge/dispatcher.h"
#include "host/machines/machines.h"
#include "host/machines/machines_state.h"
#include "host/machines/session_commands.h"
#include "host/sync/sync_commands.h"
#include "tests/host/machines/loopback.h"
#include "tests/host/machines/session_fixture.h"
#include "tests/support/scratch_folder.h"

namespace varnel::machines::testing {

class SessionRig {
 public:
  SessionRig(const std::string& name, const Competition& competition, std::uint16_t machinesPort)
      : folder_(name), listener_(openListener({.listen = 0, .machines = machinesPort})) {
    {
      auto store = openStore(folder_.path());
      copyFacts(competition, store);
    }
    bridge::CommandTable table;
    addMachineCommands(table, listener_);
    sync::OwnStores own;
    sync::addSyncCommands(table, store::StoreSettings{folder_.path()},
                          sync::SyncSettings{sync::deviceOrOnline(folder_.path())}, link_, &own);
    addSessionCommands(table, listener_,
                       {.dataDir = folder_.path(), .serviceBase = std::nullopt, .link = link_, .stores = std::move(own),
                        .tick = std::chrono::milliseconds(20)});
    dispatcher_.emplace(std::move(table));
    onDomain_.emplace(link_->attach(*dispatcher_));
    toPages_.emplace(link_->attach(events_.sink()));
    startReceiving(listener_.machines, events_.sink());
  }

  bridge::Outcome call(const std::string& command, const nlohmann::json& args) {
    std::promise<bridge::Outcome> outcome;
    dispatcher_->post(command, args, [&outcome](bridge::Outcome done) { outcome.set_value(std::move(done)); });
    return outcome.get_future().get();
  }

  Machines& machines() { return *listener_.machines; }
  std::uint16_t port() const { return listener_.machines->listeningPort(); }
  const std::filesystem::path& folder() const { return folder_.path(); }

  // Every bout on the piste as stored now: "poultab/match hits winner", "-" while undecided.
  std::vector<std::string> results(const std::string& piste) const {
    const auto store = openStore(folder_.path());
    const auto& map = store.log().map();
    std::vector<std::string> lines;
    for (const auto& bout : boutsOnPiste(map, machineEventsInFacts(map), piste)) {
      std::string line = bout.poultab + "/" + bout.match + " ";
      line += bout.hits ? std::to_string((*bout.hits)[0]) + "-" + std::to_string((*bout.hits)[1]) : "-";
      line += bout.winner ? (*bout.winner == MachineSide::Right ? " right" : " left") : " -";
      lines.push_back(line);
    }
    return lines;
  }

 private:
  varnel::testing::ScratchFolder folder_;
  Listener listener_;
  EventRecorder events_;
  std::shared_ptr<sync::DomainLink> link_ = std::make_shared<sync::DomainLink>();
  std::optional<bridge::Dispatcher> dispatcher_;
  std::optional<sync::DomainLink::Attachment> onDomain_;
  std::optional<sync::DomainLink::Attachment> toPages_;
};

struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// cyrano-sim as built, with `arguments`, its output caught in files of `folder`.
inline ProgramRun runSim(const std::filesystem::path& folder, const std::string& arguments) {
  const auto read = [](const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  const std::string command = std::string(VARNEL_BINARY_DIR) + "/bin/cyrano-sim " + arguments + " > " +
                              (folder / "sim.out").string() + " 2> " + (folder / "sim.err").string() + " < /dev/null";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(folder / "sim.out"), read(folder / "sim.err")};
}

}  // namespace varnel::machines::testing
