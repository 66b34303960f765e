#pragma once
// The pistes boxes of the pages read what is typed by the same rule as the services that store
// the lists, so a list shown before saving is the list saved.

#include "host/bridge/command_table.h"

namespace varnel::net {

// Adds `pistes_read {text}`: answers `pistes`, the names the text stands for ("1-4, A"), and
// `text`, that list written back as a box shows it ("1-4, A"). Refuses anything but a text.
void addPistesCommand(bridge::CommandTable& table);

}  // namespace varnel::net
