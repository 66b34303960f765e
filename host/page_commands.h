#pragma once

#include <memory>

#include "host/bridge/command_table.h"
#include "host/machines/machines.h"
#include "host/settings/settings.h"
#include "host/sync/domain_link.h"

namespace varnel {

// Every command the host offers the pages; which window may call which is decided by the
// permission table, not here. The exchanges of open stores reach the domain thread and the pages
// through `link`, which the caller attaches once the dispatcher and the event sink exist.
bridge::CommandTable pageCommands(const machines::Listener& listener, const settings::Settings& settings,
                                  const std::shared_ptr<sync::DomainLink>& link);

}  // namespace varnel
