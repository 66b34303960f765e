#pragma once

#include "host/bridge/command_table.h"
#include "host/machines/machines.h"
#include "host/settings/settings.h"

namespace varnel {

// Every command the host offers the pages; which window may call which is decided by the
// permission table, not here.
bridge::CommandTable pageCommands(const machines::Listener& listener, const settings::Settings& settings);

}  // namespace varnel
