#include "host/serve_mode.h"

#include <iostream>

#include "host/bridge/dispatcher.h"
#include "host/embedded_pages.h"
#include "host/machines/datagram_trace.h"
#include "host/machines/machines_state.h"
#include "host/machines/machines.h"
#include "host/page_commands.h"
#include "host/sync/domain_link.h"
#include "host/serve/secret.h"
#include "host/serve/serve_server.h"
#include "host/serve/stop_signals.h"

namespace varnel {

int runServeMode(const settings::Settings& settings) {
  serve::blockStopSignals();

  auto listener = machines::openListener();
  if (listener.machines) listener.machines->setTrace(machines::traceFromEnvironment());
  auto syncLink = std::make_shared<sync::DomainLink>();
  bridge::Dispatcher dispatcher(pageCommands(listener, settings, syncLink));
  auto syncOnDomain = syncLink->attach(dispatcher);

  const auto secret = serve::makeSecret();
  if (!secret) {
    std::cerr << "Varnel could not serve: the system gave no random bytes for the secret\n";
    return 1;
  }
  auto started = serve::ServeServer::start({settings.port, embeddedPages(), *secret}, dispatcher);
  if (const auto* problem = std::get_if<std::string>(&started)) {
    std::cerr << "Varnel could not serve: " << *problem << '\n';
    return 1;
  }
  auto& server = std::get<serve::ServeServer>(started);
  auto syncToPages = syncLink->attach(server.eventSink());
  if (listener.machines) machines::startReceiving(listener.machines, server.eventSink());

  std::cout << "Varnel is serving on http://127.0.0.1:" << server.port()
            << "/ \u2014 open it in a browser on this computer." << std::endl;
  serve::waitForStopSignal();
  server.stop();
  return 0;
}

}  // namespace varnel
