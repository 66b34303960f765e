#include "core/views/clashes_json.h"

#include "core/facts/fact_log.h"
#include "core/facts/read_fact.h"
#include "core/sync/describe_fact.h"

namespace varnel::views {

nlohmann::ordered_json clashesJson(const facts::FactMap& facts, std::string_view event) {
  auto clashes = nlohmann::ordered_json::array();
  for (const auto& clash : facts::conflictsOf(facts, event)) {
    const auto description = sync::describeFact(facts, event, clash.key);
    auto heads = nlohmann::ordered_json::array();
    for (const auto* head : clash.heads) {
      heads.push_back({{"id", head->id},
                       {"device", facts::deviceOf(head->id)},
                       {"at", head->at},
                       {"value", head->value},
                       {"says", description.says(head->value)}});
    }
    clashes.push_back({{"key", clash.key}, {"what", description.what}, {"heads", std::move(heads)}});
  }
  return clashes;
}

}  // namespace varnel::views
