#pragma once

#include "tools/varnel-cli/subcommand.h"

namespace varnel::cli {

// varnel-cli pools order  {"fencers":[{"id","team"}...],"pistes":1|2} on stdin: numbers and bouts
// varnel-cli pools draw   {"fencers":[{"id","rank","club"}...],"sizes":[...],"later":false,"seed":N}
//                         on stdin: the pools, moves and clashes of the draw
int poolsCommand(Arguments arguments, Streams streams);

}  // namespace varnel::cli
