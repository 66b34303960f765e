#include "tools/varnel-cli/machines_command.h"

#include <chrono>
#include <exception>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "core/cyrano/datagram_bytes.h"
#include "core/cyrano/parse.h"
#include "core/cyrano/piste_key.h"
#include "core/json/bounded_json.h"
#include "core/machines/machine_bout.h"
#include "core/machines/piste_dialogue.h"
#include "host/store/competition_store.h"

namespace varnel::cli {
namespace {

// The host reads a datagram into a buffer of this size; the rest of a longer one is lost there too.
constexpr std::size_t datagramBuffer = 2048;

int usage(Streams streams) {
  streams.err << "usage: varnel-cli machines --db DB [--events JSON] < DATAGRAMS\n";
  return exitUsage;
}

struct Options {
  std::optional<std::string> database;
  std::optional<std::string> events;
};

std::optional<Options> readOptions(Arguments arguments) {
  Options options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const auto word = arguments[i];
    std::optional<std::string>* slot = word == "--db" ? &options.database : word == "--events" ? &options.events : nullptr;
    if (slot == nullptr || i + 1 >= arguments.size() || slot->has_value()) return std::nullopt;
    *slot = std::string(arguments[++i]);
  }
  if (!options.database) return std::nullopt;
  return options;
}

// One line of input, at most a datagram's worth of it; nothing at the end of the input.
std::optional<std::string> readLine(std::istream& in) {
  std::string line;
  bool any = false;
  for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
    any = true;
    if (c == '\n') break;
    if (line.size() < datagramBuffer) line.push_back(static_cast<char>(c));
  }
  if (!any) return std::nullopt;
  return line;
}

std::int64_t nowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

nlohmann::json answerLine(const machines::MachineAnswer& answer) {
  nlohmann::json record = nlohmann::json::array();
  for (const auto& pair : answer.record) record.push_back({{"key", pair.key}, {"value", pair.value}});
  return {{"send", answer.send}, {"record", record}, {"shown", answer.shown ? nlohmann::json(*answer.shown) : nullptr}};
}

class Session {
 public:
  Session(store::CompetitionStore& store, std::optional<std::vector<machines::MachineEvent>> events)
      : store_(store), events_(std::move(events)) {}

  // What the panel does with one datagram's text; nothing when the host or the page drops it.
  std::optional<machines::MachineAnswer> take(const std::string& text, Streams streams) {
    const auto piste = cyrano::pisteKey(text);
    if (!piste) return std::nullopt;
    const auto parsed = cyrano::parseCyrano(text);
    if (!parsed) return std::nullopt;
    auto& memory = memories_[*piste];
    const auto message = machines::receiveMessage(memory, *parsed, nowMilliseconds());
    if (!machines::needsAnswer(message)) return machines::MachineAnswer{{}, {}, memory.shown, machines::Reply::None};

    const auto facts = store_.log().read();
    const auto events = events_ ? *events_ : machines::machineEventsInFacts(facts);
    const auto bouts = machines::boutsOnPiste(facts, events, *piste);
    // The piste's memory changes only once what the answer records is stored: a failed write
    // abandons the message, and the machine's repetition is answered afresh.
    auto next = memory;
    auto answer = machines::answerPiste(next, bouts, message);
    if (!answer.record.empty()) {
      const auto written = store_.write(answer.record);
      if (const auto* failure = std::get_if<store::Failure>(&written)) {
        streams.err << "machines: " << failure->text << '\n';
        return machines::MachineAnswer{{}, {}, memory.shown, machines::Reply::None};
      }
    }
    memory = std::move(next);
    return answer;
  }

 private:
  store::CompetitionStore& store_;
  std::optional<std::vector<machines::MachineEvent>> events_;
  std::map<std::string, machines::PisteMemory> memories_;
};

}  // namespace

int machinesCommand(Arguments arguments, Streams streams) {
  const auto options = readOptions(arguments);
  if (!options) return usage(streams);
  std::optional<std::vector<machines::MachineEvent>> events;
  if (options->events) {
    const auto list = bounded::parse(*options->events);
    if (list.is_discarded() || !list.is_array()) {
      streams.err << "machines: the events are not a JSON list\n";
      return exitUsage;
    }
    events = machines::machineEventsOf(list);
  }
  const auto random = store::systemRandom();
  auto opened = store::openCompetitionStoreFile(*options->database, random, store::systemClock());
  if (auto* failure = std::get_if<store::Failure>(&opened)) {
    streams.err << "machines: " << *options->database << ": " << failure->text << '\n';
    return exitFailed;
  }
  Session session(std::get<store::CompetitionStore>(opened), std::move(events));
  while (const auto line = readLine(streams.in)) {
    auto bytes = *line;
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    const std::span raw(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::optional<machines::MachineAnswer> answer;
    // As in the panel's queue, a message whose handling fails is dropped and the next one is taken.
    try {
      answer = session.take(cyrano::decodeDatagram(raw), streams);
    } catch (const std::exception& failure) {
      streams.err << "machines: " << failure.what() << '\n';
    }
    const auto printed = answer ? answerLine(*answer) : answerLine({});
    streams.out << printed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
  }
  return exitDone;
}

}  // namespace varnel::cli
