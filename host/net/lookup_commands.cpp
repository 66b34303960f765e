#include "host/net/lookup_commands.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/engine/fencers/fencers.h"
#include "core/facts/unicode_text.h"
#include "core/lookups/fencer_search.h"
#include "core/lookups/licence_check.h"
#include "host/net/service_worker.h"
#include "host/store/competition_store.h"
#include "host/store/store_sources.h"

namespace varnel::net {
namespace {

using bridge::Answer;
using bridge::Outcome;
using bridge::Refusal;
using nlohmann::json;
using nlohmann::ordered_json;

// What one look-up brought: the JSON of a good answer, nothing when it failed; `reached` tells a
// failed status (the service is there) from no answer at all.
struct Looked {
  std::optional<ordered_json> answer;
  bool reached = false;
};

Looked lookUp(ServiceClient& client, const std::string& path) {
  auto fetched = client.fetch(path, FetchRequest{});
  if (std::holds_alternative<store::Failure>(fetched)) return {};
  const auto& response = std::get<ServiceResponse>(fetched);
  if (!response.success()) return {std::nullopt, true};
  return {parseBody(response.body), true};
}

lookups::Membership membershipOf(const Looked& looked) {
  return looked.answer ? lookups::Membership::fromAnswer(*looked.answer) : lookups::Membership::failed();
}

std::string today(const ServiceWorker& worker) { return store::isoTime(worker.settings().clock()).substr(0, 10); }

// The texts named, each absent or text; `required` ones must be there.
std::optional<std::map<std::string, std::string>> textsOf(const json& args, std::initializer_list<const char*> names,
                                                         std::initializer_list<const char*> required) {
  std::map<std::string, std::string> texts;
  for (const auto* name : names) {
    const auto found = args.find(name);
    if (found == args.end()) continue;
    if (!found->is_string()) return std::nullopt;
    texts[name] = found->get<std::string>();
  }
  for (const auto* name : required)
    if (!texts.contains(name)) return std::nullopt;
  return texts;
}

lookups::EventKind eventKindOf(std::map<std::string, std::string>& texts) {
  return {texts["weapon"], texts["gender"], texts["category"]};
}

struct CheckedEntry {
  std::string id;
  std::string name;
  engine::FencerRecord record;
};

}  // namespace

void addLookupCommands(bridge::CommandTable& table, const std::shared_ptr<ServiceWorker>& worker) {
  table.addLater("fencers_find", [worker](const json& args, bridge::Reply reply) {
    auto texts = args.is_object() ? textsOf(args, {"q", "nation", "weapon", "gender", "category"}, {"q"}) : std::nullopt;
    const auto bf = args.is_object() ? args.find("bf") : args.end();
    if (!texts || (bf != args.end() && !bf->is_boolean())) return reply(Refusal{"Malformed arguments for fencers_find"});
    lookups::FencerSearch search{(*texts)["q"], (*texts)["nation"], eventKindOf(*texts),
                                 bf != args.end() && bf->get<bool>()};
    worker->run("fencers_find",
        [search = std::move(search)](ServiceWorker& service) -> Outcome {
          auto client = service.client();
          if (auto* failure = std::get_if<store::Failure>(&client)) return Refusal{failure->text};
          auto& open = *std::get<ServiceClient*>(client);
          const auto found = lookUp(open, lookups::fencerSearchPath(search));
          const auto licence = lookups::membershipToAsk(search);
          const auto membership = licence ? membershipOf(lookUp(open, lookups::membershipPath(*licence, search.event)))
                                          : lookups::Membership::notAsked();
          return lookups::searchAnswer(found.answer, membership, licence.value_or(""), today(service));
        },
        std::move(reply));
  });

  table.addLater("ranking_lookup", [worker](const json& args, bridge::Reply reply) {
    auto texts =
        args.is_object() ? textsOf(args, {"source", "weapon", "gender", "category"}, {"source"}) : std::nullopt;
    if (!texts || texts->size() != args.size()) return reply(Refusal{"Malformed arguments for ranking_lookup"});
    worker->run("ranking_lookup",
        [path = lookups::rankingPath((*texts)["source"], eventKindOf(*texts))](ServiceWorker& service) -> Outcome {
          auto client = service.client();
          if (auto* failure = std::get_if<store::Failure>(&client)) return Refusal{failure->text};
          return lookups::rankingAnswer(lookUp(*std::get<ServiceClient*>(client), path).answer);
        },
        std::move(reply));
  });

  table.addLater("licences_check", [worker](const json& args, bridge::Reply reply) {
    auto texts = args.is_object() ? textsOf(args, {"event", "weapon", "gender", "category"}, {"event"}) : std::nullopt;
    const auto handle = args.is_object() ? args.find("handle") : args.end();
    if (!texts || handle == args.end() || !handle->is_number_integer())
      return reply(Refusal{"Malformed arguments for licences_check"});
    // The store is the domain thread's: the fencers are read here, before the worker waits.
    const auto& stores = worker->settings().stores;
    auto* store = stores ? stores->find(handle->get<store::StoreHandle>()) : nullptr;
    if (store == nullptr) return reply(Refusal{"Unknown store"});
    std::vector<CheckedEntry> entries;
    for (auto& fencer : engine::eventFencers(store->log().map(), (*texts)["event"]))
      if (lookups::isCheckable(fencer)) entries.push_back({fencer.id, fencer.name, fencer});
    worker->run("licences_check",
        [entries = std::move(entries), event = eventKindOf(*texts)](ServiceWorker& service) -> Outcome {
          auto client = service.client();
          if (auto* failure = std::get_if<store::Failure>(&client)) return Refusal{failure->text};
          auto& open = *std::get<ServiceClient*>(client);
          const auto day = today(service);
          std::vector<lookups::CheckedFencer> checked;
          // In turn, on the one worker; once the service cannot be reached at all the rest are not
          // asked, so an unreachable service costs one wait rather than one per fencer.
          bool reachable = true;
          for (const auto& entry : entries) {
            Looked looked;
            if (reachable) looked = lookUp(open, lookups::membershipPath(facts::trimmed(entry.record.licence), event));
            reachable = reachable && looked.reached;
            checked.push_back({entry.id, entry.name, lookups::licenceFindings(entry.record, membershipOf(looked), day)});
          }
          return lookups::licenceReport(checked);
        },
        std::move(reply));
  });
}

}  // namespace varnel::net
