#pragma once

#include "tools/varnel-cli/subcommand.h"

namespace varnel::cli {

// varnel-cli cyrano parse   datagram bytes (ISO-8859-1) on stdin, the message as JSON on stdout
// varnel-cli cyrano format  a message as JSON on stdin, the datagram text on stdout
int cyranoCommand(Arguments arguments, Streams streams);

}  // namespace varnel::cli
