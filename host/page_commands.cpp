#include "host/page_commands.h"

#include "host/bridge/open_url.h"
#include "host/machines/session_commands.h"
#include "host/net/pistes_command.h"
#include "host/net/service_commands.h"
#include "host/net/service_transports.h"
#include "host/shell/system_opener.h"
#include "host/sync/log_transport.h"
#include "host/sync/sync_commands.h"
#include "host/sync/upload_local_data.h"

namespace varnel {
namespace {

// Competitions and venues made on the device before anyone signed in go to the account that just
// signed in; the pages then read their lists again. Runs on the domain thread, which owns the
// stores whose logs it renames, with the client's time-outs bounding the wait.
void uploadAtSignIn(const net::ServiceContext& online, std::string_view accountId, sync::DomainLink& link) {
  const auto local = sync::hasLocalData(online.dataDir, online.random);
  if (store::failed(local) || !std::get<bool>(local)) return;
  sync::uploadLocalData(online.dataDir, accountId, net::uploadPoster(online), online.random);
  link.emit("varnel-changed", nlohmann::ordered_json::object());
}

}  // namespace

bridge::CommandTable pageCommands(const machines::Listener& listener, const settings::Settings& settings,
                                  const std::shared_ptr<sync::DomainLink>& link) {
  bridge::CommandTable commands;
  machines::addMachineCommands(commands, listener);
  bridge::addOpenUrlCommand(commands, &shell::openWithSystem);
  net::addPistesCommand(commands);

  const net::ServiceContext online{.dataDir = settings.dataDirectory, .base = settings.serviceBase};
  // The store commands come with their exchanges: each open store syncs on its own.
  sync::OwnStores own;
  auto stores = sync::addSyncCommands(commands, {.dataDir = settings.dataDirectory},
                        {.transports = sync::deviceOrOnline(settings.dataDirectory, net::logTransports(online))}, link, &own);
  machines::addSessionCommands(commands, listener,
                               {.dataDir = settings.dataDirectory, .serviceBase = settings.serviceBase, .link = link, .stores = std::move(own)});
  net::addServiceCommands(
      commands, {.dataDir = settings.dataDirectory,
                 .base = settings.serviceBase,
                 .eventSink = [link](std::string_view event, const nlohmann::ordered_json& payload) { link->emit(event, payload); },
                 .signedIn = [link, online](std::string_view accountId) { uploadAtSignIn(online, accountId, *link); },
                 .toDomain = [link](std::function<void()> work) { return link->post(std::move(work)); },
                 .stores = std::move(stores)});
  return commands;
}

}  // namespace varnel
