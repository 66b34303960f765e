#include "host/store/store_commands.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/json/bounded_json.h"
#include "host/store/competition_store.h"
#include "host/store/event_commands.h"
#include "host/store/export_details_records.h"
#include "host/store/local_records.h"
#include "host/store/signed_in_name.h"
#include "host/store/store_registry.h"

namespace varnel::store {
namespace {

using bridge::Answer;
using bridge::Outcome;
using bridge::Refusal;
using nlohmann::json;

enum class Shape { Text, Handle, Batch, Versions, Any };
enum class Need { Required, Optional };

struct Argument {
  std::string_view name;
  Shape shape;
  Need need = Need::Required;
};

bool isBatch(const json& batch) {
  if (!batch.is_array()) return false;
  for (const auto& pair : batch) {
    if (!pair.is_object() || pair.size() != 2 || !pair.contains("value")) return false;
    const auto key = pair.find("key");
    if (key == pair.end() || !key->is_string()) return false;
  }
  return true;
}

bool hasShape(const json& value, Shape shape) {
  switch (shape) {
    case Shape::Text:
      return value.is_string();
    case Shape::Handle:
      return value.is_number_integer();
    case Shape::Batch:
      return isBatch(value);
    case Shape::Versions:
      return value.is_object() && std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_string(); });
    case Shape::Any:
      return true;
  }
  return false;
}

// Arguments are an object holding the listed members with their shapes, and nothing else.
std::optional<Refusal> malformed(std::string_view command, const json& args, std::initializer_list<Argument> expected) {
  Refusal refusal{"Malformed arguments for " + std::string(command)};
  if (!args.is_object()) return refusal;
  std::size_t present = 0;
  for (const auto& argument : expected) {
    const auto found = args.find(argument.name);
    if (found == args.end()) {
      if (argument.need == Need::Required) return refusal;
      continue;
    }
    if (!hasShape(*found, argument.shape)) return refusal;
    ++present;
  }
  if (present != args.size()) return refusal;
  return std::nullopt;
}

// The id of the signed-in account, read from the local records; nothing when nobody is signed in.
Result<std::optional<std::string>> signedInAccount(const StoreSettings& settings) {
  auto opened = LocalRecords::open(settings.dataDir, settings.durability);
  if (auto* failure = std::get_if<Failure>(&opened)) return *failure;
  const auto text = std::get<LocalRecords>(opened).read(localKeys::account);
  if (!text) return std::optional<std::string>();
  const auto account = bounded::parse(*text);
  if (!account.is_object() || !account.contains("id") || !account["id"].is_string()) {
    return std::optional<std::string>();
  }
  return std::optional<std::string>(account["id"].get<std::string>());
}

// What the commands share: the settings and the open stores.
struct StoreCommands {
  StoreSettings settings;
  StoreRegistry registry;
  StoreObserver observer;
  // What the event commands remember between answers, by handle: the event it last answered.
  std::map<StoreHandle, EventMemo> memos;
  // The competition each open handle was opened for, which names the records an export reads.
  std::map<StoreHandle, std::string> competitions;

  Outcome open(const json& args) {
    if (auto refusal = malformed("store_open", args, {{"competition", Shape::Text}})) return *refusal;
    auto account = signedInAccount(settings);
    if (auto* failure = std::get_if<Failure>(&account)) return Refusal{failure->text};
    const auto& accountId = std::get<std::optional<std::string>>(account);
    const auto competition = args["competition"].get<std::string>();
    auto opened = registry.open(competition, accountId, [&]() {
      return openCompetitionStore(settings.dataDir, competition,
                                  accountId ? std::optional<std::string_view>(*accountId) : std::nullopt,
                                  settings.random, settings.clock, settings.durability);
    });
    if (auto* failure = std::get_if<Failure>(&opened)) return Refusal{failure->text};
    const StoreHandle handle = std::get<StoreHandle>(opened);
    const std::string device = registry.find(handle)->device();
    competitions[handle] = competition;
    if (observer.opened) observer.opened(handle, args["competition"].get<std::string>());
    return Answer{{"handle", handle}, {"device", device}};
  }

  Outcome write(const json& args) {
    if (auto refusal = malformed("store_write", args, {{"handle", Shape::Handle}, {"batch", Shape::Batch}})) {
      return *refusal;
    }
    auto* store = registry.find(args["handle"].get<StoreHandle>());
    if (store == nullptr) return Refusal{"Unknown store"};
    std::vector<facts::FactPair> pairs;
    for (const auto& pair : args["batch"]) {
      // Measured before the value is copied: a copy recurses once per level.
      if (!bounded::nestsWithin(pair["value"], bounded::maxValueDepth)) return Refusal{std::string(bounded::tooDeepText)};
      pairs.push_back({pair["key"].get<std::string>(), pair["value"]});
    }
    auto stored = store->write(pairs);
    if (auto* failure = std::get_if<Failure>(&stored)) return Refusal{failure->text};
    Answer undo = Answer::array();
    for (const auto& pair : std::get<StoredBatch>(stored).undo) {
      undo.push_back(Answer{{"key", pair.key}, {"value", pair.value}});
    }
    if (observer.written) observer.written(args["handle"].get<StoreHandle>());
    return Answer{{"undo", std::move(undo)}};
  }

  Outcome facts(const json& args) {
    if (auto refusal = malformed("store_facts", args,
                                 {{"handle", Shape::Handle}, {"prefix", Shape::Text, Need::Optional}})) {
      return *refusal;
    }
    auto* store = registry.find(args["handle"].get<StoreHandle>());
    if (store == nullptr) return Refusal{"Unknown store"};
    const std::string prefix = args.value("prefix", std::string());
    const auto& map = store->log().map();
    // The keys of a map are distinct, so members are appended as they are: an ordered object's own
    // insertion looks for the key first, which over a whole log is quadratic.
    Answer values = Answer::object();
    auto& members = static_cast<Answer::object_t::Container&>(values.get_ref<Answer::object_t&>());
    const auto add = [&](const facts::KeyHeads& key) {
      if (!key.first().value->is_null()) members.emplace_back(std::string(key.key), key.first().value);
    };
    if (prefix.empty()) {
      members.reserve(map.size());
      for (const auto& key : map) add(key);
    } else {
      for (const auto* key : map.withPrefix(prefix)) add(*key);
    }
    return values;
  }

  // Runs `command` on the open store and the event that the checked arguments name, or refuses.
  template <class Command>
  Outcome withEvent(const json& args, Command command) {
    const auto handle = args["handle"].get<StoreHandle>();
    auto* store = registry.find(handle);
    if (store == nullptr) return Refusal{"Unknown store"};
    const auto event = args["event"].get<std::string>();
    if (!isEventId(event)) return Refusal{"Not an event id"};
    return command(*store, event, handle);
  }

  Outcome eventView(const json& args) {
    if (auto refusal = malformed("event_view", args,
                                 {{"handle", Shape::Handle}, {"event", Shape::Text}, {"versions", Shape::Versions, Need::Optional}})) {
      return *refusal;
    }
    return withEvent(args, [&](CompetitionStore& store, const std::string& event, StoreHandle handle) -> Outcome {
      return eventViewAnswer(store, event, versionsOf(args), memos[handle]);
    });
  }

  Outcome eventAct(const json& args) {
    if (auto refusal = malformed("event_act", args,
                                 {{"handle", Shape::Handle},
                                  {"event", Shape::Text},
                                  {"act", Shape::Any},
                                  {"versions", Shape::Versions, Need::Optional}})) {
      return *refusal;
    }
    return withEvent(args, [&](CompetitionStore& store, const std::string& event, StoreHandle handle) -> Outcome {
      EventActHooks hooks{settings.random, [&] {
                            if (observer.written) observer.written(handle);
                          },
                          [&] { return observer.status ? observer.status(handle) : idleStatus(); },
                          settings.clock, [dataDir = settings.dataDir] { return signedInName(dataDir); }};
      return eventActOutcome(store, event, args["act"], versionsOf(args), hooks, memos[handle]);
    });
  }

  Outcome entriesPreview(const json& args) {
    const auto refusal = Refusal{"Malformed arguments for entries_preview"};
    if (!args.is_object() || !args.contains("handle") || !args["handle"].is_number_integer() ||
        !args.contains("event") || !args["event"].is_string())
      return refusal;
    for (const auto& [name, value] : args.items()) {
      static const std::set<std::string, std::less<>> known{"handle", "event", "text", "file", "roles",
                                                            "headed", "hidden", "weapon", "gender"};
      if (!known.contains(name)) return refusal;
      if ((name == "weapon" || name == "gender") && !value.is_string()) return refusal;
    }
    return withEvent(args, [&](CompetitionStore& store, const std::string& event, StoreHandle handle) -> Outcome {
      return entriesPreviewOutcome(store, event, args, memos[handle]);
    });
  }

  Outcome rankingsStatus(const json& args) {
    if (auto refusal = malformed("rankings_status", args,
                                 {{"handle", Shape::Handle}, {"event", Shape::Text}, {"standings", Shape::Any}})) {
      return *refusal;
    }
    return withEvent(args, [&](CompetitionStore& store, const std::string& event, StoreHandle handle) -> Outcome {
      return rankingsStatusOutcome(store, event, args["standings"], memos[handle]);
    });
  }

  Outcome eventExport(const json& args) {
    if (auto refusal = malformed("event_export", args,
                                 {{"handle", Shape::Handle}, {"event", Shape::Text}, {"format", Shape::Text}})) {
      return *refusal;
    }
    return withEvent(args, [&](CompetitionStore& store, const std::string& event, StoreHandle handle) -> Outcome {
      const auto format = exports::exportFormatNamed(args["format"].get<std::string>());
      if (!format) return Refusal{"Malformed arguments for event_export"};
      const auto details = [&] { return exportDetailsOf(settings.dataDir, competitions[handle], event); };
      return eventExportOutcome(store, event, *format, details, memos[handle]);
    });
  }

  static bool isEventId(std::string_view event) {
    return !event.empty() && event.find('/') == std::string_view::npos;
  }

  static PartVersions versionsOf(const json& args) {
    PartVersions versions;
    if (const auto found = args.find("versions"); found != args.end())
      for (const auto& [name, version] : found->items()) versions.emplace(name, version.get<std::string>());
    return versions;
  }

  Outcome close(const json& args) {
    if (auto refusal = malformed("store_close", args, {{"handle", Shape::Handle}})) return *refusal;
    if (!registry.close(args["handle"].get<StoreHandle>())) return Refusal{"Unknown store"};
    memos.erase(args["handle"].get<StoreHandle>());
    competitions.erase(args["handle"].get<StoreHandle>());
    if (observer.closed) observer.closed(args["handle"].get<StoreHandle>());
    return Answer::object();
  }
};

}  // namespace

void addStoreCommands(bridge::CommandTable& table, StoreSettings settings) {
  addStoreCommands(table, std::move(settings), StoreObserver{});
}

std::shared_ptr<StoreRegistry> addStoreCommands(bridge::CommandTable& table, StoreSettings settings,
                                                StoreObserver observer) {
  // Shared by the handlers, which the table keeps as copyable functions.
  auto commands = std::make_shared<StoreCommands>(StoreCommands{std::move(settings), {}, std::move(observer), {}, {}});
  table.add("store_open", [commands](const json& args) { return commands->open(args); });
  table.add("store_write", [commands](const json& args) { return commands->write(args); });
  table.add("store_facts", [commands](const json& args) { return commands->facts(args); });
  table.add("store_close", [commands](const json& args) { return commands->close(args); });
  table.add("event_view", [commands](const json& args) { return commands->eventView(args); });
  table.add("event_act", [commands](const json& args) { return commands->eventAct(args); });
  table.add("entries_preview", [commands](const json& args) { return commands->entriesPreview(args); });
  table.add("rankings_status", [commands](const json& args) { return commands->rankingsStatus(args); });
  table.add("event_export", [commands](const json& args) { return commands->eventExport(args); });
  return std::shared_ptr<StoreRegistry>(commands, &commands->registry);
}

}  // namespace varnel::store
