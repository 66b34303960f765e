#include "host/page_commands.h"

#include "host/bridge/open_url.h"
#include "host/shell/system_opener.h"
#include "host/store/store_commands.h"

namespace varnel {

bridge::CommandTable pageCommands(const machines::Listener& listener, const settings::Settings& settings) {
  bridge::CommandTable commands;
  machines::addMachineCommands(commands, listener);
  bridge::addOpenUrlCommand(commands, &shell::openWithSystem);
  store::addStoreCommands(commands, {.dataDir = settings.dataDirectory});
  return commands;
}

}  // namespace varnel
