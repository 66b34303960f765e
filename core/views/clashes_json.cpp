#include "core/views/clashes_json.h"

#include <string>

#include "core/facts/fact_log.h"
#include "core/sync/describe_fact.h"
#include "core/views/json_building.h"

namespace varnel::views {

nlohmann::ordered_json clashesJson(const facts::FactMap& facts, std::string_view event,
                                   std::span<const engine::EventFencer> fencers) {
  auto clashes = nlohmann::ordered_json::array();
  // The event's own keys only: the cost follows the event, not the whole competition's log.
  for (const auto* clash : facts.withPrefix("event/" + std::string(event) + "/")) {
    if (!clash->inConflict()) continue;
    const auto description = sync::describeFact(clash->key, fencers);
    auto heads = nlohmann::ordered_json::array();
    heads.get_ref<nlohmann::ordered_json::array_t&>().reserve(clash->heads.size());
    for (const auto* head : clash->heads) {
      heads.push_back(jsonObject("id", head->id, "device", facts::deviceOf(head->id), "at", head->at, "value",
                                 head->value, "says", description.says(head->value)));
    }
    clashes.push_back(jsonObject("key", clash->key, "what", description.what, "heads", std::move(heads)));
  }
  return clashes;
}

}  // namespace varnel::views
