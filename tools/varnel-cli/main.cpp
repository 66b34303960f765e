// varnel-cli: the core's operations from a shell, for people and for tests.
#include <array>
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/varnel-cli/act_command.h"
#include "tools/varnel-cli/cyrano_command.h"
#include "tools/varnel-cli/export_command.h"
#include "tools/varnel-cli/import_command.h"
#include "tools/varnel-cli/log_command.h"
#include "tools/varnel-cli/machines_command.h"
#include "tools/varnel-cli/pools_command.h"
#include "tools/varnel-cli/subcommand.h"
#include "tools/varnel-cli/view_command.h"

namespace {

using varnel::cli::Arguments;
using varnel::cli::Streams;

struct Subcommand {
  std::string_view name;
  std::string_view summary;
  int (*run)(Arguments, Streams);
};

constexpr std::array subcommands{
    Subcommand{"cyrano", "cyrano parse|format   read or write a scoring machine's datagram",
               varnel::cli::cyranoCommand},
    Subcommand{"log", "log dump DB | log load DB < FILE   a competition's log as JSON lines", varnel::cli::logCommand},
    Subcommand{"facts", "facts FILE   the fact map (key to heads) of a JSON-lines log", varnel::cli::factsCommand},
    Subcommand{"pools", "pools order|draw   a pool's bout order, or a round's pools, from JSON", varnel::cli::poolsCommand},
    Subcommand{"import", "import FILE   an entry file (CSV, FFF, XML) as the import panel reads it",
               varnel::cli::importCommand},
    Subcommand{"view", "view --log FILE|--db DB --event ID   an event's view as the event page gets it",
               varnel::cli::viewCommand},
    Subcommand{"act", "act --db DB --event ID ACT-JSON   one of the event page's acts, stored, and its answer",
               varnel::cli::actCommand},
    Subcommand{"export", "export --log FILE|--db DB --event ID --format csv|xml   the event's results or FIE XML",
               varnel::cli::exportCommand},
    Subcommand{"machines", "machines --db DB [--events JSON] < DATAGRAMS   the machines' dialogue, one answer a line",
               varnel::cli::machinesCommand},
};

int usage() {
  std::cerr << "usage: varnel-cli COMMAND ...; commands:";
  for (const Subcommand& subcommand : subcommands) std::cerr << "  " << subcommand.summary << ';';
  std::cerr << '\n';
  return varnel::cli::exitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> words(argv + 1, argv + argc);
  if (words.empty()) return usage();
  for (const Subcommand& subcommand : subcommands) {
    if (words.front() != subcommand.name) continue;
    return subcommand.run(Arguments(words).subspan(1), Streams{std::cin, std::cout, std::cerr});
  }
  return usage();
}
