#include "core/views/bout_labels.h"

#include <algorithm>
#include <string>

#include "core/views/message_json.h"

namespace varnel::views {

using nlohmann::ordered_json;

LabelScope labelScope(std::span<const engine::Stage> stages) {
  const auto count = [&](engine::StageKind kind) {
    return std::count_if(stages.begin(), stages.end(), [&](const engine::Stage& stage) { return stage.kind == kind; });
  };
  return {count(engine::StageKind::Pools) > 1, count(engine::StageKind::De) > 1};
}

ordered_json poolBoutLabel(const LabelScope& scope, int round, int pool, int position) {
  auto named = scope.manyPools ? messageJson("round_value1_pool_155861", ordered_json{{"value1", round}})
                               : messageJson("pool_f13024");
  // Joined without a space of its own: "Pool" and the number are written apart.
  auto joined = ordered_json::array();
  joined.push_back(std::move(named));
  joined.push_back(" " + std::to_string(pool));
  return messageJson("value1_bout_value2_860ae7", ordered_json{{"value1", std::move(joined)}, {"value2", position}});
}

ordered_json tableauBoutLabel(const LabelScope& scope, int ordinal, const engine::TableauBout& bout, int tableSize) {
  return tableauBoutLabel(scope, ordinal, bout.name, bout.number, bout.key, tableSize);
}

ordered_json tableauBoutLabel(const LabelScope& scope, int ordinal, std::string_view name, int number,
                              std::string_view key, int tableSize) {
  auto label = ordered_json::array();
  if (scope.manyDe) label.push_back("DE " + std::to_string(ordinal) + ", ");
  label.push_back(ordered_json{{"label", name}});
  const bool numbered = tableSize > 2 && key != "3/1";
  if (numbered) label.push_back(messageJson("bout_value1_49b6c0", ordered_json{{"value1", number}}));
  return label;
}

}  // namespace varnel::views
