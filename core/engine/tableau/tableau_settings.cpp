/*
 * Works out a tableau's settings from its fact, falling back field by field to the round's spec.
 * Each value is kept only when it is in its allowed list and fits the combination rules. The later
 * checks read the `to` already settled, so the order of the steps matters. Last, repechageApplies
 * says whether a bracket built from seedCount is large enough for the repechage to take effect.
 */
#include "core/engine/tableau/tableau_settings.h"

#include <algorithm>
#include <initializer_list>

#include "core/engine/tableau/seed_positions.h"
#include "core/engine/tableau/tableau_bout_fact.h"

namespace varnel::engine {
namespace {

using nlohmann::json;

// A missing or non-numeric field gives nothing, so the caller falls back to the round; a number
// goes through cappedCount.
std::optional<int> countField(const json& record, const char* name) {
  const auto found = record.find(name);
  if (found == record.end() || !found->is_number()) return std::nullopt;
  return cappedCount(*found);
}

bool oneOf(int value, std::initializer_list<int> allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

}  // namespace

TableauSettings tableauSettings(const nlohmann::json& fact, const TableauRoundSpec& round, int seedCount) {
  TableauSettings settings;
  const auto to = countField(fact, "to");
  // A value present in the fact wins even when it is not allowed: a fact with to 3 leaves `to` at
  // 1 rather than taking the round's value.
  if (const auto wanted = to ? to : round.to; wanted && oneOf(*wanted, {2, 4, 8, 16, 32, 64, 128}))
    settings.to = *wanted;

  const auto repechage = countField(fact, "repechage");
  if (const auto wanted = repechage ? repechage : round.repechage;
      wanted && ((oneOf(*wanted, {16, 32, 64}) && (settings.to == 1 || settings.to == 8)) ||
                 (*wanted == 64 && settings.to == 32)))
    settings.repechage = *wanted;

  if (settings.to == 1) {
    auto placement = countField(fact, "placement");
    if (!placement) placement = round.placement;
    const auto third = fact.find("third");
    // The third-place flag counts only when neither the fact nor the round gives a placement.
    if (!placement && third != fact.end() && third->is_boolean() && third->get<bool>()) placement = 4;
    if (placement && oneOf(*placement, {4, 8, 16, 32}))
      settings.placement = settings.repechage && *placement > 8 ? 8 : *placement;
  }

  // Fenced to the final, the comparison size is 8. So with to 1 and repechage 16, the repechage
  // applies only when bracketSize(seedCount) exceeds 8.
  const int finalSize = settings.to > 1 ? settings.to : 8;
  settings.repechageApplies =
      settings.repechage && bracketSize(seedCount) > finalSize && *settings.repechage > finalSize;
  return settings;
}

}  // namespace varnel::engine
