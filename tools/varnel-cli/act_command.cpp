#include "tools/varnel-cli/act_command.h"

#include <optional>
#include <ostream>
#include <string>

#include "core/json/bounded_json.h"
#include "host/store/competition_store.h"
#include "host/store/event_commands.h"

namespace varnel::cli {
namespace {

int usage(Streams streams) {
  streams.err << "usage: varnel-cli act --db DB --event ID ACT-JSON\n";
  return exitUsage;
}

struct Options {
  std::optional<std::string> database;
  std::optional<std::string> event;
  std::optional<std::string> act;
};

std::optional<Options> readOptions(Arguments arguments) {
  Options options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const auto word = arguments[i];
    std::optional<std::string>* slot = word == "--db" ? &options.database : word == "--event" ? &options.event : nullptr;
    if (slot == nullptr) {
      if (options.act) return std::nullopt;
      options.act = std::string(word);
      continue;
    }
    if (i + 1 >= arguments.size() || slot->has_value()) return std::nullopt;
    *slot = std::string(arguments[++i]);
  }
  if (!options.database || !options.event || !options.act) return std::nullopt;
  return options;
}

}  // namespace

int actCommand(Arguments arguments, Streams streams) {
  const auto options = readOptions(arguments);
  if (!options) return usage(streams);
  const auto act = bounded::parse(*options->act);
  if (act.is_discarded()) {
    streams.err << "act: the act is not JSON\n";
    return exitUsage;
  }
  const auto random = store::systemRandom();
  auto opened = store::openCompetitionStoreFile(*options->database, random, store::systemClock());
  if (auto* failure = std::get_if<store::Failure>(&opened)) {
    streams.err << "act: " << *options->database << ": " << failure->text << '\n';
    return exitFailed;
  }
  store::EventMemo memo;
  auto outcome = store::eventActOutcome(std::get<store::CompetitionStore>(opened), *options->event, act, {},
                                        store::EventActHooks{random, nullptr, nullptr, store::systemClock(), nullptr}, memo);
  if (auto* refusal = std::get_if<bridge::Refusal>(&outcome)) {
    streams.err << "act: " << refusal->text << '\n';
    return exitFailed;
  }
  const auto& answer = std::get<bridge::Answer>(outcome);
  // Refused by the event's rules: nothing was stored, which a script must be able to tell.
  if (const auto refused = answer.find("refused"); refused != answer.end()) {
    streams.err << "act: " << refused->get<std::string>() << '\n';
    return exitFailed;
  }
  // What was typed makes no change (a refused move, an unreadable score): told as the message the
  // page would show, and nothing was stored.
  if (const auto problem = answer.find("problem"); problem != answer.end()) {
    streams.err << "act: " << problem->dump() << '\n';
    return exitFailed;
  }
  streams.out << answer.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  return exitDone;
}

}  // namespace varnel::cli
