// The format: every change writes the one `rounds` fact, normalised, and only where the format
// editor offers it as the event stands.

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/event/act_batches.h"
#include "core/views/format_editor.h"

namespace varnel::event {

namespace {

using engine::RoundKind;
using engine::Rounds;

// Every format change goes through here, so the stored rounds are always normalised and always
// written whole.
ActBatch roundsBatch(const ActContext& context, const Rounds& rounds) {
  return ActBatch{{{facts::factKeys::rounds(context.event.event), engine::roundsToJson(engine::normaliseRounds(rounds))}}};
}

// The typed text as a number, when it is one.
std::optional<double> typedNumber(const std::string& text) {
  // Leading spaces and tabs are skipped; text that is empty or blank gives nothing.
  const auto start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return std::nullopt;
  const char* begin = text.c_str() + start;
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  // strtod must consume something, and infinities or NaN are rejected. For example, "abc" and
  // "inf" give nothing, while " 12.7 " gives 12.7.
  if (end == begin || !std::isfinite(value)) return std::nullopt;
  // Only spaces and tabs may follow the number, so "12a" gives nothing.
  for (const char* rest = end; *rest != '\0'; ++rest)
    if (*rest != ' ' && *rest != '\t') return std::nullopt;
  return value;
}

// The typed text rounded down, when it is a number of at least `least`.
std::optional<int> typedWhole(const std::string& text, double least) {
  const auto value = typedNumber(text);
  // The upper bound keeps the int cast in range. With least 1, "15.9" gives 15 and "0.5" gives
  // nothing; with least 0, "0.5" gives 0.
  if (!value || *value < least || *value > 1'000'000) return std::nullopt;
  return static_cast<int>(std::floor(*value));
}

// This holds the editor by value and an index into it; item() reads from that copy, so it is valid
// only while this Item lives.
struct Item {
  views::FormatEditor editor;
  std::size_t index = 0;
  const views::FormatItem& item() const { return editor.items[index]; }
};

// The item at `at` with the editor around it, or why there is none of that kind.
std::variant<Item, ActRefusal> itemAt(const ActContext& context, int at, std::initializer_list<RoundKind> kinds) {
  // The editor is rebuilt from the event on every call. An out-of-range `at` is refused before the
  // kind is checked.
  Item found{views::formatEditor(context.event)};
  if (at < 0 || at >= static_cast<int>(found.editor.items.size())) return refuse("there is no round at that place");
  found.index = static_cast<std::size_t>(at);
  for (const auto kind : kinds)
    if (found.item().kind == kind) return found;
  return refuse("that round has no such setting");
}

// Callers pass kinds that match Spec, so std::get<Spec> finds that alternative. The change edits a
// copy of the rounds, and a refusal from it discards that copy.
template <class Spec, class Change>
ActResult changeRound(const ActContext& context, int at, std::initializer_list<RoundKind> kinds, Change change) {
  auto found = itemAt(context, at, kinds);
  if (auto* refusal = std::get_if<ActRefusal>(&found)) return *refusal;
  auto& item = std::get<Item>(found);
  auto rounds = item.editor.rounds;
  auto& round = std::get<Spec>(rounds[item.index]);
  if (auto refusal = change(round, item.item())) return *refusal;
  return roundsBatch(context, rounds);
}

// The round itself is drawn.
std::optional<ActRefusal> lockedRefusal(const views::FormatItem& item) {
  if (item.locked) return refuse("that round is drawn; throw its draw away first");
  return std::nullopt;
}

// This is stricter than lockedRefusal: a round is also refused when the round after it is drawn.
std::optional<ActRefusal> followedRefusal(const views::FormatItem& item) {
  if (item.locked || item.followed) return refuse("the round after it is drawn; throw that draw away first");
  return std::nullopt;
}

// nullopt can itself be an offered choice, so an optional is compared as a whole.
bool offered(const std::vector<std::optional<int>>& choices, std::optional<int> choice) {
  return std::find(choices.begin(), choices.end(), choice) != choices.end();
}

}  // namespace

ActResult batchOf(const acts::RoundsPreset& act, const ActContext& context) {
  const auto editor = views::formatEditor(context.event);
  // Once any round is drawn, presets are refused outright.
  if (editor.anyDrawn) return refuse("presets lock once a round is drawn");
  for (const auto& preset : engine::formatPresets())
    if (preset.id == act.preset) return roundsBatch(context, preset.rounds);
  return refuse("there is no such ready-made format");
}

ActResult batchOf(const acts::RoundInsert& act, const ActContext& context) {
  const auto editor = views::formatEditor(context.event);
  const auto offers = views::insertsAt(editor, act.at);
  // Only kinds the editor offers at that place can be inserted.
  if (std::find(offers.begin(), offers.end(), act.kind) == offers.end())
    return refuse("a round of that kind cannot go there");
  return roundsBatch(context, engine::insertRound(editor.rounds, act.at, act.kind));
}

ActResult batchOf(const acts::RoundRemove& act, const ActContext& context) {
  auto found = itemAt(context, act.at, {RoundKind::Pools, RoundKind::Cut, RoundKind::De});
  if (auto* refusal = std::get_if<ActRefusal>(&found)) return *refusal;
  auto& item = std::get<Item>(found);
  // When the item is not removable, a locked item gets the draw message; any other one is the only
  // stage.
  if (!item.item().removable) {
    if (auto refusal = lockedRefusal(item.item())) return *refusal;
    return refuse("the only stage cannot be removed");
  }
  auto rounds = item.editor.rounds;
  rounds.erase(rounds.begin() + static_cast<std::ptrdiff_t>(item.index));
  return roundsBatch(context, rounds);
}

ActResult batchOf(const acts::RoundMove& act, const ActContext& context) {
  auto found = itemAt(context, act.at, {RoundKind::Pools, RoundKind::De});
  if (auto* refusal = std::get_if<ActRefusal>(&found)) return *refusal;
  auto& item = std::get<Item>(found);
  // A negative step moves up and any other step moves down; each direction has its own flag.
  if (!(act.step < 0 ? item.item().canMoveUp : item.item().canMoveDown)) return refuse("that stage cannot move that way");
  return roundsBatch(context, engine::moveBlock(item.editor.rounds, act.at, act.step));
}

ActResult batchOf(const acts::RoundHits& act, const ActContext& context) {
  // Hits stay editable after the draw; input that is no number of hits is ignored.
  const auto hits = typedWhole(act.hits, 1);
  if (!hits) return ActBatch{};
  if (*hits > 45) return refuse("bouts go to 45 hits at most");
  const auto setHits = [&](auto& round, const views::FormatItem&) -> std::optional<ActRefusal> {
    round.hits = *hits;
    return std::nullopt;
  };
  auto found = itemAt(context, act.at, {RoundKind::Pools, RoundKind::De});
  if (auto* refusal = std::get_if<ActRefusal>(&found)) return *refusal;
  // The item's kind decides which spec to edit. changeRound looks the item up again, rebuilding
  // the editor.
  if (std::get<Item>(found).item().kind == RoundKind::Pools)
    return changeRound<engine::PoolRoundSpec>(context, act.at, {RoundKind::Pools}, setHits);
  return changeRound<engine::TableauRoundSpec>(context, act.at, {RoundKind::De}, setHits);
}

ActResult batchOf(const acts::CutKeep& act, const ActContext& context) {
  return changeRound<engine::CutRound>(context, act.at, {RoundKind::Cut},
                                       [&](engine::CutRound& cut, const views::FormatItem& item) {
                                         if (auto refusal = lockedRefusal(item)) return refusal;
                                         // Text that is not a valid keep clears the keep rather
                                         // than refusing the change.
                                         cut.keep = typedWhole(act.keep, 1);
                                         return std::optional<ActRefusal>();
                                       });
}

ActResult batchOf(const acts::CutPercent& act, const ActContext& context) {
  return changeRound<engine::CutRound>(context, act.at, {RoundKind::Cut},
                                       [&](engine::CutRound& cut, const views::FormatItem& item) {
                                         if (auto refusal = lockedRefusal(item)) return refusal;
                                         cut.percent = act.percent;
                                         return std::optional<ActRefusal>();
                                       });
}

ActResult batchOf(const acts::RoundWheelchair& act, const ActContext& context) {
  return changeRound<engine::PoolRoundSpec>(context, act.at, {RoundKind::Pools},
                                            [&](engine::PoolRoundSpec& round, const views::FormatItem& item) {
                                              if (auto refusal = lockedRefusal(item)) return refusal;
                                              round.wheelchair = act.wheelchair;
                                              return std::optional<ActRefusal>();
                                            });
}

ActResult batchOf(const acts::RoundAlone& act, const ActContext& context) {
  return changeRound<engine::PoolRoundSpec>(
      context, act.at, {RoundKind::Pools}, [&](engine::PoolRoundSpec& round, const views::FormatItem& item) {
        // The offer is checked before the draw locks, so a round that does not offer this setting
        // gets that refusal first.
        if (!item.offersAlone) return std::optional<ActRefusal>(refuse("only a round after pools ranks on its own"));
        if (auto refusal = followedRefusal(item)) return refusal;
        round.alone = act.alone;
        return std::optional<ActRefusal>();
      });
}

ActResult batchOf(const acts::RoundExempt& act, const ActContext& context) {
  auto found = itemAt(context, act.at, {RoundKind::Pools, RoundKind::De});
  if (auto* refusal = std::get_if<ActRefusal>(&found)) return *refusal;
  const auto& item = std::get<Item>(found);
  if (!item.item().offersExempt) return refuse("the first stage has nobody exempt");
  if (item.editor.anyDrawn) return refuse("who is exempt is settled once a round is drawn");
  // Blank or invalid text means nobody is exempt.
  const int exempt = typedWhole(act.exempt, 0).value_or(0);
  auto rounds = item.editor.rounds;
  std::visit(
      [&](auto& round) {
        using Spec = std::decay_t<decltype(round)>;
        // Pools store 0 as a count, while a tableau stores no value for 0.
        if constexpr (std::is_same_v<Spec, engine::PoolRoundSpec>) round.exempt = exempt;
        if constexpr (std::is_same_v<Spec, engine::TableauRoundSpec>)
          round.exempt = exempt > 0 ? std::optional<int>(exempt) : std::nullopt;
      },
      rounds[item.index]);
  return roundsBatch(context, rounds);
}

ActResult batchOf(const acts::DeStop& act, const ActContext& context) {
  return changeRound<engine::TableauRoundSpec>(
      context, act.at, {RoundKind::De}, [&](engine::TableauRoundSpec& round, const views::FormatItem& item) {
        if (auto refusal = followedRefusal(item)) return refusal;
        if (!offered(item.stopChoices, act.to)) return std::optional<ActRefusal>(refuse("that is no size to stop at"));
        // No stop, a stop at 8, or a stop at 32 with a repechage of 64 keeps the repechage. A stop
        // at 16, for example, drops it.
        const bool keepsRepechage = !act.to || *act.to == 8 || (*act.to == 32 && round.repechage == 64);
        round.to = act.to;
        // Stopping before the final clears both third place and placement, which tableauSettings
        // allows only when fenced to the final.
        if (act.to) {
          round.third = false;
          round.placement.reset();
        }
        if (!keepsRepechage) round.repechage.reset();
        return std::optional<ActRefusal>();
      });
}

ActResult batchOf(const acts::DeRepechage& act, const ActContext& context) {
  return changeRound<engine::TableauRoundSpec>(
      context, act.at, {RoundKind::De}, [&](engine::TableauRoundSpec& round, const views::FormatItem& item) {
        if (auto refusal = followedRefusal(item)) return refusal;
        if (!offered(item.repechageChoices, act.from))
          return std::optional<ActRefusal>(refuse("that repechage is not offered for this direct elimination"));
        round.repechage = act.from;
        // Beside a repechage, a placement above 8 is lowered to 8; tableauSettings applies the
        // same cap.
        if (act.from && round.placement && *round.placement > 8) round.placement = 8;
        return std::optional<ActRefusal>();
      });
}

ActResult batchOf(const acts::DePlacement& act, const ActContext& context) {
  return changeRound<engine::TableauRoundSpec>(
      context, act.at, {RoundKind::De}, [&](engine::TableauRoundSpec& round, const views::FormatItem& item) {
        // Here only the round's own draw blocks the change; a drawn round after it does not.
        if (auto refusal = lockedRefusal(item)) return refusal;
        if (!offered(item.placementChoices, act.from))
          return std::optional<ActRefusal>(refuse("those placement bouts are not offered for this direct elimination"));
        round.placement = act.from;
        // Third place follows whether any placement is set, and clearing the placement clears
        // third place too.
        round.third = act.from.has_value();
        return std::optional<ActRefusal>();
      });
}

}  // namespace varnel::event
