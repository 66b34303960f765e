#include "host/machines/session_commands.h"

#include <map>
#include <utility>

#include "core/json/bounded_json.h"
#include "host/machines/cyrano_status.h"
#include "host/machines/interface_listing.h"
#include "host/machines/machine_session.h"
#include "host/machines/machines_state.h"
#include "host/net/service_client.h"
#include "host/store/local_records.h"
#include "host/sync/job_thread.h"
#include "host/sync/repeating_timer.h"

namespace varnel::machines {
namespace {

using bridge::Answer;
using bridge::Outcome;
using bridge::Refusal;
using nlohmann::json;
using Handle = std::int64_t;

// The signed-in account's id, from the device's records; nothing when nobody is signed in or the
// records cannot be read.
std::optional<std::string> signedInAccount(const std::filesystem::path& dataDir) {
  auto opened = store::LocalRecords::open(dataDir);
  if (store::failed(opened)) return std::nullopt;
  const auto text = std::get<store::LocalRecords>(opened).read(store::localKeys::account);
  if (!text) return std::nullopt;
  const auto account = bounded::parse(*text);
  if (!account.is_object() || !account.contains("id") || !account["id"].is_string()) return std::nullopt;
  return account["id"].get<std::string>();
}

// A text for a piste's machine, sent as cyrano_send sends it; a piste never heard gets nothing.
void sendToPiste(const std::shared_ptr<Machines>& machines, const std::string& piste, const std::string& text) {
  if (!machines) return;
  const auto machine = machines->machineOn(piste);
  if (!machine) return;
  (void)machines->sendText(text, {machine->address, machines->machinesPort()});
}

std::optional<std::vector<std::string>> textList(const json& value) {
  if (!value.is_array()) return std::nullopt;
  std::vector<std::string> list;
  for (const auto& item : value) {
    if (!item.is_string()) return std::nullopt;
    list.push_back(item.get<std::string>());
  }
  return list;
}

struct OpenArguments {
  SessionInputs inputs;
  std::optional<Handle> replacing;  // the page's session for the competition it switched from
};

std::optional<OpenArguments> argumentsOf(const json& args) {
  if (!args.is_object()) return std::nullopt;
  SessionInputs inputs;
  const auto text = [&](const char* name, std::string& into) {
    const auto found = args.find(name);
    if (found == args.end()) return true;
    if (!found->is_string()) return false;
    into = found->get<std::string>();
    return true;
  };
  if (!text("id", inputs.id) || !text("venueHallUrl", inputs.venueHallUrl) || !text("language", inputs.language))
    return std::nullopt;
  if (const auto pistes = args.find("venuePistes"); pistes != args.end()) {
    auto list = textList(*pistes);
    if (!list) return std::nullopt;
    inputs.venuePistes = std::move(*list);
  }
  std::optional<Handle> replacing;
  if (const auto found = args.find("replacing"); found != args.end()) {
    if (!found->is_number_integer()) return std::nullopt;
    replacing = found->get<Handle>();
  }
  return OpenArguments{std::move(inputs), replacing};
}

struct Entry {
  std::optional<store::StoreHandle> store;
  std::unique_ptr<MachineSession> session;
  bool dirty = false;
};

// Everything the commands share. The domain thread owns the sessions; the worker waits for the
// service with a client of its own. Members go in reverse order of stopping: the timer first,
// then the worker after its request in progress, then the client it used and the sessions.
struct SessionService {
  SessionService(SessionSettings chosen, const Listener& listener)
      : settings(std::move(chosen)), machines(listener.machines), unheard(listener.unheard) {}

  SessionSettings settings;
  std::shared_ptr<Machines> machines;
  Unheard unheard;
  std::map<Handle, Entry> entries;
  Handle next = 1;
  std::optional<net::ServiceClient> client;  // the worker's
  sync::JobThread worker;
  std::optional<sync::RepeatingTimer> timer;

  // Runs on the worker: the service client, opened at its first use.
  net::ServiceClient* serviceClient() {
    if (!client) {
      auto opened = net::ServiceClient::open(net::ServiceContext{.dataDir = settings.dataDir, .base = settings.serviceBase});
      if (store::failed(opened)) return nullptr;
      client.emplace(std::move(std::get<net::ServiceClient>(opened)));
    }
    return &*client;
  }

  void emit(Handle handle, const Entry& entry) {
    Answer payload{{"handle", handle}};
    payload.update(entry.session->view());
    settings.link->emit("machines_state", payload);
  }
};

// The effects of one session, reaching the socket, the store's exchange, the worker and the pages.
SessionEffects effectsOf(SessionService& service, std::weak_ptr<SessionService> weak, Handle handle,
                         std::optional<store::StoreHandle> storeHandle, const std::string& id) {
  auto* raw = &service;
  SessionEffects effects;
  effects.send = [machines = service.machines](const std::string& piste, const std::string& text) {
    sendToPiste(machines, piste, text);
  };
  if (storeHandle) {
    effects.sync = [raw, weak, handle, storeHandle = *storeHandle] {
      raw->settings.stores.sync(storeHandle, [weak, handle] {
        auto alive = weak.lock();
        if (!alive) return;
        if (const auto found = alive->entries.find(handle); found != alive->entries.end()) found->second.dirty = true;
      });
    };
    effects.written = [raw, storeHandle = *storeHandle] { raw->settings.stores.written(storeHandle); };
  }
  // Asked for every report, several a second per machine: the device's records are read again
  // at most once a second, so a sign-in or sign-out shows within that.
  effects.signedIn = [raw, known = std::optional<std::pair<std::int64_t, bool>>()]() mutable {
    const auto now = raw->settings.now();
    if (!known || now - known->first >= 1000 || now < known->first)
      known = std::pair{now, signedInAccount(raw->settings.dataDir).has_value()};
    return known->second;
  };
  effects.post = [raw, id](const nlohmann::ordered_json& body) {
    raw->worker.post([raw, id, body] {
      auto* client = raw->serviceClient();
      // Signed out since: the device's own service must not take the post.
      if (client == nullptr || !client->account()) return;
      net::FetchRequest request;
      request.method = "POST";
      request.headers = {{"content-type", "application/json"}};
      request.body.emplace<nlohmann::ordered_json>(body);
      (void)client->fetch("/competitions/" + id + "/machines", request);
    });
  };
  effects.changed = [weak, handle] {
    auto alive = weak.lock();
    if (!alive) return;
    if (const auto found = alive->entries.find(handle); found != alive->entries.end()) found->second.dirty = true;
  };
  return effects;
}

Outcome closeSession(SessionService& service, Handle handle);

// The clock of the open sessions runs only while there is one: an idle program must not wake
// five times a second for nobody. A tick must not share ownership: the service would then be
// destroyed on the timer's thread.
void startTicking(const std::shared_ptr<SessionService>& service) {
  if (service->timer) return;
  std::weak_ptr<SessionService> weak = service;
  auto* raw = service.get();
  service->timer.emplace(raw->settings.tick, [raw, weak] {
    raw->settings.link->post([weak] {
      auto alive = weak.lock();
      if (!alive) return;
      const auto now = alive->settings.now();
      for (auto& [handle, entry] : alive->entries) {
        entry.session->tick(now);
        if (!entry.dirty) continue;
        entry.dirty = false;
        alive->emit(handle, entry);
      }
    });
  });
}

Outcome openSession(const std::shared_ptr<SessionService>& service, const json& args) {
  auto arguments = argumentsOf(args);
  if (!arguments) return Refusal{"Malformed arguments for machines_open"};
  auto* inputs = &arguments->inputs;
  auto& settings = service->settings;
  inputs->serviceBase = settings.serviceBase;
  const auto now = settings.now();
  const Handle handle = service->next++;

  // Its own store of the competition, with a device id of its own; a failure to open it means
  // only that no machine is answered.
  std::optional<store::StoreHandle> storeHandle;
  if (!inputs->id.empty() && settings.stores.adopt) {
    const auto account = signedInAccount(settings.dataDir);
    auto opened = store::openCompetitionStore(settings.dataDir, inputs->id,
                                              account ? std::optional<std::string_view>(*account) : std::nullopt,
                                              store::systemRandom(), store::systemClock());
    if (!store::failed(opened)) storeHandle = settings.stores.adopt(std::move(std::get<store::CompetitionStore>(opened)), inputs->id);
  }
  store::CompetitionStore* store = storeHandle ? settings.stores.find(*storeHandle) : nullptr;

  const auto status = cyranoStatus(service->unheard, candidateAddresses(listInterfaceAddresses()));
  const auto id = inputs->id;
  Entry entry{storeHandle, nullptr, false};
  entry.session = std::make_unique<MachineSession>(std::move(*inputs), status, store,
                                                   effectsOf(*service, service, handle, storeHandle, id), now);
  auto& placed = service->entries.emplace(handle, std::move(entry)).first->second;
  startTicking(service);
  if (arguments->replacing) {
    // The machines stay listed through the switch; the replaced session no longer answers them.
    if (const auto replaced = service->entries.find(*arguments->replacing); replaced != service->entries.end()) {
      placed.session->takeMachines(*replaced->second.session);
      closeSession(*service, *arguments->replacing);
    }
  }

  if (!id.empty()) {
    // The competition's name, events and public address, read away from the domain thread.
    auto* raw = service.get();
    std::weak_ptr<SessionService> weak = service;
    raw->worker.post([raw, weak, handle, id] {
      auto* client = raw->serviceClient();
      if (client == nullptr) return;
      auto read = client->read("/competitions/" + id);
      if (store::failed(read)) return;
      raw->settings.link->post([weak, handle, record = json(std::get<nlohmann::ordered_json>(read))] {
        auto alive = weak.lock();
        if (!alive) return;
        if (const auto found = alive->entries.find(handle); found != alive->entries.end())
          found->second.session->setCompetition(record);
      });
    });
  }
  Answer answer{{"handle", handle}};
  answer.update(placed.session->view());
  return answer;
}

Outcome closeSession(SessionService& service, const json& args) {
  if (!args.is_object() || !args.contains("handle") || !args["handle"].is_number_integer())
    return Refusal{"Malformed arguments for machines_close"};
  return closeSession(service, args["handle"].get<Handle>());
}

Outcome closeSession(SessionService& service, Handle handle) {
  const auto found = service.entries.find(handle);
  if (found == service.entries.end()) return Refusal{"Unknown machines session"};
  found->second.session->close();
  const auto storeHandle = found->second.store;
  // The session goes before its store, which it points into.
  service.entries.erase(found);
  if (storeHandle && service.settings.stores.close) service.settings.stores.close(*storeHandle);
  if (service.entries.empty()) service.timer.reset();
  return Answer::object();
}

}  // namespace

void addSessionCommands(bridge::CommandTable& commands, const Listener& listener, SessionSettings settings) {
  auto service = std::make_shared<SessionService>(std::move(settings), listener);
  std::weak_ptr<SessionService> weak = service;
  auto* raw = service.get();

  if (listener.machines) {
    listener.machines->setHearing([link = raw->settings.link, weak](const std::string& piste, const std::string& text) {
      link->post([weak, piste, text] {
        auto alive = weak.lock();
        if (!alive) return;
        const auto now = alive->settings.now();
        for (auto& entry : alive->entries) entry.second.session->receive(piste, text, now);
      });
    });
  }

  commands.add("machines_open", [service](const json& args) { return openSession(service, args); });
  commands.add("machines_close", [service](const json& args) { return closeSession(*service, args); });
}

}  // namespace varnel::machines
