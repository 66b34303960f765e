#include "core/views/format_editor.h"

#include <algorithm>
#include <string>

#include "core/views/json_building.h"
#include "core/views/message_json.h"

namespace varnel::views {

namespace {

using engine::RoundKind;
using nlohmann::ordered_json;

const std::vector<std::optional<int>>& stopSizes() {
  static const std::vector<std::optional<int>> sizes{std::nullopt, 2, 4, 8, 16, 32, 64, 128};
  return sizes;
}

std::vector<std::optional<int>> repechageChoices(const engine::TableauRoundSpec& round) {
  if (!round.to || *round.to == 8) return {std::nullopt, 16, 32, 64};
  if (*round.to == 32) return {std::nullopt, 64};
  return {};
}

std::vector<std::optional<int>> placementChoices(const engine::TableauRoundSpec& round) {
  if (round.to) return {};
  if (round.repechage) return {std::nullopt, 4, 8};
  return {std::nullopt, 4, 8, 16, 32};
}

ordered_json kindsJson(const std::vector<RoundKind>& kinds) {
  return jsonList(kinds, [](RoundKind kind) { return ordered_json(engine::roundKindName(kind)); });
}

ordered_json choicesJson(const std::vector<std::optional<int>>& choices) {
  return jsonList(choices, [](const std::optional<int>& choice) { return choice ? ordered_json(*choice) : ordered_json(nullptr); });
}

ordered_json itemName(const FormatItem& item, int deStages) {
  switch (item.kind) {
    case RoundKind::Pools:
      return messageJson("round_value1_pools_d4da71", jsonObject("value1", item.poolsNumber));
    case RoundKind::Cut:
      return messageJson("the_cut_after_5ac200", jsonObject("value1", item.poolsNumber));
    case RoundKind::De:
      if (deStages > 1) return messageJson("de_round_name", jsonObject("value1", item.deNumber));
      return messageJson("the_direct_elimination_466d81");
  }
  return nullptr;
}

ordered_json itemBadge(const FormatItem& item) {
  switch (item.kind) {
    case RoundKind::Pools: return messageJson("format_badge_pools");
    case RoundKind::Cut: return messageJson("format_badge_cut");
    case RoundKind::De: return messageJson(item.finalDe ? "format_badge_final_de" : "format_badge_de");
  }
  return nullptr;
}

}  // namespace

FormatEditor formatEditor(const engine::DerivedEvent& event) {
  FormatEditor editor;
  editor.rounds = event.rounds;
  const auto& rounds = editor.rounds;
  const auto& stages = event.stages;
  const auto drawn = [&](int index) {
    return index >= 0 && index < static_cast<int>(stages.size()) && stages[static_cast<std::size_t>(index)].isDrawn();
  };
  const auto drawnFrom = [&](int index) {
    for (int s = std::max(index, 0); s < static_cast<int>(stages.size()); ++s)
      if (drawn(s)) return true;
    return false;
  };
  for (const auto& stage : stages) {
    editor.anyDrawn = editor.anyDrawn || stage.isDrawn();
    editor.anyTableau = editor.anyTableau || stage.table.has_value();
  }

  int pools = 0;
  int des = 0;
  int stageNumber = 0;
  for (const auto& round : rounds) {
    FormatItem item;
    item.kind = engine::roundKind(round);
    if (item.kind == RoundKind::Pools) ++pools;
    if (item.kind == RoundKind::De) ++des;
    if (item.kind != RoundKind::Cut) ++stageNumber;
    item.poolsNumber = pools;
    item.deNumber = des;
    item.stage = stageNumber;
    if (item.kind == RoundKind::Cut) {
      // The stage after the cut takes the fencers it keeps.
      item.locked = item.followed = drawn(stageNumber);
    } else {
      item.locked = drawnFrom(stageNumber - 1);
      item.followed = drawn(stageNumber);
      item.offersExempt = stageNumber > 1;
      item.offersAlone = item.kind == RoundKind::Pools && stageNumber > 1 &&
                         stages.size() >= static_cast<std::size_t>(stageNumber - 1) &&
                         stages[static_cast<std::size_t>(stageNumber - 2)].kind == engine::StageKind::Pools;
    }
    if (const auto* de = std::get_if<engine::TableauRoundSpec>(&round)) {
      item.finalDe = !de->to.has_value();
      item.stopChoices = stopSizes();
      item.repechageChoices = repechageChoices(*de);
      item.placementChoices = placementChoices(*de);
    }
    editor.items.push_back(std::move(item));
  }
  editor.poolsStages = pools;
  editor.deStages = des;
  editor.stages = stageNumber;

  const auto locked = [&](int index) {
    return index >= 0 && index < static_cast<int>(editor.items.size()) && editor.items[static_cast<std::size_t>(index)].locked;
  };
  const bool roomForStage = editor.stages < maxStages;
  const bool roomForPools = roomForStage && editor.poolsStages < maxPoolsStages;
  for (std::size_t e = 0; e < editor.items.size(); ++e) {
    auto& item = editor.items[e];
    const int index = static_cast<int>(e);
    if (item.kind != RoundKind::Cut) {
      item.canMoveUp = engine::canMoveBlock(rounds, index, -1, locked);
      item.canMoveDown = engine::canMoveBlock(rounds, index, 1, locked);
    }
    item.removable = !item.locked && (item.kind == RoundKind::Cut || editor.stages > 1);
    if (e + 1 < editor.items.size()) {
      const auto& next = editor.items[e + 1];
      if (next.kind != RoundKind::Cut && !next.locked) {
        if (roomForPools) item.insertAfter.push_back(RoundKind::Pools);
        if (item.kind == RoundKind::Pools) item.insertAfter.push_back(RoundKind::Cut);
        if (roomForStage) item.insertAfter.push_back(RoundKind::De);
      }
    }
  }
  if (!editor.items.empty()) {
    if (!editor.items.front().locked) {
      if (roomForPools) editor.insertBefore.push_back(RoundKind::Pools);
      if (roomForStage) editor.insertBefore.push_back(RoundKind::De);
    }
    editor.endsHere = editor.items.back().finalDe;
    if (!editor.endsHere) {
      if (roomForPools) editor.append.push_back(RoundKind::Pools);
      if (roomForStage) editor.append.push_back(RoundKind::De);
    }
  }
  return editor;
}

std::vector<RoundKind> insertsAt(const FormatEditor& editor, int at) {
  const int size = static_cast<int>(editor.items.size());
  if (at < 0 || at > size) return {};
  if (at == size) return editor.append;
  if (at == 0) return editor.insertBefore;
  return editor.items[static_cast<std::size_t>(at - 1)].insertAfter;
}

ordered_json formatPartJson(const engine::DerivedEvent& event) {
  const auto editor = formatEditor(event);
  const auto rounds = engine::roundsToJson(editor.rounds);
  auto items = ordered_json::array();
  for (std::size_t e = 0; e < editor.items.size(); ++e) {
    const auto& item = editor.items[e];
    auto json = jsonObject<3>("kind", engine::roundKindName(item.kind), "round", rounds[e], "name",
                              itemName(item, editor.deStages), "stage",
                              item.kind == RoundKind::Cut ? ordered_json(nullptr) : ordered_json(item.stage), "badge",
                              itemBadge(item), "locked", item.locked, "followed", item.followed, "canMoveUp",
                              item.canMoveUp, "canMoveDown", item.canMoveDown, "removable", item.removable,
                              "insertAfter", kindsJson(item.insertAfter), "offersAlone", item.offersAlone,
                              "offersExempt", item.offersExempt);
    if (item.kind == RoundKind::De) {
      addMember(json, "stopChoices", choicesJson(item.stopChoices));
      addMember(json, "repechageChoices", choicesJson(item.repechageChoices));
      addMember(json, "placementChoices", choicesJson(item.placementChoices));
    }
    items.push_back(std::move(json));
  }
  auto presets = jsonList(engine::formatPresets(), [&](const engine::FormatPreset& preset) {
    return jsonObject("id", preset.id, "active", event.preset == preset.id);
  });
  ordered_json hint = nullptr;
  if (editor.anyDrawn) hint = messageJson(editor.anyTableau ? "to_change_the_931b93" : "to_change_a_badc97");
  return jsonObject("rounds", rounds, "preset", event.preset ? ordered_json(*event.preset) : ordered_json(nullptr),
                    "presets", std::move(presets), "presetsLocked", editor.anyDrawn, "items", std::move(items),
                    "insertBefore", kindsJson(editor.insertBefore), "append", kindsJson(editor.append), "endsHere",
                    editor.endsHere, "hint", std::move(hint), "moreThanOneStage", editor.stages > 1);
}

}  // namespace varnel::views
