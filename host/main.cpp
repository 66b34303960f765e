// Varnel's entry point: the desktop windows, or with --serve the same pages over HTTP.

#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

#include "host/bridge/dispatcher.h"
#include "host/embedded_pages.h"
#include "host/machines/datagram_trace.h"
#include "host/machines/machines_state.h"
#include "host/machines/machines.h"
#include "host/page_commands.h"
#include "host/sync/domain_link.h"
#include "host/serve_mode.h"
#include "host/settings/options.h"
#include "host/shell/window_library.h"
#include "host/shell/system_opener.h"
#include "host/update/release_update.h"
#include "host/update/start_task.h"

namespace {

using namespace varnel;

// Set only by the headless window check: where to save the main window's snapshot.
std::optional<std::filesystem::path> windowCheckSnapshot() {
  const char* path = std::getenv("VARNEL_WINDOW_CHECK");
  if (path == nullptr || *path == '\0') return std::nullopt;
  return std::filesystem::path(path);
}

int runWindows(const settings::Settings& chosen, char** argv) {
  // 1. The machine bridge's socket, before any window. A failure is kept for `cyrano_status`.
  auto listener = machines::openListener();
  if (listener.machines) listener.machines->setTrace(machines::traceFromEnvironment());

  // 2. The page commands, run one at a time on the domain thread.
  auto syncLink = std::make_shared<sync::DomainLink>();
  bridge::Dispatcher dispatcher(pageCommands(listener, chosen, syncLink));
  auto syncOnDomain = syncLink->attach(dispatcher);

  // 3. The shell and its windows: the main window hidden, the splash window shown.
  auto opened = shell::openWindows(
      {shell::applicationWindows(), embeddedPages(), dispatcher, &shell::openWithSystem, windowCheckSnapshot()});
  if (const auto* reason = std::get_if<std::string>(&opened)) {
    std::cerr << "Varnel could not open its window: " << *reason << '\n';
    return 1;
  }
  auto& desktop = *std::get<std::unique_ptr<shell::Shell>>(opened);
  auto syncToPages = syncLink->attach(desktop.eventSink());

  // 4. The set-up step: the update task, then the receive thread; neither is waited for.
  auto starting = update::startTask(desktop, update::releaseUpdate(chosen));
  if (listener.machines) machines::startReceiving(listener.machines, desktop.eventSink());

  // 5. The loop, until the last window closes, or until an update was installed: then the new
  // program takes this one's place.
  const int exitCode = desktop.run();
  if (const auto program = starting.installed()) update::startInstead(*program, argv);
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  auto parsed = settings::parseOptions(arguments, settings::currentEnvironment());
  if (const auto* stop = std::get_if<settings::Stop>(&parsed)) {
    (stop->channel == settings::Channel::Output ? std::cout : std::cerr) << stop->text
                                                                         << (stop->exitCode == 0 ? "" : "\n");
    return stop->exitCode;
  }
  const auto& chosen = std::get<settings::Settings>(parsed);
  if (const auto problem = settings::prepareDataDirectory(chosen.dataDirectory)) {
    std::cerr << "Varnel could not make its data folder " << chosen.dataDirectory.string() << ": " << *problem << '\n';
    return 1;
  }
  return chosen.mode == settings::Mode::Serve ? runServeMode(chosen) : runWindows(chosen, argv);
}
