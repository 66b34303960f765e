#pragma once
// Reading an entry file from the command line as the import panel reads it.

#include "tools/varnel-cli/subcommand.h"

namespace varnel::cli {

// varnel-cli import FILE   the file's inspection and entries as one JSON object
int importCommand(Arguments arguments, Streams streams);

}  // namespace varnel::cli
